// The reward choice of a reached target and the permanent upgrades list of the title screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/rewards/RewardItem.h"
#include "game/rewards/RewardView.h"
#include "game/rewards/StartRewardView.h"
#include "game/rewards/UpgradeItem.h"
#include "game/ui/GoldView.h"
#include "game/ui/HelpView.h"
#include "game/ui/MyButton.h"
#include "game/ui/UiMgr.h"
#include "tests/scenario/PlayfieldSupport.h"

using namespace game;
using playfield::Field;

namespace {

using RewardList = std::vector<std::shared_ptr<const Reward2Data>>;

// Builds a reward record that exists only in the test. The type is reused as Image, so the icon
// path a card should show can be worked out from the record, and Rare 1 accounts for the
// background "1" the card test expects. The default max of 9 leaves room for the one or two takes
// most tests make.
std::shared_ptr<const Reward2Data> Reward(const std::string& number, const std::string& type, float num1, float max = 9,
                                          float num2 = 0) {
    auto r = std::make_shared<Reward2Data>();
    r->Number = number;
    r->Des_name = "name " + number;
    r->Des = "des " + number;
    r->Rare = 1;
    r->Image = type;
    r->Type = type;
    r->Weight = 10;
    r->num.Set("num1", num1);
    r->num.Set("num2", num2);
    r->num.Set("max", max);
    return r;
}

// A run in "Main" with the first-run help closed, so the reward view is the only popup.
struct RewardField : Field {
    // The help popup is closed first because it holds the pause too. A closed view is only marked
    // for destruction, so one step is needed before it is really gone.
    RewardField() {
        if (auto* help = View<HelpView>()) help->Close();
        Step(1);
    }
    // Makes the current target a copy with the given number and share of players beaten.
    void SetTarget(const std::string& number, float per) {
        // curTarget is a shared record, so the change goes into a copy and the pointer is swapped.
        // Other holders of the original keep seeing it unchanged.
        auto t = std::make_shared<TargetData>(*m->curTarget);
        t->Number = number;
        t->Per = per;
        m->curTarget = t;
    }
    // Returns null if the view could not be built, so callers assert on the result. Init fills the
    // cards within this call, which is why tests may inspect them without a step. A null callback
    // is passed where a test never confirms the choice.
    RewardView* Open(const RewardList& list, std::function<void()> cb) {
        RewardView* v = UiMgr::BuildView<RewardView>();
        if (v) v->Init(list, std::move(cb));
        return v;
    }
};

// Reads the cards in child order, which is the order the tests compare with the reward list. The
// pointers belong to the view and must not be used once it is gone.
std::vector<RewardItem*> Cards(RewardView* v) {
    std::vector<RewardItem*> out;
    engine::Node* g = v->toggleGroup->node();
    for (size_t i = 0; i < g->childCount(); ++i) out.push_back(g->GetChild(i)->GetComponent<RewardItem>());
    return out;
}

// Goes through the pointer handler instead of writing the toggle's state, so the group switches
// the other card off and the view refreshes its description as it does for a real tap.
void Pick(RewardItem* card) { card->toggle->OnPointerClick(engine::PointerEvent{}); }

TEST(RewardChoice, FirstCardStartsSelectedConfirmAppliesThePickThenContinuesAndCloses) {
    RewardField f;
    ASSERT_NE(f.m, nullptr);
    RewardList list = {Reward("r2_a", "more", 2), Reward("r2_b", "gold3", 1), Reward("r2_c", "stick3", 1)};
    std::vector<std::string> order;
    // Kept because the preselected first card is a "more" reward: applying it by mistake would
    // raise surplus by 2.
    const int surplus = f.player().surplus;
    // The text captures the gold count at the moment of the call. If the flow continued before the
    // reward was applied, it would hold the value without the picked gold.
    RewardView* v = f.Open(list, [&] {
        // The reward is already applied when the flow continues.
        order.push_back("callback gold=" + std::to_string(f.player().targetRewardGold));
    });
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->content.get(), v->toggleGroup->node()) << "the cards live under the toggle group";

