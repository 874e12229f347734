// The game-over and SOS dialogs: gold and advert purchases of one more reward pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/host/AndroidCall.h"
#include "game/host/ScriptedHost.h"
#include "game/rewards/RewardView.h"
#include "game/ui/DeadView.h"
#include "game/ui/GoldView.h"
#include "game/ui/HelpView.h"
#include "game/ui/MainView.h"
#include "game/ui/MyButton.h"
#include "game/ui/ResultView.h"
#include "game/ui/SosView.h"
#include "game/ui/UiMgr.h"
#include "tests/scenario/PlayfieldSupport.h"

using namespace game;
using playfield::Field;

namespace {

// A run whose last reached target asks 100 gold and allows three advert revives, with a
// scripted host and the advert receiver in place.
class Revive : public ::testing::Test {
protected:
    // The host is installed before the field so that it is there when the run starts, and TearDown
    // undoes this in reverse. The plain pointer is kept because SetHost takes ownership.
    void SetUp() override {
        auto h = std::make_unique<ScriptedHost>();
        host = h.get();
        SetHost(std::move(h));
        field = std::make_unique<Field>();
        ASSERT_NE(field->m, nullptr);
        if (auto* help = Field::View<HelpView>()) help->Close();
        AndroidCall::GetMe();
        // This flag is static and outlives a test. A request left open by an earlier test would
        // make the first advert press here do nothing but tip, so it is cleared both before and
        // after.
        AndroidCall::isOpen = false;
        // The dialogs take price and advert allowance from the last reached target, not the
        // current one. A copy is changed so that the original object keeps its values.
        auto t = std::make_shared<TargetData>(*field->m->preTarget);
        t->Resume_gold = 100;
        t->Resume_num = 3;
        field->m->preTarget = t;
        // Enough for the four doubling purchases of the first test, which cost 100 + 200 + 400 +
        // 800 = 1500.
        Gold(10000);
        field->Step(1);
    }
    void TearDown() override {
        field.reset();
        SetHost(nullptr);
        AndroidCall::isOpen = false;
    }

    PlayerData& player() { return field->player(); }
    // Setting gold through the view keeps the label and the saved amount in step.
    void Gold(int g) { field->m->mainView->goldView->SetGold(g); }
    int gold() const { return DataMgr::GameData->gold; }
    // Opens a dialog and lets it become active.
    template <class T>
    T* Open() {
        T* v = UiMgr::BuildView<T>();
        // ASSERT cannot be used in a function that returns a value, so a missing view is recorded
        // as a failure and null is handed to the caller.
        EXPECT_NE(v, nullptr);
        field->Step(1);
        return v;
    }
    // Ends a reward choice that a purchase opened; false when none was open.
    bool TakeRewardChoice() {
        // Confirming without picking takes the first card, which starts selected. The step then
        // lets the choice disappear, so that a later search for a RewardView does not find this
        // one.
        RewardView* r = Field::View<RewardView>();
        if (!r) return false;
        r->button->Click();
        field->Step(1);
        return true;
    }
    // Looks for the translated text and then empties the list, even when nothing matched. Each
    // call therefore judges only the tips shown since the last one.
    bool TookTip(const char* source) {
        auto& tips = UiMgr::Instance->Tips;
        bool found = std::find(tips.begin(), tips.end(), Loc::Get(source)) != tips.end();
        tips.clear();
        return found;
    }

