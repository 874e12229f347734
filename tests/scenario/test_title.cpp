// The title screen on the real "Login" scene: the daily advert allowance against a hand-set
// clock, starting a run, and the tower shown behind the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/blocks/CubeController.h"
#include "game/common/Localization.h"
#include "game/common/Utils.h"
#include "game/config/DataMgr.h"
#include "game/host/AndroidCall.h"
#include "game/host/ScriptedHost.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"
#include "game/ui/GoldView.h"
#include "game/ui/LoginView.h"
#include "game/ui/MessageBox.h"
#include "game/ui/MyButton.h"
#include "game/ui/ResultView.h"
#include "game/ui/UiMgr.h"
#include "tests/support/GameFixture.h"

using namespace game;
using engine::LocalDateTime;
namespace fs = std::filesystem;

namespace {

// Gives the title tests a clock they move by hand and a host whose answers they script, so advert
// cooldowns and day changes run without real waiting. A test may change and save the game data
// first, then calls OpenTitle, which loads "Login" and fills in login. Tick then moves the clock
// and the frame timer together, and WatchAd plays an advert through the same buttons a player
// uses.
class TitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Platform::SetLanguageOverride("zh-CN");
        // One second before noon, so the first Tick lands on 12:00:00 and the expected times stay
        // round.
        clock = std::make_shared<engine::ManualClock>(LocalDateTime{2024, 5, 1, 11, 59, 59});
        engine::Platform::SetClock(clock);
        auto h = std::make_unique<ScriptedHost>();
        // The raw pointer is taken before the move hands ownership to SetHost; it is good until
        // TearDown replaces the host.
        host = h.get();
        SetHost(std::move(h));
        // Built last, so language, clock and host are already in place when the game starts up.
        f = std::make_unique<testing_support::GameFixture>();
    }
    void TearDown() override {
        // The reverse of SetUp: the game goes down while the clock and host are still installed,
        // and then the global overrides are cleared for the next test.
        f.reset();
        SetHost(nullptr);
        engine::Platform::SetClock(nullptr);
        engine::Platform::SetLanguageOverride("");
    }
    // Opens the title scene and runs its first frame (the first refresh).
    void OpenTitle() {
        ASSERT_TRUE(f->Load("Login"));
        // A frame of zero length runs the first refresh without putting time on the frame timer,
        // so the refresh after it takes a full second from Tick.
        f->Step(1, 0.0f);
        // Looked up again on each call, because loading the scene anew builds a new view and an
        // earlier pointer would be stale.
        login = Find<LoginView>();
        ASSERT_NE(login, nullptr);
    }
    template <class T>
    T* Find() {
        T* out = nullptr;
        f->engine().scenes().active()->root()->Walk([&](engine::Node* n) {
            // Keeps the first match of the walk. Nodes on their way out are skipped, so a popup
            // that has just been closed does not count as found.
            if (!out && !n->isDestroying()) out = n->GetComponent<T>();
        });
        return out;
    }
    // One second passes on the clock and on the frame timer.
    void Tick(int seconds = 1) {
        // The clock moves before the frame, so the refresh in that frame reads the new time.
        // However many seconds pass on the clock, the frame itself lasts one second: Tick(299)
        // jumps almost five minutes in a single frame.
        clock->AdvanceSeconds(seconds);
        f->Step(1, 1.0f);
    }
    std::string Allowance() const { return login->text->text; }
    // The guard is needed because back() on an empty container is undefined.
    std::string LastTip() const { return UiMgr::Instance->Tips.empty() ? "" : UiMgr::Instance->Tips.back(); }
    // Clicks the advert button and, when a question comes, confirms it; the host answers "1_ok".
    bool WatchAd() {
        login->AdButton()->Click();
        auto* box = Find<MessageBox>();
        // No question means the click was refused; the reason is then the last tip.
        if (!box) return false;
        // Queued before the confirming click, so the answer is ready when that click makes the
        // host call.
        host->answers.push_back("1_ok");
        box->enter->Click();
        f->Step(1, 0.0f);  // the answer arrives at the start of the next frame
        return true;
    }
    fs::path SaveFile() const { return fs::path(Utils::RootPath()) / "Save.save"; }

    std::shared_ptr<engine::ManualClock> clock;
    ScriptedHost* host = nullptr;
    std::unique_ptr<testing_support::GameFixture> f;
    LoginView* login = nullptr;
};