    auto cards = Cards(v);
    ASSERT_EQ(cards.size(), 3u);
    for (size_t i = 0; i < cards.size(); ++i) {
        ASSERT_NE(cards[i], nullptr);
        EXPECT_EQ(cards[i]->data, list[i]) << "cards keep the list's order";
        EXPECT_EQ(cards[i]->toggle.get(), cards[i]->node()->GetChild(0)->GetComponent<engine::Toggle>());
        EXPECT_EQ(cards[i]->icon->sprite(), "Images/ui/强化图标/" + list[i]->Image);
        EXPECT_EQ(cards[i]->iconBg->sprite(), "Images/ui/强化图标/1");
    }
    // Checked before any pick: the view selects a card by itself, so confirming straight away
    // already has a reward to apply.
    EXPECT_TRUE(cards[0]->toggle->isOn());
    EXPECT_EQ(v->text->text, Loc::Get("des r2_a"));

    Pick(cards[1]);
    EXPECT_FALSE(cards[0]->toggle->isOn()) << "one card at a time";
    EXPECT_TRUE(cards[1]->toggle->isOn());
    EXPECT_EQ(v->text->text, Loc::Get("des r2_b")) << "the description follows the selection";

    // The choice holds the pause even when something else lifts it.
    f.m->SetPause(false);
    // One frame gives the view the chance to take the pause back before it is checked.
    f.Step(1);
    EXPECT_TRUE(f.m->isPause);

    // Applying the reward, running the callback and closing all happen inside this click. The node
    // is only marked as destroying here, so the view disappears and the pause ends with the next
    // step.
    v->button->Click();
    EXPECT_EQ(order, (std::vector<std::string>{"callback gold=1"}));
    EXPECT_EQ(f.player().Rewards["r2_b"], 1);
    EXPECT_EQ(f.player().Rewards["r2_a"], 0) << "only the picked card is applied";
    EXPECT_EQ(f.player().surplus, surplus);
    EXPECT_TRUE(v->node()->isDestroying());
    f.Step(1);
    EXPECT_EQ(Field::View<RewardView>(), nullptr);
    EXPECT_FALSE(f.m->isPause) << "closing the choice resumes the field";
}

// The digits of the target number are compared with the saved curLevel. A higher number shows the
// badge and is stored: level 0 with "t_3" becomes 3. An equal or lower number changes nothing, so
// level 7 with "t_3" stays 7. The share is shown times 100 without trailing zeros, 0.925 as "92.5"
// and 0.85 as "85".
TEST(RewardChoice, BadgeRaisesTheLevelOnceAndTheLineSaysWhomThePlayerBeat) {
    struct Case {
        int curLevel;
        const char* number;
        float per;
        bool badge;
        int levelAfter;
        const char* percent;
    } cases[] = {
        {0, "t_3", 0.85f, true, 3, "85"},
        {3, "t_3", 0.925f, false, 3, "92.5"},  // reached again: no badge
        {7, "t_3", 0.05f, false, 7, "5"},
        {2, "t_10", 1.0f, true, 10, "100"},  // two digits are one number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number + std::string(" from level ") + std::to_string(c.curLevel));
        // Each row gets its own run, so no view or target from the row before can be found by
        // mistake.
        RewardField f;
        f.SetTarget(c.number, c.per);
        // Must be set before Open, because opening the view makes the comparison and already
        // overwrites curLevel.
        DataMgr::GameData->curLevel = c.curLevel;
        RewardView* v = f.Open({Reward("r2_a", "more", 1)}, nullptr);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->newText->activeSelf(), c.badge);
        EXPECT_EQ(DataMgr::GameData->curLevel, c.levelAfter);
        EXPECT_EQ(v->targetText->text, Loc::Get(f.m->curTarget->Des_name));
        EXPECT_EQ(v->targetText2->text, Loc::Get("超过") + c.percent + Loc::Get("%的玩家！"));
    }
}

