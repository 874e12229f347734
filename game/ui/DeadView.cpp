/*
 * Offers one more reward pick for gold or for an advert, and sets what follows the game-over
 * dialog. OnInit fixes the price and decides which buttons work. A gold click pays out in OnGold,
 * while an advert click goes to the host, or straight to RebirthCallback once the daily limit is
 * reached. Both routes meet in OnReward2 and end in Close, and their counters sit in the player
 * data, where the next dialog reads them.
 */
#include "game/ui/DeadView.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/ui/Label.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/host/AndroidCall.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"
#include "game/ui/GoldView.h"
#include "game/ui/MainView.h"
#include "game/ui/MyButton.h"
#include "game/ui/ResultView.h"
#include "game/ui/UiMgr.h"

namespace game {

namespace {
void Tip(const char* source) {
    if (UiMgr::Instance) UiMgr::Instance->Tips.push_back(Loc::Get(source));
}
}  // namespace

void ReviveDialog::Deserialize(engine::PropReader& r) {
    r.Read("button1", button1);
    r.Read("button2", button2);
    r.Read("text", text);
    r.Read("text1", text1);
    r.Read("text2", text2);
}

void ReviveDialog::OnInit() {
    GameMgr* m = GameMgr::Instance;
    if (!m || !m->preTarget) {
        engine::Log::Error("{} opened without a running play field", TypeName());
        return;
    }
    const auto& p = DataMgr::GameData->player;
    const TargetData& t = *m->preTarget;
    // Doubles with each gold purchase of the run; held below the int range however often.
    double price = static_cast<double>(t.Resume_gold) * std::pow(2.0, p.RebirthCountGold);
    // A Resume_gold of 100 after 3 gold purchases gives 100 * 2^3 = 800. The limit is applied
    // while the value is still a double, because converting a double outside the int range is
    // undefined.
    _price = static_cast<int>(std::min(price, static_cast<double>(std::numeric_limits<int>::max())));
    if (text1) text1->text = PriceText(_price);

    engine::Ref<ReviveDialog> self(this);
    if (button1) {
        if (DataMgr::GameData->gold < _price)
            button1->SetEnable(false, [] { Tip("金币不足"); });
        else
            button1->onClick.AddListener([self] {
                if (ReviveDialog* v = self.get()) v->OnGold();
            });
    }
    // With Resume_num 3 and one advert revival used, 2 are left and the label reads "2/3".
    int left = t.Resume_num - p.RebirthCount;
    if (text2) text2->text = std::to_string(left) + "/" + std::to_string(t.Resume_num);
    if (button2) {
        if (left <= 0)
            button2->SetEnable(false, [] { Tip("重生次数不足"); });
        else
            button2->onClick.AddListener([self] {
                if (ReviveDialog* v = self.get()) v->OnAd();
            });
    }
    if (text) text->text = Loc::Get("获得一次目标奖励");
}

void ReviveDialog::OnGold() {
    OnReward2();
    GameMgr* m = GameMgr::Instance;
    GoldView* g = m && m->mainView ? m->mainView->goldView.get() : nullptr;
    // AddGold changes the saved amount and its label together; without a gold view only the saved
    // amount can change.
    if (g)
        g->AddGold(-_price);
    else
        DataMgr::GameData->gold -= _price;
    DataMgr::GameData->player.RebirthCountGold += 1;
    Close();
}

void ReviveDialog::OnAd() {
    if (DataMgr::GameData->allAdCount >= kDailyAdLimit) {
        Tip("今日已到达广告上限，直接发放奖励");
        RebirthCallback();
        return;
    }
    // The title screen's advert uses the same flag, so a request from either place blocks the
    // other while it is set.
    if (AndroidCall::isOpen) {
        Tip("加载广告");
        return;
    }
    AndroidCall::isOpen = true;
    AndroidCall::OnRewardAd(Slot());
}

void ReviveDialog::RebirthCallback() {
    auto& gd = *DataMgr::GameData;
    gd.allAdCount += 1;
    OnReward2();
    gd.player.RebirthCount += 1;
    Close();
}

void ReviveDialog::OnReward2() {
    GameMgr* m = GameMgr::Instance;
    if (!m || !m->curTarget) return;
    const std::string& name = m->curTarget->scene;
    // Reward pools are keyed by scene name.
    if (const std::string* pool = DataMgr::RewardsByScene.Get(name))
        m->GetNextTargetRewards(*pool, false);
    else
        engine::Log::Error("no scene reward -{}", name);
}

void DeadView::Start() {
    callback = [] { UiMgr::BuildView<ResultView>(); };
}

}  // namespace game
