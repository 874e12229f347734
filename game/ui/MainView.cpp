/*
 * Runs the overlay of the play screen: the gold and stick counters, the danger tips, the popups
 * and the background scene under the main camera. InitScene puts up the first scene and
 * ChangeScene replaces it behind a curtain; both store the name in curSceneName and leave the work
 * to SwapScene, which reads it from there. Requests arrive as method names in OnMessage. The two
 * item requests share UseItem, which spends from the player's rewards and has GameMgr change the
 * next block.
 */
#include "game/ui/MainView.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/render/Animator.h"
#include "engine/ui/Label.h"
#include "game/blocks/CubeController.h"
#include "game/blocks/TouchPanel.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/hazards/DangerBase.h"
#include "game/play/GameMgr.h"
#include "game/play/PrefabPath.h"
#include "game/save/GameData.h"
#include "game/ui/DangerTip.h"
#include "game/ui/GoldView.h"
#include "game/ui/HelpView.h"
#include "game/ui/Settings2View.h"
#include "game/ui/SettingsView.h"
#include "game/ui/SosView.h"
#include "game/ui/TargetView.h"
#include "game/ui/UiBasePop.h"
#include "game/ui/UiMgr.h"

namespace game {

namespace {
engine::Node* MainCameraNode() {
    if (GameMgr::Instance && GameMgr::Instance->CameraNode()) return GameMgr::Instance->CameraNode();
    return nullptr;
}
}  // namespace

void MainView::Deserialize(engine::PropReader& r) {
    r.Read("goldView", goldView);
    r.Read("goldCountText", goldCountText);
    r.Read("stickCountText", stickCountText);
    r.Read("tips", tips);
    r.Read("sprites", sprites);
}

void MainView::Awake() { SettingsView::Adapter(); }

void MainView::Start() {
    auto& p = DataMgr::GameData->player;
    if (goldCountText) goldCountText->text = fmt::format("x{}", p.Rewards["gold"]);
    if (stickCountText) stickCountText->text = fmt::format("x{}", p.Rewards["stick"]);
    engine::Animator::PlayOn(goldCountText.get(), "add");
    engine::Animator::PlayOn(stickCountText.get(), "add");
}

bool MainView::OnMessage(const std::string& method, const std::string&) {
    if (method == "OnGold")
        OnGold();
    else if (method == "OnStick")
        OnStick();
    else if (method == "OnSos")
        OnSos();
    else if (method == "OnHelp")
        OnHelp();
    else if (method == "OnTarget")
        OnTarget();
    else if (method == "OnSetting")
        OnSetting();
    else if (method == "OnUp")
        OnUp();
    else
        return false;
    return true;
}

void MainView::SwapScene() {
    // The old scene goes before the camera and prefab are looked up, so if either is missing, no
    // scene is left showing.
    if (scene) engine::Destroy(scene.get());
    scene.reset();
    engine::Node* cam = MainCameraNode();
    if (!cam) return;
    std::string path = "Prefabs/Scene/" + curSceneName;
    engine::Node* inst = engine::Instantiate(path, cam);
    if (!inst) return;
    inst->AddComponent<PrefabPath>()->Init(path, 0, "");
    // A name with "_1" anywhere in it marks a scrolling scene, which keeps the position it was
    // created with; the others are put at local z 30 under the camera node.
    bool scrolls = curSceneName.find("_1") != std::string::npos;
    if (GameMgr::Instance) GameMgr::Instance->IsSceneMove = scrolls;
    if (!scrolls) inst->SetLocalPosition({0, 0, 30});
    scene = inst;
}

void MainView::InitScene(const std::string& str) {
    if (str == curSceneName) return;
    curSceneName = str;
    SwapScene();
    if (!MainCameraNode()) return;
    auto& gd = *DataMgr::GameData;
    // The flag sits in the game data and is set before the view is built, so this path opens the
    // help once and not at every run.
    if (!gd.isShowHelp) {
        gd.isShowHelp = true;
        UiMgr::BuildView<HelpView>();
    }
    if (auto* curtain = UiMgr::BuildView<LoadingView>()) engine::Animator::PlayOn(curtain->node(), "open");
}

// The name changes at once, the scene only when the callback runs. A repeated call with the same
// name in between is dropped, and after calls with different names SwapScene uses the latest one.
void MainView::ChangeScene(const std::string& str) {
    if (str == curSceneName) return;
    curSceneName = str;
    if (GameMgr::Instance) GameMgr::Instance->SetPause(true);
    auto* curtain = UiMgr::BuildView<LoadingView>();
    // The callback may run after this view is gone, so it holds a Ref and tests it; the pause
    // state is settled either way.
    engine::Ref<MainView> self(this);
    auto swap = [self] {
        // A popup opened under the curtain keeps the field paused.
        if (GameMgr::Instance) GameMgr::Instance->SetPause(UiBasePop::AnyOpen());
        if (MainView* v = self.get()) v->SwapScene();
    };
    if (curtain)
        curtain->Callback = swap;
    else
        swap();  // no curtain to wait for
}

// Spends one item of `kind` (1 gold, 2 jelly) to change the next block; an item of the other
// kind that was waiting comes back.
void MainView::UseItem(int kind) {
    GameMgr* m = GameMgr::Instance;
    if (!m || !m->nextCubeData) return;
    // Read before the reset below, because the refund depends on the type that was waiting until
    // now.
    int t = m->nextCubeData->type;
    if (t == -1) {
        if (UiMgr::Instance) UiMgr::Instance->Tips.push_back(Loc::Get("特殊方块不能改变"));
        return;
    }
    const bool gold = kind == 1;
    const char* own = gold ? "gold" : "stick";
    const char* other = gold ? "stick" : "gold";
    engine::Label* ownText = gold ? goldCountText.get() : stickCountText.get();
    engine::Label* otherText = gold ? stickCountText.get() : goldCountText.get();
    auto& p = DataMgr::GameData->player;
    // The stock is tested first, so an empty one never reaches the reset, and the item is paid for
    // only if the reset succeeds. With kind 1, 3 gold and a waiting type 2, gold drops to 2 and
    // one stick comes back.
    if (p.Rewards[own] > 0 && m->ResetNextCubeData(kind, gold ? "金" : "果冻")) {
        p.nextCube = kind;
        p.Rewards[own] -= 1;
        if (t == (gold ? 2 : 1)) {
            p.Rewards[other] += 1;
            if (otherText) otherText->text = fmt::format("x{}", p.Rewards[other]);
            engine::Animator::PlayOn(otherText, "add");
        }
    }
    // Runs even when nothing was spent, so a press with no stock left still plays "red", as does
    // any count below 20.
    if (ownText) ownText->text = fmt::format("x{}", p.Rewards[own]);
    if (p.Rewards[own] < 20) engine::Animator::PlayOn(ownText, "red");
}

void MainView::OnGold() { UseItem(1); }
void MainView::OnStick() { UseItem(2); }

void MainView::ReShowDangers() {
    for (auto& t : tips)
        if (DangerTip* d = t.get()) d->ReShow();
}

// Rarity counts from 1: with three sprites, 2 gives the second and 5 falls back to the last.
// Values below 1 give the first, and an empty list gives an empty name.
std::string MainView::SpriteFor(int rare) const {
    size_t i = rare >= 1 ? static_cast<size_t>(rare - 1) : 0;
    return i < sprites.size() ? sprites[i] : (sprites.empty() ? std::string() : sprites.back());
}

// Takes the first tip that is not showing; when all are in use the danger gets none and the result
// is null.
DangerTip* MainView::SetDanger(const DangerData& data) {
    for (auto& t : tips) {
        DangerTip* d = t.get();
        if (d && !d->isShow) return d->Show(data.Des_name, SpriteFor(data.Rare));
    }
    return nullptr;
}

void MainView::SetShow(DangerTip* tip, DangerBase& danger) {
    if (!tip) return;
    tip->Show(danger.data->Des_name, SpriteFor(danger.data->Rare));
    danger.dangerTip = tip;
}

void MainView::OnTarget() { UiMgr::BuildView<TargetView>(); }
void MainView::OnSos() { UiMgr::BuildView<SosView>(); }
void MainView::OnHelp() { UiMgr::BuildView<HelpView>(); }
void MainView::OnSetting() {
    engine::Log::Debug("settings");
    UiMgr::BuildView<Settings2View>();
}
void MainView::OnUp() {
    if (TouchPanel::Instance)
        if (CubeController* c = TouchPanel::Instance->cube.get()) c->SetRot();
}

}  // namespace game