TEST(RewardChoice, RewardAtItsMaxIsNoLongerOfferedNorApplied) {
    RewardField f;
    // A pool of two rewards; the limited one may be taken twice.
    auto limited = Reward("r2_lim", "more", 1, 2);
    auto other = Reward("r2_other", "gold2", 0.05f, 9);
    // Both tables are replaced: the pool names its rewards by number only, and the records
    // themselves are looked up in Rewards2.
    DataMgr::Rewards2 = {limited, other};
    auto pool = std::make_shared<RewardData>();
    pool->Number = "r_fixture";
    // Rarity 1 is the Rare value that Reward() gives both records, so both fall under this entry.
    pool->rare.Set(1, 100);
    pool->reward.Set("r2_lim", true);
    pool->reward.Set("r2_other", true);
    DataMgr::Rewards = {pool};
    // Draws from the pool again at each call, so the answer reflects the counts at that moment.
    auto offered = [] {
        for (auto& r : DataMgr::GetRewards("r_fixture"))
            if (r->Number == "r2_lim") return true;
        return false;
    };
    const int surplus = f.player().surplus;
    // The limit is compared with the takes so far: counts 0 and 1 are below the max of 2, and
    // after the second take the count equals it and the reward drops out of the pool.
    for (int taken = 0; taken < 2; ++taken) {
        EXPECT_FALSE(RewardView::IsMax(*limited)) << "taken " << taken;
        EXPECT_TRUE(offered()) << "taken " << taken;
        RewardView::GetRewards(*limited);
    }
    EXPECT_TRUE(RewardView::IsMax(*limited));
    EXPECT_FALSE(offered());
    // Applies the reward directly, past the pool, to show that GetRewards itself also respects the
    // max. Two counted takes of 1 each explain the surplus of +2 below.
    RewardView::GetRewards(*limited);
    EXPECT_EQ(f.player().Rewards["r2_lim"], 2);
    EXPECT_EQ(f.player().surplus, surplus + 2) << "the third take changed nothing";

    // A reward never counted starts at 0 and is stored that way.
    auto fresh = Reward("r2_new", "more", 1, 1);
    // The entry is removed so that the IsMax call on the next line has to create it.
    f.player().Rewards.erase("r2_new");
    EXPECT_FALSE(RewardView::IsMax(*fresh));
    // Get hands back a pointer to the stored entry, so an entry that was never created fails here
    // and is not mistaken for a count of 0.
    ASSERT_NE(f.player().Rewards.Get("r2_new"), nullptr);
    EXPECT_EQ(*f.player().Rewards.Get("r2_new"), 0);
}

