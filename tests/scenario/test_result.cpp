// The end of a run and the side screens: result, share panel, help, target and ranking.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiLayout.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/host/ScriptedHost.h"
#include "game/rewards/RewardItem.h"
#include "game/rewards/RewardView.h"
#include "game/rewards/StartRewardView.h"
#include "game/rewards/UpgradeItem.h"
#include "game/ui/DeadView.h"
#include "game/ui/GoldView.h"
#include "game/ui/HelpView.h"
#include "game/ui/MainView.h"
#include "game/ui/ResultView.h"
#include "game/ui/ShareView.h"
#include "game/ui/SortView.h"
#include "game/ui/SosView.h"
#include "game/ui/TargetView.h"
#include "game/ui/UiMgr.h"
#include "tests/scenario/PlayfieldSupport.h"

using namespace game;
using playfield::Field;

namespace {

// A run in "Main" with the first-run help closed.
struct SideField : Field {
    // An open help view holds the pause, so it is closed here and one frame is run before a test
    // begins.
    SideField() {
        if (auto* help = View<HelpView>()) help->Close();
        Step(1);
    }
    // The current and the last reached target become copies the test can shape.
    std::shared_ptr<TargetData> Reached(const std::string& current, int rewardGold) {
        // Both targets are replaced by copies, because a change through the shared pointers would
        // also alter the entries others hold. The current target gets the number, the last reached
        // one the gold.
        auto cur = std::make_shared<TargetData>(*m->curTarget);
        cur->Number = current;
        m->curTarget = cur;
        auto pre = std::make_shared<TargetData>(*m->preTarget);
        pre->Reward_gold = rewardGold;
        m->preTarget = pre;
        return pre;
    }
    // The upgrade "r3_8" with its effect per level, at a level.
    static void GoldUpgrade(float num1, int level) {
        // A new table is built with one changed copy of "r3_8", and the other entries are shared
        // as they are. The table is static, so the swap outlasts the call and the field it was
        // made for.
        Table<Reward3Data> table;
        for (auto& r : DataMgr::Rewards3) {
            if (r->Number != "r3_8") {
                table.push_back(r);
                continue;
            }
            auto copy = std::make_shared<Reward3Data>(*r);
            copy->num.Set("num1", num1);
            table.push_back(copy);
        }
        DataMgr::Rewards3 = table;
        DataMgr::GameData->Rewards.Set("r3_8", level);
    }
    // Taps the centre of a node as it is laid out right now, so anything sliding must have come to
    // rest first. A failed assertion here leaves only this function, not the calling test.
    void Tap(engine::Node* n) {
        engine::ScreenRect r;
        ASSERT_TRUE(engine::GetUiScreenRect(n, r)) << n->name;
        engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        engine::Input::Current()->InjectPointerDown(0, at);
        // Press and release fall in separate frames, so the UI sees the pointer held before it is
        // let go.
        Step(1);
        engine::Input::Current()->InjectPointerUp(0, at);
        Step(1);
    }
    const std::string& sceneName() { return f.engine().scenes().activeName(); }
};

TEST(Result, GoldGrowsWithTheGoldUpgradeAndHeightIsShownInWholeUnits) {
    // The gold is the reward times 1 + num1 * level with the fraction dropped: 7 * 1.1 = 7.7 pays
    // 7, and level 0 pays the plain 50. Dropping the fraction must not turn the last case's float
    // error into 233.
    struct Case {
        int rewardGold;
        float num1;
        int level;
        int gold;
    } cases[] = {{50, 0.25f, 2, 75},
                 {50, 0.25f, 0, 50},
                 {7, 0.1f, 1, 7},
                 {30, 0.1f, 3, 39},
                 {180, 0.1f, 3, 234}};  // 1.3f * 180 is 233.99998
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rewardGold) + " at level " + std::to_string(c.level));
        // Building the result changes the balance, so each case gets a field of its own.
        SideField f;
        auto target = f.Reached("t_4", c.rewardGold);
        SideField::GoldUpgrade(c.num1, c.level);
        f.m->mainView->goldView->SetGold(1000);
        f.player().curHeight = 12345;
        f.player().curHeightUnit = "米";
        auto* v = UiMgr::BuildView<ResultView>();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->gold->text, "+" + std::to_string(c.gold));
        // The gold is credited as soon as the view is built, before anything is closed.
        EXPECT_EQ(DataMgr::GameData->gold, 1000 + c.gold);
        EXPECT_EQ(f.m->mainView->goldView->text->text, std::to_string(1000 + c.gold));
        // The height counts hundredths, so 12345 is shown as 123 and the remaining 45 are cut off.
        EXPECT_EQ(v->text->text, "123" + Loc::Get("米"));
        // The texts and the icon come from the last reached target, not from the one still being
        // played for.
        EXPECT_EQ(v->targetImage->text, Loc::Get(target->Des_name));
        EXPECT_EQ(v->des->text, Loc::Get(target->Des));
        EXPECT_EQ(v->targetIcon->sprite(), "Images/ui/图标/" + std::to_string(target->Pic));
    }
}

