// The host bridge: the answers the host can give, the desktop host's advert view and sharing,
// and the audio manager that lives across scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/host/AdView.h"
#include "game/host/AndroidCall.h"
#include "game/host/DesktopHost.h"
#include "game/host/MusicMgr.h"
#include "game/host/ScriptedHost.h"
#include "game/save/GameData.h"
#include "game/ui/DeadView.h"
#include "game/ui/LoginView.h"
#include "game/ui/MessageBox.h"
#include "game/ui/SosView.h"
#include "game/ui/UiMgr.h"
#include "tests/support/GameFixture.h"

using namespace game;

namespace {

// Each test gets a fresh game from SetUp and picks its host itself: one that calls UseScriptedHost
// decides every answer by hand, while one that doesn't runs against the desktop host.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the fixture is built, so that the game starts in Chinese whatever the
        // machine's own language is; the share test looks for Chinese text in the result.
        engine::Platform::SetLanguageOverride("zh-CN");
        f = std::make_unique<testing_support::GameFixture>();
    }
    void TearDown() override {
        // The game goes first, so its scenes are torn down while the host they were using is still
        // installed. Only then are the host and the language override put back for the next test.
        f.reset();
        SetHost(nullptr);
        engine::Platform::SetLanguageOverride("");
    }
    // Ownership moves to SetHost. The returned pointer is only borrowed, for reading the recorded
    // calls, and must not be used once another host is set.
    ScriptedHost* UseScriptedHost() {
        auto h = std::make_unique<ScriptedHost>();
        ScriptedHost* raw = h.get();
        SetHost(std::move(h));
        return raw;
    }
    void OpenTitle() {
        ASSERT_TRUE(f->Load("Login"));
        f->Step();
    }
    // Gives the first live T under the active scene's root, or null. Nodes already marked for
    // destruction are skipped, so a dialog counts as gone as soon as it is closed, even if its
    // node is still in the tree.
    template <class T>
    T* Find() {
        T* out = nullptr;
        f->engine().scenes().active()->root()->Walk([&](engine::Node* n) {
            if (!out && !n->isDestroying()) out = n->GetComponent<T>();
        });
        return out;
    }
    // Returns a copy, and an empty list when there is no UiMgr, so HasTip then answers false
    // instead of failing.
    std::vector<std::string> Tips() const {
        return UiMgr::Instance ? UiMgr::Instance->Tips : std::vector<std::string>{};
    }
    // The Chinese source text is the lookup key. The tip must equal the whole translated string,
    // not just contain it.
    bool HasTip(const char* source) const {
        auto t = Tips();
        return std::find(t.begin(), t.end(), Loc::Get(source)) != t.end();
    }

    std::unique_ptr<testing_support::GameFixture> f;
};

// A bare slot number counts as success, and "1_error" still pays but adds the free-of-advert tip.
// The slot is matched as a whole: "11" must not be taken for slot 1.
TEST_F(HostTest, AnswersReachTheViewOfTheirSlot) {
    UseScriptedHost();
    OpenTitle();
    const char* kFailed = "广告获取失败，请检查网络连接";
    const char* kFree = "广告获取失败，本次免广告";
    struct Case {
        const char* msg;
        bool failedTip, freeTip, paid;
    } cases[] = {
        {"-1", true, false, false},   {"error", false, true, false},  {"1", false, false, true},
        {"1_ok", false, false, true}, {"1_error", false, true, true}, {"2_ok", false, false, false},
        {"3", false, false, false},   {"11", false, false, false},    {"", false, false, false},
    };
    // All cases share one title screen, so tips are cleared each time and gold is compared as a
    // difference; otherwise one paid case would spoil those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer \"") + c.msg + "\"");
        UiMgr::Instance->Tips.clear();
        // Stands in for a request in flight. Every answer has to clear it, even an empty one or
        // one for a slot this screen does not serve, or later requests would stay refused.
        AndroidCall::isOpen = true;
        int gold = DataMgr::GameData->gold;
        ScriptedHost::Answer(c.msg);
        EXPECT_TRUE(AndroidCall::isOpen) << "answers arrive with the next frame";
        // One frame with no time passing: enough to deliver the queued answer without moving any
        // timer.
        f->Step(1, 0.0f);
        EXPECT_FALSE(AndroidCall::isOpen);
        EXPECT_EQ(HasTip(kFailed), c.failedTip);
        EXPECT_EQ(HasTip(kFree), c.freeTip);
        EXPECT_EQ(DataMgr::GameData->gold - gold, c.paid ? LoginView::kAdGold : 0);
    }

    // A late answer, after the title screen is gone, only clears the flag.
    GameData& gd = *DataMgr::GameData;
    int ads = gd.adCount;
    ASSERT_NE(f->StartMain(), nullptr);
    AndroidCall::isOpen = true;
    ScriptedHost::Answer("1_ok");
    f->Step(1, 0.0f);
    EXPECT_FALSE(AndroidCall::isOpen);
    EXPECT_EQ(DataMgr::GameData->adCount, ads);
}