TEST(RewardChoice, EveryTypeChangesItsOwnFieldOfTheRun) {
    struct Case {
        const char* type;
        float num1, num2;
        int times;  // each take with the same numbers unless `second` is set
        // num1 of the second take, used to tell replacing from adding. NAN means the numbers stay
        // the same; it is detected with isnan because NAN compares unequal even to itself.
        float second;
        // Applied to a copy of the record from before the takes, so each row states only the
        // difference it causes.
        std::function<void(PlayerData&)> expect;  // the change from the record before
    };
    // Records are compared exactly, so repeated float rewards are written as two additions,
    // because adding 0.1f once may round differently from adding 0.05f twice. Whole-number rewards
    // round num1 up, so 2.5 gives 3. For "big1", num1 is the key in Big and num2, rounded up, the
    // amount: 2.2 adds 3, and two takes of 3 add 6. "complex" adds one level whatever num1 says.
    const Case cases[] = {
        {"more", 2.5f, 0, 1, NAN, [](PlayerData& p) { p.surplus += 3; }},  // rounded up
        {"more", 2.0f, 0, 2, NAN, [](PlayerData& p) { p.surplus += 4; }},
        {"gold3", 1.2f, 0, 1, NAN, [](PlayerData& p) { p.targetRewardGold += 2; }},
        {"stick3", 1, 0, 2, NAN, [](PlayerData& p) { p.targetRewardStick += 2; }},
        {"more2", 0.5f, 0, 1, NAN, [](PlayerData& p) { p.targetRewardCube += 1; }},
        {"base2", 2, 0, 1, NAN, [](PlayerData& p) { p.targetRewardStable += 2; }},
        {"gold2", 0.05f, 0, 2, NAN, [](PlayerData& p) { p.goldPer = p.goldPer + 0.05f + 0.05f; }},
        {"stick2", 0.05f, 0, 1, NAN, [](PlayerData& p) { p.stickPer += 0.05f; }},
        {"base3", 0.03f, 0, 1, NAN, [](PlayerData& p) { p.stablePer += 0.03f; }},
        {"big4", 0.1f, 0, 2, NAN, [](PlayerData& p) { p.cubeBigPer = p.cubeBigPer + 0.1f + 0.1f; }},
        {"big5", 0.2f, 0, 1, NAN, [](PlayerData& p) { p.cubeBig2Per += 0.2f; }},
        {"big1", 1.5f, 3, 2, NAN, [](PlayerData& p) { p.Big[1.5f] += 6; }},
        {"big1", 2, 2.2f, 1, NAN, [](PlayerData& p) { p.Big[2] += 3; }},
        // Replaced, not added.
        {"big2", 0.05f, 0, 2, 0.1f, [](PlayerData& p) { p.targetUpper = 0.1f; }},
        {"big3", 0.02f, 0, 2, 0.05f, [](PlayerData& p) { p.cubeUpper = 0.05f; }},
        {"big", 1.5f, 0, 1, NAN,
         [](PlayerData& p) {
             p.size *= 1.5f;
             // The scale is capped at the level's maximum while size is not, so the two may grow
             // by different factors.
             p.scale = std::min(p.scale * 1.5f, GameMgr::Instance->MaxLevelScale());
         }},
        {"complex", 0.4f, 0, 1, NAN, [](PlayerData& p) { p.cubeLevel += 1; }},
        {"nothing", 5, 5, 1, NAN, [](PlayerData&) {}},  // only counted
    };
    // One run serves all rows and its changes pile up, which is why the expected record is taken
    // anew for each row.
    RewardField f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " x" + std::to_string(c.times));
        const std::string number = std::string("r2_") + c.type;
        // Rows of the same type share a reward number. Without this reset the second "more" row
        // would start from a count of 1 and its final count would not equal times.
        f.player().Rewards.Set(number, 0);
        PlayerData expected = f.player();
        for (int i = 0; i < c.times; ++i) {
            // Only the second take switches to the other number. "big2" goes from 0.05 to 0.1, and
            // the expected 0.1 shows the value was replaced; adding would give 0.15.
            float n1 = (i == 1 && !std::isnan(c.second)) ? c.second : c.num1;
            RewardView::GetRewards(*Reward(number, c.type, n1, 9, c.num2));
        }
        c.expect(expected);
        expected.Rewards.Set(number, c.times);
        // Comparing the whole record also catches a reward that changes some field besides its
        // own.
        EXPECT_EQ(f.player(), expected);
    }
}

TEST(RewardChoice, ComplexRedrawsTheWaitingBlockAtTheNewLevel) {
    RewardField f;
    // Until the first block has spawned there is no waiting block to redraw.
    ASSERT_NE(f.WaitFor("c1"), nullptr) << "the first spawn chooses the waiting block";
    ASSERT_NE(f.m->nextCubeData, nullptr);
    f.player().cubeLevel = 1;
    RewardView::GetRewards(*Reward("r2_cx", "complex", 1));
    EXPECT_EQ(f.player().cubeLevel, 2);
    ASSERT_NE(f.m->nextCubeData->data, nullptr);
    // Read without a step in between: the waiting block is already redrawn when GetRewards
    // returns, so the new level does not have to wait for a later spawn.
    EXPECT_EQ(f.m->nextCubeData->data->Level, 2);
}