TEST(Result, ClosingRecordsTheTowerSavesTheGoldAndReturnsToTheTitle) {
    SideField f;
    // Any number other than "t_0" keeps the result open; on the first target it leaves for the
    // title by itself.
    f.Reached("t_2", 40);
    SideField::GoldUpgrade(0.1f, 0);
    f.m->mainView->goldView->SetGold(10);
    auto* v = UiMgr::BuildView<ResultView>();
    ASSERT_NE(v, nullptr);
    f.Step(2);
    EXPECT_EQ(f.sceneName(), "Main") << "the result waits for its close control";
    // The pause is lifted by hand, and the view has to set it again within one frame.
    f.m->SetPause(false);
    f.Step(1);
    EXPECT_TRUE(f.m->isPause) << "the result holds the pause";

    UiBasePop::GetClose(v->node())->GetComponent<engine::Button>()->Click();
    // The record is checked before the next frame, while "Main" is still loaded, so the click
    // itself must have written it.
    ASSERT_NE(DataMgr::GameData->scene, nullptr);
    EXPECT_TRUE(DataMgr::GameData->scene->cubes.has_value()) << "the tower was recorded";
    f.Step(2);
    EXPECT_EQ(f.sceneName(), "Login");
    // The title screen reads the save file again: what it shows is what was saved.
    EXPECT_EQ(DataMgr::GameData->gold, 50);
}

TEST(Result, EndingOnTheFirstTargetReturnsToTheTitleAtOnceWithTheGold) {
    SideField f;
    ASSERT_EQ(f.m->curTarget->Number, "t_0");
    f.Reached("t_0", 20);
    SideField::GoldUpgrade(0.5f, 1);
    f.m->mainView->goldView->SetGold(0);
    ASSERT_NE(UiMgr::BuildView<ResultView>(), nullptr);
    // Nothing is clicked here: two frames are enough for the view to leave on its own.
    f.Step(2);
    EXPECT_EQ(f.sceneName(), "Login");
    // 20 * (1 + 0.5 * 1) = 30, so the short way out pays the upgrade bonus as well.
    EXPECT_EQ(DataMgr::GameData->gold, 30);
}

TEST(Result, GameOverDeclinedEndsInTheResult) {
    SideField f;
    // With "t_0" the result would go straight on to the title and could not be found below.
    f.Reached("t_3", 10);
    auto* dead = UiMgr::BuildView<DeadView>();
    ASSERT_NE(dead, nullptr);
    f.Step(1);
    UiBasePop::GetClose(dead->node())->GetComponent<engine::Button>()->Click();
    f.Step(1);
    EXPECT_NE(Field::View<ResultView>(), nullptr);
    EXPECT_EQ(f.sceneName(), "Main");
}

TEST(SharePanel, ButtonsShareWithTheirMessengerAndOnlyATapBesideThemCloses) {
    auto h = std::make_unique<ScriptedHost>();
    // SetHost takes ownership, so this plain pointer is kept for reading the calls. It is valid
    // only until SetHost(nullptr) at the end.
    ScriptedHost* host = h.get();
    SetHost(std::move(h));
    {
        // The inner block ends the field before the host is removed, so nothing in the field
        // outlives the host it talks to.
        SideField f;
        f.Reached("t_3", 10);
        auto* result = UiMgr::BuildView<ResultView>();
        ASSERT_NE(result, nullptr);
        // The recent log is emptied first, so a "share" found afterwards was written by the
        // message below.
        engine::Log::ClearRecent();
        ASSERT_TRUE(result->OnMessage("OnShare", ""));
        EXPECT_TRUE(engine::Log::RecentContains("share"));
        ShareView* share = Field::View<ShareView>();
        ASSERT_NE(share, nullptr);
        f.Step(30);  // the panel has slid in

        struct Case {
            const char* button;
            const char* call;
        } cases[] = {{"Wechat", "OnShared com.tencent.mm"},
                     {"QQ", "OnShared com.tencent.mobileqq"},
                     {"Tim", "OnShared com.tencent.tim"}};
        for (const Case& c : cases) {
            // Each button is checked against an empty list, so a second call or one left from the
            // previous button would fail the comparison.
            host->calls.clear();
            f.Tap(share->node()->Find(std::string("Sheet/") + c.button));
            EXPECT_EQ(host->calls, std::vector<std::string>{c.call}) << c.button;
            EXPECT_EQ(Field::View<ShareView>(), share) << "sharing leaves the panel open";
        }
        // The title lies on the sheet but is no button, so it counts as beside them and closes the
        // panel.
        f.Tap(share->node()->Find("Sheet/Title"));
        EXPECT_EQ(Field::View<ShareView>(), nullptr);
        EXPECT_NE(Field::View<ResultView>(), nullptr) << "back to the screen below";
    }
    SetHost(nullptr);
}