    ScriptedHost* host = nullptr;
    std::unique_ptr<Field> field;
};

// The price is the base times two for each gold purchase already made: 100, 200, 400, 800. Both
// dialogs raise and read the same count, which is why they alternate here. Only the game-over
// dialog puts a minus sign before the price.
TEST_F(Revive, GoldPriceDoublesWithEveryGoldPurchaseOfTheRunInEitherDialog) {
    struct Step {
        bool sos;
        const char* price;
        int cost;
    } steps[] = {{false, "-100", 100}, {true, "200", 200}, {false, "-400", 400}, {true, "800", 800}};
    int spent = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.price);
        // The two branches have different types, so one is cast to the shared base to give the
        // expression a common type.
        ReviveDialog* v = s.sos ? static_cast<ReviveDialog*>(Open<SosView>()) : Open<DeadView>();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->text1->text, s.price);
        EXPECT_EQ(v->text->text, Loc::Get("获得一次目标奖励"));
        const int before = player().RebirthCountGold;
        v->button1->Click();
        spent += s.cost;
        EXPECT_EQ(gold(), 10000 - spent);
        EXPECT_EQ(field->m->mainView->goldView->text->text, std::to_string(10000 - spent));
        EXPECT_EQ(player().RebirthCountGold, before + 1);
        // The click has closed the dialog, but no step has run since, so the node can still be
        // asked whether it is being destroyed.
        EXPECT_TRUE(v->node()->isDestroying());
        EXPECT_TRUE(TakeRewardChoice()) << "the purchase opens the reward choice";
    }
    EXPECT_EQ(player().RebirthCount, 0) << "gold purchases leave the advert allowance alone";

    // A new run starts at the base price again.
    DataMgr::GameData->Init();
    // Init clears the purchase count, so the unmultiplied Resume_gold is shown again.
    EXPECT_EQ(Open<DeadView>()->text1->text, "-" + std::to_string(field->m->preTarget->Resume_gold));
}

// Covers both sides of the price limit: gold equal to the price buys and leaves 0, while one coin
// less does not. The disabled button still accepts a press, but answers with a tip and changes
// neither gold nor count nor dialog.
TEST_F(Revive, ExactlyEnoughGoldBuysAndTooLittleOnlyTips) {
    Gold(100);
    DeadView* v = Open<DeadView>();
    EXPECT_TRUE(v->button1->_isAble);
    v->button1->Click();
    EXPECT_EQ(gold(), 0);
    ASSERT_TRUE(TakeRewardChoice());

    // The gold is set before the dialog opens, so the button's state is worked out from 199
    // against a price that has doubled once.
    Gold(199);  // the next one costs 200
    v = Open<DeadView>();
    EXPECT_FALSE(v->button1->_isAble);
    v->button1->Click();
    EXPECT_TRUE(TookTip("金币不足"));
    EXPECT_EQ(gold(), 199);
    EXPECT_EQ(player().RebirthCountGold, 1);
    EXPECT_FALSE(v->node()->isDestroying());
    EXPECT_EQ(Field::View<RewardView>(), nullptr);
}

// The label shows Resume_num minus RebirthCount over Resume_num, so three adverts lead from "3/3"
// to "0/3" whichever dialog asks. The request number tells the dialogs apart, 2 for game over and
// 3 for SOS, and the answer starts with the same number. What follows the underscore does not
// change the payout.
TEST_F(Revive, AdvertAllowanceIsSharedAndEachWatchedAdvertRevives) {
    struct Step {
        bool sos;
        const char* left;
        const char* call;
        const char* answer;
    } steps[] = {{false, "3/3", "OnRewardAd 2", "2"},
                 {true, "2/3", "OnRewardAd 3", "3_ok"},
                 {false, "1/3", "OnRewardAd 2", "2_error"}};  // a failed advert still pays
    for (const Step& s : steps) {
        SCOPED_TRACE(s.left);
        ReviveDialog* v = s.sos ? static_cast<ReviveDialog*>(Open<SosView>()) : Open<DeadView>();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->text2->text, s.left);
        host->calls.clear();
        v->button2->Click();
        EXPECT_TRUE(AndroidCall::isOpen);
        // While a request is open a second press only tips. The call list, cleared before the
        // first press, must still hold a single entry.
        v->button2->Click();
        EXPECT_TRUE(TookTip("加载广告")) << "one request at a time";
        EXPECT_EQ(host->calls, std::vector<std::string>{s.call});
        field->Step(3);
        EXPECT_FALSE(v->node()->isDestroying()) << "waiting for the host";

        // Both counters are read after the presses and just before the answer, so the increase by
        // one can only come from the answer.
        const int ads = DataMgr::GameData->allAdCount, count = player().RebirthCount;
        ScriptedHost::Answer(s.answer);
        field->Step(1);
        EXPECT_EQ(player().RebirthCount, count + 1);
        EXPECT_EQ(DataMgr::GameData->allAdCount, ads + 1);
        // Searching by the base class covers both dialogs at once.
        EXPECT_EQ(Field::View<ReviveDialog>(), nullptr) << "the dialog closed";
        EXPECT_TRUE(TakeRewardChoice());
    }
    // With the allowance used up, the press tips and never reaches the host. The gold count is
    // still 0, so watching adverts does not make gold revives dearer.
    DeadView* v = Open<DeadView>();
    EXPECT_EQ(v->text2->text, "0/3");
    EXPECT_FALSE(v->button2->_isAble);
    host->calls.clear();
    v->button2->Click();
    EXPECT_TRUE(TookTip("重生次数不足"));
    EXPECT_TRUE(host->calls.empty());
    EXPECT_EQ(player().RebirthCountGold, 0);
}