// Slot 2 belongs to DeadView and slot 3 to SosView. An answer for the other slot clears the flag
// but leaves the open dialog and the revive count alone, and "2_error" still revives.
TEST_F(HostTest, RevivesGoToTheDialogOfTheirSlot) {
    UseScriptedHost();
    ASSERT_NE(f->StartMain(), nullptr);
    ASSERT_NE(AndroidCall::GetMe(), nullptr);  // the title screen makes it in a normal start
    PlayerData& p = DataMgr::GameData->player;
    struct Case {
        const char* msg;
        const char* open;  // the dialog open when the answer comes
        bool revives;
    } cases[] = {
        {"2", "DeadView", true}, {"2_ok", "DeadView", true}, {"2_error", "DeadView", true}, {"3_ok", "DeadView", false},
        {"3", "SosView", true},  {"2_ok", "SosView", false}, {"-1", "DeadView", false},     {"1_ok", "SosView", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.msg) + " with the " + c.open + " open");
        // Held as a Ref because a revive may free the dialog during the step. Afterwards an empty
        // Ref and a node marked as destroying both count as closed.
        engine::Ref<engine::Node> dialog(std::string(c.open) == "DeadView" ? UiMgr::BuildView<DeadView>()->node()
                                                                           : UiMgr::BuildView<SosView>()->node());
        f->Step(1, 0.0f);
        int revives = p.RebirthCount;
        AndroidCall::isOpen = true;
        ScriptedHost::Answer(c.msg);
        f->Step(1, 0.0f);
        EXPECT_FALSE(AndroidCall::isOpen);
        EXPECT_EQ(p.RebirthCount - revives, c.revives ? 1 : 0);
        EXPECT_EQ(!dialog || dialog->isDestroying(), c.revives) << "a revive closes its dialog";
        // Clear the field for the next case: the dialog and any reward choice it opened.
        for (size_t i = 0; i < UiMgr::Instance->node()->childCount(); ++i)
            if (UiMgr::Instance->node()->GetChild(i)->GetComponent<UiBasePop>())
                f->engine().DestroyImmediate(UiMgr::Instance->node()->GetChild(i--));
        // The loop steps i back after each removal because the list shrinks at once: with the
        // child at 1 removed, the old child 2 is now at 1 and is looked at next.
        f->Step(1, 0.0f);
    }
}

TEST_F(HostTest, TitleAdvertGoesThroughTheHostOnce) {
    ScriptedHost* host = UseScriptedHost();
    OpenTitle();
    auto* login = Find<LoginView>();
    login->OnAd();
    auto* box = Find<MessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text->text, Loc::Get("是否观看广告获得500金币？"));
    // The request goes out only on this click, and within it: the flag and the recorded call are
    // checked before any frame runs.
    box->enter->Click();
    EXPECT_TRUE(AndroidCall::isOpen);
    EXPECT_EQ(host->calls, std::vector<std::string>{"OnRewardAd 1"});
    f->Step();
    // While the request is out, a second one is refused.
    login->OnAd();
    // The refusal shows in three ways: no new question box, a loading tip, and still just one call
    // recorded by the host.
    EXPECT_EQ(Find<MessageBox>(), nullptr);
    EXPECT_TRUE(HasTip("加载广告"));
    EXPECT_EQ(host->calls.size(), 1u);
    ScriptedHost::Answer("1_ok");
    f->Step(1, 0.0f);
    // Compared with the plain amount, not a difference, so this relies on the new game starting
    // with no gold.
    EXPECT_EQ(DataMgr::GameData->gold, LoginView::kAdGold);
}