TEST_F(TitleTest, AdvertAllowanceOverADay) {
    OpenTitle();
    GameData& gd = *DataMgr::GameData;
    // First start: the default day is long past, so the counts reset and the text is empty.
    EXPECT_EQ(Allowance(), "");
    // The login date is kept as midnight of the day, although the clock stands at 11:59:59.
    EXPECT_EQ(gd.loginDate, "2024/5/1 0:00:00");
    EXPECT_FALSE(fs::exists(SaveFile())) << "a refresh is no save point";
    Tick();
    EXPECT_EQ(Allowance(), "5/5");

    ASSERT_TRUE(WatchAd());
    EXPECT_EQ(host->calls, std::vector<std::string>{"OnRewardAd 1"});
    EXPECT_FALSE(AndroidCall::isOpen);
    EXPECT_EQ(gd.gold, 500);
    EXPECT_EQ(login->goldView->text->text, "500");
    EXPECT_EQ(gd.adCount, 1);
    EXPECT_EQ(gd.allAdCount, 1);
    EXPECT_EQ(gd.curTime, "2024/5/1 12:00:00");
    // The advert ended at 12:00:00 and no clock time has passed since, so the whole five minutes
    // are left.
    EXPECT_EQ(Allowance(), "05:00");
    EXPECT_EQ(LastTip(), Loc::Get("金币") + "+500");
    // The reward is saved at once.
    DataMgr::GameData.reset();
    DataMgr::Load();
    EXPECT_EQ(DataMgr::GameData->gold, 500);
    EXPECT_EQ(DataMgr::GameData->adCount, 1);

    // Cooling down: a click only explains why.
    EXPECT_FALSE(WatchAd());
    EXPECT_EQ(LastTip(), Loc::Get("广告冷却中"));
    // Still the one call from the first advert: a refused click does not reach the host.
    EXPECT_EQ(host->calls.size(), 1u);
    // 12:00:00 plus 299 seconds is 12:04:59, one second short of the end of the cooldown.
    Tick(299);
    EXPECT_EQ(Allowance(), "00:01");
    Tick();  // 12:05:00
    EXPECT_EQ(Allowance(), "4/5");

    // Four more adverts use up the day's five. The 300 seconds after each one end its cooldown
    // exactly, so the next click is accepted.
    for (int i = 2; i <= 5; ++i) {
        ASSERT_TRUE(WatchAd()) << "advert " << i;
        Tick(300);
    }
    EXPECT_EQ(DataMgr::GameData->adCount, 5);
    // The cooldown is over by now as well, so the text shows the daily limit and not a countdown.
    EXPECT_EQ(Allowance(), Loc::Get("每天次数用完"));
    EXPECT_FALSE(WatchAd());
    EXPECT_EQ(LastTip(), Loc::Get("广告次数已达上线"));

    // The first refresh of a new day resets the counts; the next one shows the allowance.
    clock->Set({2024, 5, 2, 0, 0, 10});
    Tick();
    EXPECT_EQ(Allowance(), "");
    EXPECT_EQ(DataMgr::GameData->adCount, 0);
    EXPECT_EQ(DataMgr::GameData->allAdCount, 0);
    EXPECT_EQ(DataMgr::GameData->loginDate, "2024/5/2 0:00:00");
    Tick();
    EXPECT_EQ(Allowance(), "5/5");
    ASSERT_TRUE(WatchAd());
    // Six adverts at 500 each: five on the first day and one on the second. The new day resets the
    // counts but leaves the gold alone.
    EXPECT_EQ(DataMgr::GameData->gold, 3000);
}