// The limit is 20 adverts: at 19 the host is still asked, and from 20 on the reward is given
// without it. A reward given this way still counts as an advert, so 20 becomes 21 and 35 becomes
// 36.
TEST_F(Revive, PastTheDailyAdvertLimitTheRewardComesAtOnce) {
    struct Case {
        int allAdCount;
        bool atOnce;
    } cases[] = {{19, false}, {20, true}, {35, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allAdCount);
        DataMgr::GameData->allAdCount = c.allAdCount;
        // Resetting the revive count keeps the allowance from being the reason for a refusal. The
        // request flag below needs a reset too, since the first case leaves its request
        // unanswered.
        player().RebirthCount = 0;
        AndroidCall::isOpen = false;
        host->calls.clear();
        SosView* v = Open<SosView>();
        v->button2->Click();
        EXPECT_EQ(TookTip("今日已到达广告上限，直接发放奖励"), c.atOnce);
        EXPECT_EQ(host->calls.empty(), c.atOnce);
        EXPECT_EQ(DataMgr::GameData->allAdCount, c.allAdCount + (c.atOnce ? 1 : 0));
        EXPECT_EQ(player().RebirthCount, c.atOnce ? 1 : 0);
        EXPECT_EQ(v->node()->isDestroying(), c.atOnce);
        if (c.atOnce) {
            EXPECT_TRUE(TakeRewardChoice());
        } else {
            // The first case ends with its dialog waiting for an answer, so it is closed by hand
            // before the next one opens.
            v->Close();
            field->Step(1);
        }
    }
}

// The same close control has two meanings. On SOS it returns to play, with the pause gone after a
// step. On game over it opens the result within the click itself.
TEST_F(Revive, ClosingTheGameOverDialogEndsTheRunClosingSosResumesIt) {
    ReviveDialog* sos = Open<SosView>();
    UiBasePop::GetClose(sos->node())->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Field::View<ResultView>(), nullptr);
    field->Step(1);
    EXPECT_FALSE(field->m->isPause) << "play goes on";

    ReviveDialog* dead = Open<DeadView>();
    UiBasePop::GetClose(dead->node())->GetComponent<engine::Button>()->Click();
    EXPECT_NE(Field::View<ResultView>(), nullptr) << "the result screen opened";
    EXPECT_TRUE(dead->node()->isDestroying());
}

// The pool is looked up through the current target's scene, while the price comes from the last
// reached target. An unknown scene therefore still costs 100 and raises the count, and the dialog
// closes with a log line in place of a reward choice.
TEST_F(Revive, SceneWithoutARewardPoolLogsAndStillCompletesThePurchase) {
    auto t = std::make_shared<TargetData>(*field->m->curTarget);
    t->scene = "scene_nowhere";
    field->m->curTarget = t;
    engine::Log::ClearRecent();
    DeadView* v = Open<DeadView>();
    v->button1->Click();
    EXPECT_TRUE(engine::Log::RecentContains("no scene reward -scene_nowhere"));
    EXPECT_EQ(Field::View<RewardView>(), nullptr);
    EXPECT_EQ(gold(), 10000 - 100);
    EXPECT_EQ(player().RebirthCountGold, 1);
    EXPECT_TRUE(v->node()->isDestroying());
}

// SOS asked with number 3, so an answer for 2 finds no matching dialog: nothing is counted and SOS
// stays. The request flag is cleared regardless of the number, which allows a new request.
TEST_F(Revive, AdvertAnswerForTheOtherDialogLeavesThisOneOpen) {
    SosView* v = Open<SosView>();
    v->button2->Click();
    ScriptedHost::Answer("2");  // the game-over slot, but no game-over dialog is open
    field->Step(1);
    EXPECT_FALSE(v->node()->isDestroying());
    EXPECT_EQ(player().RebirthCount, 0);
    EXPECT_FALSE(AndroidCall::isOpen) << "the answer still ends the request";
}

}  // namespace
