/*
 * Shows the outcome of a run and pays its gold. OnInit fills the labels and credits the reward as
 * soon as the view opens, while Start prepares the way out: a callback that records the tower,
 * closes the view and loads the title scene. Update holds the play field paused meanwhile.
 */
#include "game/ui/ResultView.h"

#include <fmt/format.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/common/Localization.h"
#include "game/common/Utils.h"
#include "game/config/DataMgr.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"
#include "game/save/MainSceneData.h"
#include "game/ui/GoldView.h"
#include "game/ui/MainView.h"
#include "game/ui/ShareView.h"
#include "game/ui/UiMgr.h"

namespace game {

void ResultView::Deserialize(engine::PropReader& r) {
    r.Read("targetIcon", targetIcon);
    r.Read("targetImage", targetImage);
    r.Read("text", text);
    r.Read("des", des);
    r.Read("gold", gold);
}

// The bonus is a fraction on top of 1, so a bonus of 0.3 turns a reward of 100 into 130, and a
// bonus of 0 leaves it unchanged.
int ResultView::RewardGold(int rewardGold) {
    // 1.3f * 180 is 233.99998: work from the bonus's decimal value.
    const double per = Utils::DecimalValue(DataMgr::UpgradeBonus("r3_8") + 1.0f);
    return static_cast<int>(Utils::CutDecimal(per * rewardGold, 0));
}

void ResultView::OnInit() {
    GameMgr* m = GameMgr::Instance;
    // Leaves before any gold is credited, since the reward is worked out from preTarget.
    if (!m || !m->preTarget) {
        engine::Log::Error("ResultView opened without a running play field");
        return;
    }
    const TargetData& target = *m->preTarget;
    if (targetIcon) targetIcon->SetSprite("Images/ui/图标/" + std::to_string(target.Pic));
    if (targetImage) targetImage->text = Loc::Get(target.Des_name);
    if (des) des->text = Loc::Get(target.Des);
    int reward = RewardGold(target.Reward_gold);
    if (gold) gold->text = fmt::format("+{}", reward);
    // Exactly one branch credits the reward: through the gold display when there is one, otherwise
    // straight into the game data.
    GoldView* g = m->mainView ? m->mainView->goldView.get() : nullptr;
    if (g)
        g->AddGold(reward);
    else
        DataMgr::GameData->gold += reward;
    const auto& p = DataMgr::GameData->player;
    if (text) text->text = std::to_string(p.curHeight / 100) + Loc::Get(p.curHeightUnit);
}

void ResultView::RecordTower() {
    auto& gd = *DataMgr::GameData;
    if (!gd.scene) gd.scene = std::make_shared<MainSceneData>();
    gd.scene->Init();  // records the tower and saves
}

void ResultView::LoadTitle() {
    if (auto* e = engine::Engine::Current()) e->scenes().LoadScene("Login");
}

void ResultView::Start() {
    GameMgr* m = GameMgr::Instance;
    if (m && m->curTarget && m->curTarget->Number == "t_0") {
        // Nothing was reached yet: straight back to the title.
        RecordTower();
        LoadTitle();
        return;
    }
    engine::Ref<ResultView> self(this);
    // RecordTower and LoadTitle are static, so the tower is still recorded and the title still
    // loads if the view has already gone. Recording comes before the scene change.
    callback = [self] {
        RecordTower();
        if (ResultView* v = self.get()) v->Close();
        LoadTitle();
    };
}

void ResultView::Update() {
    // Set again on each update, so a resume from elsewhere does not last while this view is open.
    if (GameMgr::Instance) GameMgr::Instance->SetPause(true);
}

void ResultView::OnShare() {
    engine::Log::Debug("share");
    UiMgr::BuildView<ShareView>();
}

bool ResultView::OnMessage(const std::string& method, const std::string&) {
    if (method != "OnShare") return false;
    OnShare();
    return true;
}

}  // namespace game