TEST_F(TitleTest, CooldownFromTheSavedTime) {
    struct Case {
        const char* what;
        const char* curTime;
        LocalDateTime now;
        // The first entry is checked on the frame OpenTitle runs, and each later one after a
        // further Tick. In the midnight case the first refresh only resets; the next is at
        // 00:00:31, 2:31 after 23:58:00, which leaves 02:29.
        std::vector<std::string> shown;  // one refresh a second from the first frame on
    } cases[] = {
        {"an advert at 23:58 cools down past midnight, after the new day's reset",
         "2024/5/1 23:58:00",
         {2024, 5, 2, 0, 0, 30},
         {"", "02:29"}},
        {"an unreadable time counts as long ago", "14.03.2023 00:00:00", {2024, 5, 1, 9, 0, 0}, {"3/5"}},
        {"an empty time counts as long ago", "", {2024, 5, 1, 9, 0, 0}, {"3/5"}},
        {"the cooldown ends exactly five minutes later", "2024/5/1 8:55:00", {2024, 5, 1, 8, 59, 59}, {"00:01", "3/5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning over the old fixture would build the new one before the old one is destroyed;
        // resetting first keeps the two from overlapping. The new fixture also brings a fresh
        // saved game, so no case sees another's data.
        f.reset();  // one engine at a time
        f = std::make_unique<testing_support::GameFixture>();
        clock->Set(c.now);
        GameData& gd = *DataMgr::GameData;
        gd.loginDate = "2024/5/1 0:00:00";
        // Two adverts used leave the 3/5 seen in the cases where the day has not changed.
        gd.adCount = 2;
        gd.curTime = c.curTime;
        DataMgr::Save();  // the title screen starts from the file
        OpenTitle();
        for (size_t i = 0; i < c.shown.size(); ++i) {
            if (i > 0) Tick();
            EXPECT_EQ(Allowance(), c.shown[i]) << "refresh " << i;
        }
    }
}

TEST(TitleDateText, OneFormWrittenAndRead) {
    auto parsed = LoginView::ParseDateText(GameData::kDefaultDate);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, (LocalDateTime{2023, 3, 14, 0, 0, 0}));
    // The first date has two digits in each field after the year, the second has single digits, so
    // both widths must survive the trip to text and back.
    for (LocalDateTime t : {LocalDateTime{2024, 12, 31, 23, 59, 59}, LocalDateTime{2025, 1, 2, 3, 4, 5}}) {
        auto back = LoginView::ParseDateText(LoginView::DateText(t));
        ASSERT_TRUE(back) << LoginView::DateText(t);
        EXPECT_EQ(*back, t);
    }
    // In order: a month out of range, a missing time, trailing text, month first with second 61,
    // and text with no date at all. Each must give an empty result instead of a partly read date.
    for (const char* bad : {"2023/13/1 0:00:00", "2023/3/14", "2023/3/14 0:00:00 x", "3/14/2023 0:00:61", "很久以前"})
        EXPECT_FALSE(LoginView::ParseDateText(bad)) << bad;
}

TEST_F(TitleTest, StartLoadsAFreshRunBehindTheCurtain) {
    // Leftovers of an earlier run, set to values a fresh run must not keep, so the checks after
    // the click show that Start resets them.
    DataMgr::GameData->player.surplus = 0;
    DataMgr::GameData->player.RebirthCount = 3;
    DataMgr::Save();
    OpenTitle();
    EXPECT_EQ(GameMgr::Instance, nullptr);
    auto* start = f->engine().scenes().active()->root()->Find("Canvas/UiMgr/Login/Start");
    ASSERT_NE(start, nullptr);
    start->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(DataMgr::GameData->player.RebirthCount, 0);
    EXPECT_EQ(DataMgr::GameData->player.surplus, 5);
    EXPECT_EQ(f->engine().scenes().activeName(), "Login") << "the scene changes when the curtain covers it";
    // At the default 1/60 s a frame this allows two seconds for the curtain to cover the title and
    // the scene to change.
    ASSERT_TRUE(f->StepUntil([&] { return f->engine().scenes().activeName() == "Main"; }, 120));
    f->Step(2);
    ASSERT_NE(GameMgr::Instance, nullptr);
    // The singletons made by the title outlive the scene change.
    EXPECT_NE(f->engine().FindNode("AndroidCall"), nullptr);
    EXPECT_NE(f->engine().FindNode("MusicMgr"), nullptr);
}

TEST_F(TitleTest, ShowsTheLastTowerOrTheFirstBackdrop) {
    DataMgr::GameData->player.targetIndexPre = 2;
    DataMgr::Save();
    OpenTitle();
    engine::Node* camera = login->mainCamera.get();
    engine::Node* cubes = login->cubes.get();
    ASSERT_TRUE(camera && cubes);
    ASSERT_EQ(camera->childCount(), 1u);
    // The fresh save holds no recorded tower, so the backdrop comes from the target at
    // targetIndexPre and only the base stands under cubes.
    EXPECT_EQ(camera->GetChild(0)->name, DataMgr::Targets[2]->scene + "(Clone)");
    ASSERT_EQ(cubes->childCount(), 1u);
    EXPECT_EQ(cubes->GetChild(0)->name, "base(Clone)");

    // A run records its tower; the title screen rebuilds it from the save file.
    GameMgr* m = f->StartMain();
    ASSERT_NE(m, nullptr);
    f->Step(30);
    // Holds the recorded snapshot itself, so the values to compare with stay available after the
    // title scene loads the data again.
    auto snapshot = DataMgr::GameData->scene;
    ASSERT_TRUE(snapshot && snapshot->cubes && snapshot->main);
    engine::Vec3 cameraAt = snapshot->main->position.ToVector3();
    std::vector<std::string> rebuilt;
    // Only entries with a prefab or cube data come back as nodes under cubes; the rest are left
    // out of the expected names.
    for (const ComponentData& d : snapshot->cubes->components)
        if (d.prefab || d.cubeData) rebuilt.push_back(d.name);
    ASSERT_FALSE(rebuilt.empty());

    OpenTitle();
    // The second OpenTitle found a new view, so both nodes must be fetched from it again.
    camera = login->mainCamera.get();
    cubes = login->cubes.get();
    EXPECT_FLOAT_EQ(camera->position().y, cameraAt.y);
    ASSERT_EQ(camera->childCount(), 1u) << "the recorded backdrop only";
    std::vector<std::string> names;
    for (size_t i = 0; i < cubes->childCount(); ++i) names.push_back(cubes->GetChild(i)->name);
    EXPECT_EQ(names, rebuilt);
    auto* base = cubes->GetChild(0)->GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(static_cast<int>(base->constraints()), 7);
}

// The whole loop from the input script a reviewer can also play with the app:
//   stratostack --headless --dt 0.05 --frames 4500 --lang en-US --input tests/scenario/data/full_loop.json
TEST(FullLoop, SplashTitleRunGameOverResultAndBackToTheTitle) {
    engine::Platform::SetLanguageOverride("en-US");
    testing_support::GameFixture f;
    const fs::path script = testing_support::RepoAssets().parent_path() / "tests/scenario/data/full_loop.json";
    ASSERT_TRUE(engine::LoadInputScript(f.engine(), script.string()));
    ASSERT_TRUE(f.Load("Splash"));
    std::vector<std::string> seen;  // every scene change and every view that opened, in order
    std::string scene;
    std::vector<engine::Node*> open;
    auto root = [&] { return f.engine().scenes().active()->root(); };
    // The predicate also records: it runs before each frame, so "Splash" is noted before the first
    // step. The limit of 6000 frames at 0.05 s is 300 seconds of game time.
    bool back = f.StepUntil(
        [&] {
            if (f.engine().scenes().activeName() != scene) seen.push_back(scene = f.engine().scenes().activeName());
            std::vector<engine::Node*> now;
            if (UiMgr::Instance)
                for (const char* v : {"RewardView", "DeadView", "ResultView"})
                    if (engine::Node* n = UiMgr::Instance->node()->FindChild(v)) {
                        now.push_back(n);
                        // A view is noted only when its node was not open at the previous call, so
                        // one that stays open for many frames appears once.
                        if (std::find(open.begin(), open.end(), n) == open.end()) seen.push_back(v);
                    }
            open = now;
            // The first visit to the title makes seen two entries long, so the size check stops
            // the wait from ending there.
            return seen.size() > 2 && seen.back() == "Login";
        },
        6000, 0.05f);
    // Cleared before the assertion, since a failed ASSERT returns at once and would leave English
    // set for later tests.
    engine::Platform::SetLanguageOverride("");
    ASSERT_TRUE(back) << "the run never came back to the title";
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Splash", "Login", "Main", "RewardView", "DeadView", "ResultView", "Login"}));
    f.Step(10, 0.05f);

    // What the result screen paid and recorded is in the file the title screen loaded.
    const int paid = ResultView::RewardGold(DataMgr::Targets[0]->Reward_gold);
    // Without this, a reward of zero would let the gold checks pass with nothing paid.
    EXPECT_GT(paid, 0);
    EXPECT_EQ(DataMgr::GameData->gold, paid);
    engine::Node* title = root()->Find("Canvas/UiMgr/Login/Gold/Text");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<engine::Label>()->text, std::to_string(paid));
    auto snapshot = DataMgr::GameData->scene;
    ASSERT_TRUE(snapshot && snapshot->cubes);
    std::vector<std::string> recorded, shown;
    int blocks = 0;
    for (const ComponentData& d : snapshot->cubes->components)
        if (d.prefab || d.cubeData) {
            recorded.push_back(d.name);
            blocks += d.cubeData ? 1 : 0;
        }
    EXPECT_GE(blocks, 2) << "the blocks that reached the first target";
    engine::Node* cubes = root()->Find("Cubes");
    ASSERT_NE(cubes, nullptr);
    int landed = 0;
    for (size_t i = 0; i < cubes->childCount(); ++i) {
        shown.push_back(cubes->GetChild(i)->name);
        if (auto* c = cubes->GetChild(i)->GetComponent<CubeController>()) landed += c->isDead ? 1 : 0;
    }
    EXPECT_EQ(shown, recorded) << "the new tower stands behind the menu";
    // Each rebuilt piece, the ones without cube data included, must carry a CubeController already
    // marked isDead.
    EXPECT_EQ(landed, static_cast<int>(recorded.size()));
}

}  // namespace