TEST(RewardChoice, EmptyChoiceOnlyOffersTheCloseControlWhichContinuesWithoutAReward) {
    RewardField f;
    int calls = 0;
    RewardView* v = f.Open({}, [&] { ++calls; });
    ASSERT_NE(v, nullptr);
    // With no card to select, confirming must neither run the callback nor close the view.
    v->button->Click();
    EXPECT_EQ(calls, 0) << "nothing to confirm";
    EXPECT_FALSE(v->node()->isDestroying());
    engine::Node* close = UiBasePop::GetClose(v->node());
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->activeInHierarchy());
    // Closing runs the callback once, so the flow behind an empty choice is not left hanging.
    close->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(v->node()->isDestroying());

    // The counterpart: as soon as there is a card, the close control is hidden and confirming is
    // the way on.
    RewardView* w = f.Open({Reward("r2_a", "more", 1)}, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(UiBasePop::GetClose(w->node())->activeInHierarchy()) << "a choice must be made";
}

TEST(RewardChoice, ReachingATargetOpensTheChoiceOfItsPool) {
    RewardField f;
    f.m->OnNextTarget();
    RewardView* v = Field::View<RewardView>();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(Cards(v).empty());
    const int index = f.player().targetIndex;
    RewardItem* first = Cards(v)[0];
    // Index and number are copied before the click, because the click closes the view that owns
    // the card and moves the run on.
    const std::string number = first->data->Number;
    v->button->Click();
    EXPECT_EQ(f.player().Rewards[number], 1);
    EXPECT_EQ(f.player().targetIndex, index + 1) << "the flow went on to the next target";
}

// ---------------------------------------------------------------- permanent upgrades

std::shared_ptr<const Reward3Data> Upgrade(const std::string& number, float max, std::vector<int> prices) {
    auto r = std::make_shared<Reward3Data>();
    r->Number = number;
    r->Des_name = "name " + number;
    r->Des = "des " + number;
    r->Rare = 2;
    r->Image = "up1";
    r->num.Set("num1", 0.1f);
    r->num.Set("max", max);
    // Costs are keyed by the level being bought, starting at 1: prices {100, 200} make level 1
    // cost 100 and level 2 cost 200.
    for (size_t i = 0; i < prices.size(); ++i) r->cost.Set(static_cast<int>(i + 1), prices[i]);
    return r;
}

// Opens the title with two known upgrades, one untouched and one already at its top level, and
// with 100 gold, exactly the first price of r3_a.
class UpgradeList : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.Load("Login"));
        f.Step(1);
        // The title reloads configuration and save when it opens: the fixture goes in afterwards.
        DataMgr::Rewards3 = {Upgrade("r3_a", 2, {100, 200}), Upgrade("r3_top", 5, {1, 2, 3, 4, 5})};
        auto& gd = *DataMgr::GameData;
        gd.Rewards.Set("r3_a", 0);
        gd.Rewards.Set("r3_top", 5);
        gold = GoldView::Find();
        ASSERT_NE(gold, nullptr);
        // Set through the label and not in the save directly, so that the shown amount and the
        // saved amount start out equal.
        gold->SetGold(100);
    }
    // Opens the list; its rows come when it first becomes active.
    std::vector<UpgradeItem*> Open() {
        auto* v = UiMgr::BuildView<StartRewardView>();
        // EXPECT is used because ASSERT macros only work in functions returning void; the null
        // case is then left by hand.
        EXPECT_NE(v, nullptr);
        if (!v) return {};
        f.Step(1);
        std::vector<UpgradeItem*> rows;
        for (size_t i = 0; i < v->content->childCount(); ++i)
            rows.push_back(v->content->GetChild(i)->GetComponent<UpgradeItem>());
        return rows;
    }
    // Tests the parent of the price text, so the answer covers the whole price group and not just
    // the number.
    static bool PriceShown(UpgradeItem* u) { return u->goldText->node()->parent()->activeSelf(); }
    // Empties the tip queue after looking, so a call reports only what was queued since the last
    // one, and asking twice for the same tip gives false the second time.
    bool TookTip(const char* source) {
        auto& tips = UiMgr::Instance->Tips;
        bool found = std::find(tips.begin(), tips.end(), Loc::Get(source)) != tips.end();
        tips.clear();
        return found;
    }

    testing_support::GameFixture f;
    GoldView* gold = nullptr;
};