TEST(SharePanel, IsNoPopupAndDoesNotPauseThePlayField) {
    SideField f;
    ASSERT_FALSE(f.m->isPause);
    // The share panel is built directly over a running field, where a popup such as the help would
    // set the pause.
    ASSERT_NE(UiMgr::BuildView<ShareView>(), nullptr);
    f.Step(2);
    EXPECT_FALSE(f.m->isPause);
}

TEST(HelpPopup, ArrowsTurnThePagesAndATapAnywhereElseCloses) {
    SideField f;
    auto* help = UiMgr::BuildView<HelpView>();
    ASSERT_NE(help, nullptr);
    f.Step(20);
    ASSERT_EQ(help->pages.size(), 4u);
    // Lists which pages are active, so one comparison shows both that the right page is visible
    // and that no other is.
    auto shown = [&] {
        std::vector<bool> out;
        for (auto& p : help->pages) out.push_back(p->activeSelf());
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(help->prev->activeSelf());
    f.Tap(help->next.get());
    f.Tap(help->next.get());
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, false}));
    // Pages count from 0: two steps forward lead to page 2 and one back to page 1.
    f.Tap(help->prev.get());
    EXPECT_EQ(help->page(), 1);
    EXPECT_EQ(Field::View<HelpView>(), help) << "the arrows do not close";
    EXPECT_TRUE(f.m->isPause);

    // The frame belongs to the page now shown and is not an arrow, so tapping it closes the help.
    f.Tap(help->pages[1]->FindChild("Frame"));
    EXPECT_EQ(Field::View<HelpView>(), nullptr);
    EXPECT_FALSE(f.m->isPause) << "play resumes";
}

TEST(TargetPopup, DescribesTheCurrentTarget) {
    SideField f;
    // Only the index changes and curTarget is left alone, so the view must look its target up by
    // the player's index.
    f.player().targetIndex = 5;
    auto* v = UiMgr::BuildView<TargetView>();
    ASSERT_NE(v, nullptr);
    const TargetData& t = *DataMgr::Targets[5];
    EXPECT_EQ(v->nameDes->text, Loc::Get(t.Des_name));
    EXPECT_EQ(v->des->text, Loc::Get(t.Des));
    EXPECT_EQ(v->icon->sprite(), "Images/ui/图标/" + std::to_string(t.Pic));
    EXPECT_NE(UiBasePop::GetClose(v->node()), nullptr);
}

// Every view of the run builds from its resource with its class at the root; the popups have
// their close control and open with their animation.
TEST(RunViews, EveryViewResourceBuilds) {
    SideField f;
    // A target other than "t_0" keeps the ResultView below from sending the run back to the title.
    f.Reached("t_3", 10);
    // The views are built in the order listed, one over the other, and checked only afterwards
    // with no frame in between.
    struct Case {
        const char* name;
        engine::Component* view;
        bool hasClose;
    } cases[] = {
        {"RewardView", UiMgr::BuildView<RewardView>(), true},
        {"StartRewardView", UiMgr::BuildView<StartRewardView>(), true},
        {"DeadView", UiMgr::BuildView<DeadView>(), true},
        {"SosView", UiMgr::BuildView<SosView>(), true},
        {"ResultView", UiMgr::BuildView<ResultView>(), true},
        {"TargetView", UiMgr::BuildView<TargetView>(), true},
        {"HelpView", UiMgr::BuildView<HelpView>(), true},
        {"SortView", UiMgr::BuildView<SortView>(), true},
        {"ShareView", UiMgr::BuildView<ShareView>(), false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.view, nullptr) << c.name;
        EXPECT_EQ(c.view->node()->name, c.name);
        EXPECT_EQ(UiBasePop::GetClose(c.view->node()) != nullptr, c.hasClose) << c.name;
        auto* anim = c.view->node()->GetComponent<engine::Animator>();
        ASSERT_NE(anim, nullptr) << c.name;
        EXPECT_TRUE(anim->HasState("open")) << c.name;
    }
    for (const char* item : {"Prefabs/Ui/RewardItem", "Prefabs/Ui/UpgradeItem"}) {
        // The items are no views with a BuildView call here, so they are instantiated from their
        // paths under the UI root.
        engine::Node* n = engine::Instantiate(item, UiMgr::Instance->node());
        ASSERT_NE(n, nullptr) << item;
        EXPECT_TRUE(n->GetComponent<RewardItem>() || n->GetComponent<UpgradeItem>()) << item;
    }
}

}  // namespace
