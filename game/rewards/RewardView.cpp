/*
 * Builds a row of reward cards from a list, lets one be picked and writes its effect into the run
 * state. Init creates the cards, lays them out, turns on the first toggle and hooks the button;
 * OnConfirm later finds the card whose toggle is on, applies it through GetRewards, runs the
 * stored callback and closes. GetRewards and IsMax need no view, since the run state lives in
 * DataMgr::GameData. The game is held paused while the view updates.
 */
#include "game/rewards/RewardView.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/common/Localization.h"
#include "game/common/Utils.h"
#include "game/config/DataMgr.h"
#include "game/config/RewardLimit.h"
#include "game/host/MusicMgr.h"
#include "game/play/GameMgr.h"
#include "game/rewards/RewardItem.h"
#include "game/save/GameData.h"

namespace game {

namespace {

// The level number of a target: the second "_" part of its Number ("t_3" is 3).
int LevelOf(const std::string& number) {
    size_t a = number.find('_');
    if (a == std::string::npos) return 0;
    size_t b = number.find('_', a + 1);
    // With a third part the text between the two underscores is used, so "t_3_x" also gives 3.
    std::string part = number.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    int n = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    // from_chars stops at the first non-digit without an error, so "3a" would pass as 3 if the end
    // pointer were not checked too. An empty part fails through ec.
    if (ec != std::errc() || end != part.data() + part.size()) {
        engine::Log::Error("target {}: no level number after the first '_'", number);
        return 0;
    }
    return n;
}

// Rounds towards the larger whole number: 1.2 gives 2, 2.0 stays 2.
int Up(float x) { return static_cast<int>(std::ceil(x)); }

}  // namespace

void RewardView::Deserialize(engine::PropReader& r) {
    r.Read("content", content);
    r.Read("prefab", prefab);
    r.Read("button", button);
    r.Read("toggleGroup", toggleGroup);
    r.Read("text", text);
    r.Read("newText", newText);
    r.Read("targetText", targetText);
    r.Read("targetText2", targetText2);
    r.Read("spacing", spacing);
}

std::string RewardView::PerText(float per) { return Utils::ShownNumber(Utils::DecimalValue(per) * 100.0, 2); }

void RewardView::Init(const std::vector<std::shared_ptr<const Reward2Data>>& list, std::function<void()> func) {
    const TargetData* target = GameMgr::Instance ? GameMgr::Instance->curTarget.get() : nullptr;
    if (target) {
        int n = LevelOf(target->Number);
        auto& gd = *DataMgr::GameData;
        // curLevel is a high-water mark: at 4, target 5 is fresh and stores 5; reaching 5 again is
        // not fresh, and a lower target never pulls it back.
        bool fresh = gd.curLevel < n;
        if (fresh) gd.curLevel = n;
        if (newText) newText->SetActive(fresh);
        if (targetText) targetText->text = Loc::Get(target->Des_name);
        if (targetText2) targetText2->text = Loc::Get("超过") + PerText(target->Per) + Loc::Get("%的玩家！");
    } else if (newText) {
        newText->SetActive(false);
    }
    callback = std::move(func);

    // The template only supplies a resource path; each card is instantiated from that resource,
    // not copied from the template node.
    std::string path = prefab ? prefab->source : std::string("Prefabs/Ui/RewardItem");
    for (const auto& d : list) {
        if (!d || !content) continue;
        engine::Node* card = engine::Instantiate(path, content.get());
        if (!card) continue;
        if (!card->activeSelf()) card->SetActive(true);
        auto* item = card->GetComponent<RewardItem>();
        if (!item) {
            engine::Log::Error("{} has no RewardItem at its root", path);
            engine::Destroy(card);
            continue;
        }
        item->Init(d, this);
        if (item->toggle) item->toggle->SetGroup(toggleGroup.get());
    }
    PlaceCards();
    // Nothing to pick: the hidden close control lets the run go on without a reward.
    if (!content || content->childCount() == 0)
        if (engine::Node* close = GetClose(node())) close->SetActive(true);

    if (toggleGroup) {
        // Cards are created under content but looked up here and in OnConfirm as direct children
        // of the toggle group's node, so the layout must make these the same node. The preselected
        // toggle sits on the first child of the first card.
        engine::Node* g = toggleGroup->node();
        if (g->childCount() > 0 && g->GetChild(0)->childCount() > 0)
            if (auto* first = g->GetChild(0)->GetChild(0)->GetComponent<engine::Toggle>()) first->SetIsOn(true);
    }
    if (button) {
        engine::Ref<RewardView> self(this);
        button->onClick.AddListener([self] {
            if (RewardView* v = self.get()) v->OnConfirm();
        });
    }
    if (auto* music = MusicMgr::GetMe()) music->PlaySound("happy_collect_item_10");
}

// Cards side by side, centred in the content node.
void RewardView::PlaceCards() {
    if (!content) return;
    std::vector<engine::RectTransform*> cards;
    for (size_t i = 0; i < content->childCount(); ++i) {
        engine::Node* c = content->GetChild(i);
        if (c->isDestroying()) continue;
        if (auto* rt = c->GetComponent<engine::RectTransform>()) cards.push_back(rt);
    }
    if (cards.empty()) return;
    float w = cards.front()->sizeDelta.x;
    // Three cards 100 wide with spacing 14 start at -(3 - 1) * 114 / 2 = -114, then 0 and 114. The
    // first card's width is used for all.
    float x = -(static_cast<float>(cards.size()) - 1) * (w + spacing) / 2;
    for (auto* rt : cards) {
        rt->anchoredPosition = {x, rt->anchoredPosition.y};
        x += w + spacing;
    }
}

void RewardView::OnConfirm() {
    if (!toggleGroup) return;
    engine::Node* g = toggleGroup->node();
    for (size_t i = 0; i < g->childCount(); ++i) {
        auto* item = g->GetChild(i)->GetComponent<RewardItem>();
        if (!item || !item->toggle || !item->toggle->isOn()) continue;
        // The callback may destroy this view, so it is reached afterwards only through the Ref,
        // and the callback runs from a local copy. The reward goes first so that the callback sees
        // its effect.
        engine::Ref<RewardView> self(this);
        if (item->data) GetRewards(*item->data);
        auto cb = callback;
        if (cb) cb();
        if (RewardView* v = self.get()) v->Close();
        return;
    }
}

void RewardView::Update() {
    if (GameMgr::Instance) GameMgr::Instance->SetPause(true);
}

bool RewardView::IsMax(const Reward2Data& data) { return IsRewardAtMax(data); }

void RewardView::GetRewards(const Reward2Data& data) {
    if (IsMax(data)) return;
    auto& p = DataMgr::GameData->player;
    p.Rewards[data.Number] += 1;
    // A missing parameter counts as 0, which adds nothing in the branches that use +=.
    float num1 = data.num.GetOr("num1", 0.0f);
    float num2 = data.num.GetOr("num2", 0.0f);
    const std::string& t = data.Type;
    GameMgr* m = GameMgr::Instance;
    if (t == "complex") {
        p.cubeLevel += Up(num1);
        // Must follow the raise of cubeLevel, as the next block's data is looked up by the new
        // level.
        if (m) m->ResetNextCubeData(DataMgr::GetCubeData(static_cast<int>(p.cubeLevel)));
    } else if (t == "big") {
        if (m) m->OnBig(num1);
    } else if (t == "big1") {
        // Amounts are kept per num1: num1 2 with num2 1.5 adds 2 to Big[2].
        p.Big[num1] += Up(num2);
    } else if (t == "big2") {
        // The two upper values are replaced by the latest reward, while the Per values below add
        // up: 0.25 taken twice adds 0.5.
        p.targetUpper = num1;
    } else if (t == "big3") {
        p.cubeUpper = num1;
    } else if (t == "big4") {
        p.cubeBigPer += num1;
    } else if (t == "big5") {
        p.cubeBig2Per += num1;
    } else if (t == "gold2") {
        p.goldPer += num1;
    } else if (t == "stick2") {
        p.stickPer += num1;
    } else if (t == "base3") {
        p.stablePer += num1;
    } else if (t == "more") {
        p.surplus += Up(num1);
    } else if (t == "gold3") {
        p.targetRewardGold += Up(num1);
    } else if (t == "stick3") {
        p.targetRewardStick += Up(num1);
    } else if (t == "more2") {
        p.targetRewardCube += Up(num1);
    } else if (t == "base2") {
        p.targetRewardStable += Up(num1);
    }
}

}  // namespace game