TEST_F(UpgradeList, RowsFollowTheConfigurationAndARowAtTheTopCannotBuy) {
    auto rows = Open();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->Data()->Number, "r3_a");
    EXPECT_EQ(rows[0]->desName->text, Loc::Get("name r3_a"));
    EXPECT_EQ(rows[0]->des->text, Loc::Get("des r3_a"));
    EXPECT_EQ(rows[0]->text->text, Loc::Get("升级"));
    EXPECT_EQ(rows[0]->icon->sprite(), "Images/ui/强化图标/up1");
    EXPECT_EQ(rows[0]->iconBg->sprite(), "Images/ui/强化图标/2");

    UpgradeItem* top = rows[1];
    EXPECT_EQ(top->countText->text, "5/5");
    EXPECT_FALSE(PriceShown(top));
    EXPECT_FALSE(top->button->_isAble);
    // The button looks disabled but still receives the click. It answers with a tip and leaves
    // gold and level alone.
    top->button->Click();
    EXPECT_TRUE(TookTip("已达到升级上限"));
    EXPECT_EQ(DataMgr::GameData->gold, 100);
    EXPECT_EQ(DataMgr::GameData->Rewards.GetOr("r3_top", 0), 5);
}

TEST_F(UpgradeList, BuyingSpendsThroughTheGoldLabelUntilGoldOrLevelsRunOut) {
    auto rows = Open();
    ASSERT_FALSE(rows.empty());
    UpgradeItem* row = rows[0];
    EXPECT_EQ(row->countText->text, "0/2");
    EXPECT_EQ(row->goldText->text, "100");
    EXPECT_TRUE(row->button->_isAble) << "exactly enough gold";

    // Spends 100 of 100 gold and moves the row to level 1, where the next price is 200. With 0
    // gold left the button turns unable at once, without the list being reopened.
    row->button->Click();
    EXPECT_EQ(DataMgr::GameData->gold, 0);
    EXPECT_EQ(gold->text->text, "0") << "the scene's gold label shows the spend";
    EXPECT_EQ(DataMgr::GameData->Rewards.GetOr("r3_a", -1), 1);
    EXPECT_EQ(row->countText->text, "1/2");
    EXPECT_EQ(row->goldText->text, "200");
    EXPECT_TRUE(PriceShown(row));
    EXPECT_FALSE(row->button->_isAble);
    // Also empties the queue, so the tip found after the next press must come from that press.
    EXPECT_FALSE(TookTip("金币不足")) << "no tip before a press";

    row->button->Click();
    EXPECT_TRUE(TookTip("金币不足"));
    EXPECT_EQ(DataMgr::GameData->Rewards.GetOr("r3_a", -1), 1);

    // With gold again, a list opened afresh buys the last level.
    gold->SetGold(250);
    row = Open()[0];
    EXPECT_TRUE(row->button->_isAble);
    row->button->Click();
    // 250 minus the second price of 200.
    EXPECT_EQ(DataMgr::GameData->gold, 50);
    EXPECT_EQ(row->countText->text, "2/2");
    EXPECT_FALSE(PriceShown(row));
    // At 2/2 there is no further price; the press reports the level limit and takes no gold.
    row->button->Click();
    EXPECT_TRUE(TookTip("已达到升级上限"));
    EXPECT_EQ(DataMgr::GameData->gold, 50);
    EXPECT_EQ(DataMgr::GameData->Rewards.GetOr("r3_a", -1), 2);
}

}  // namespace