TEST_F(HostTest, DesktopAdvertPaysOnlyWhenWatchedToTheEnd) {
    OpenTitle();  // the desktop host is the default
    struct Case {
        const char* what;
        std::function<void(AdView*)> act;
        int paid;
        bool failedTip;
    } cases[] = {
        {"watched to the end", [&](AdView*) { f->Step(6 * 10, 0.1f); }, LoginView::kAdGold, false},
        {"closed early",
         [&](AdView* v) {
             // Ten frames of 0.1 make one second, well short of the five on the countdown, so
             // closing now counts as not watched. The full case above runs 60 frames, or six
             // seconds.
             f->Step(10, 0.1f);
             v->close->Click();
             f->Step(2, 0.1f);
         },
         0, true},
        {"lost to a scene change",
         [&](AdView*) {
             // Loading the title again destroys the advert but leaves a LoginView in place, so the
             // failure tip still has somewhere to appear.
             ASSERT_TRUE(f->Load("Login"));
             f->Step(2, 0.1f);
         },
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int gold = DataMgr::GameData->gold;
        DataMgr::GameData->curTime = "";  // no cooldown in the way
        // OnRewardAd is called directly, without the title's question box, so the test raises the
        // flag itself.
        AndroidCall::isOpen = true;
        AndroidCall::OnRewardAd(1);
        // No time passes in this frame, so the advert is up and its countdown still reads the full
        // 5.
        f->Step(1, 0.0f);
        auto* ad = Find<AdView>();
        ASSERT_NE(ad, nullptr);
        EXPECT_EQ(ad->slot, 1);
        EXPECT_EQ(ad->countdown->text, "5");
        UiMgr::Instance->Tips.clear();
        c.act(ad);
        EXPECT_EQ(Find<AdView>(), nullptr);
        EXPECT_FALSE(AndroidCall::isOpen);
        EXPECT_EQ(DataMgr::GameData->gold - gold, c.paid);
        EXPECT_EQ(HasTip("广告获取失败，请检查网络连接"), c.failedTip);
    }
}

TEST_F(HostTest, DesktopSharePutsTheHeightOnTheClipboard) {
    OpenTitle();
    PlayerData& p = DataMgr::GameData->player;
    // Heights are kept in hundredths of the unit: 1234 is shared as 12.34.
    p.curHeight = 1234;
    p.curHeightUnit = "米";
    engine::Log::ClearRecent();
    AndroidCall::OnShared("com.tencent.mm");
    std::string text = engine::Input::GetClipboardText();
    EXPECT_NE(text.find("12.34"), std::string::npos) << text;
    EXPECT_NE(text.find("叠叠高塔"), std::string::npos) << text;
    EXPECT_TRUE(engine::Log::RecentContains("share com.tencent.mm"));

    DataMgr::GameData->settings.language = "en-US";
    // Changing the setting is not enough; the texts switch on Reinit. The unit is stored with the
    // player, so it is changed by hand below.
    Loc::Reinit();
    p.curHeightUnit = "m";
    AndroidCall::OnShared("com.tencent.tim");
    text = engine::Input::GetClipboardText();
    EXPECT_NE(text.find("12.34 m"), std::string::npos) << text;
    EXPECT_NE(text.find("Stratostack"), std::string::npos) << text;
}

TEST_F(HostTest, MusicStartsOnceAndOutlivesScenes) {
    OpenTitle();
    MusicMgr* music = MusicMgr::GetMe();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(MusicMgr::GetMe(), music);
    ASSERT_TRUE(music->audioSource && music->soundSource);
    ASSERT_TRUE(music->audioSource->clip());
    EXPECT_EQ(music->audioSource->clip()->name, MusicMgr::kMusic);
    EXPECT_TRUE(music->audioSource->loop());
    EXPECT_FLOAT_EQ(music->audioSource->volume(), DataMgr::GameData->settings.music);
    // Effects play from a source on a separate node, which holds no clip at the start, apart from
    // the looping music.
    EXPECT_NE(music->soundSource->node(), music->node());
    EXPECT_FALSE(music->soundSource->clip());
    for (const char* name : {"down1", "down2", "explosion", "star explosion", "ui_button1", "ui_button2", "water",
                             "happy_collect_item_10"})
        EXPECT_TRUE(music->sounds.count(name)) << name;

    // Cleared first, so only lines from the two calls below are counted.
    engine::Log::ClearRecent();
    music->PlaySound("no such sound");
    music->PlaySound("no such sound");
    int lines = 0;
    for (auto& l : engine::Log::Recent()) lines += l.find("no such sound") != std::string::npos;
    EXPECT_EQ(lines, 1) << "a missing sound is reported once";

    auto clip = music->audioSource->clip();
    ASSERT_NE(f->StartMain(), nullptr);
    f->Step(3);
    OpenTitle();
    EXPECT_EQ(MusicMgr::GetMe(), music) << "the same manager across scenes";
    EXPECT_EQ(music->audioSource->clip(), clip) << "the music was not restarted";
    int managers = 0;
    // Counts by node name under the root that outlives scene changes. Opening the title a second
    // time must find the existing manager, not add another.
    f->engine().scenes().survivorsRoot()->Walk([&](engine::Node* n) { managers += n->name == "MusicMgr"; });
    EXPECT_EQ(managers, 1);
}

}  // namespace
