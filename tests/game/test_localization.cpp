/*
 * Checks the translated texts and the base class for components that exist once per engine.
 * LocTest writes small locale files, starts an engine on them and switches language through
 * SetLanguage, which changes the setting and then calls Loc::Reinit, since Loc holds on to the
 * language it read. The singleton tests need no texts: they follow one instance through a scene
 * change, its destruction and the end of its engine.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/common/ComponentSingleton.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/save/GameData.h"
#include "tests/support/TestEngine.h"

using namespace game;
using testing_support::TempDir;
using testing_support::TestEngine;

namespace {

class LocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value for 大小 differs from the one in b_patch, so the test can tell which of the two
        // files won.
        _assets.Write("Locales/zh-CN/a_base.json", R"J({"金币": "金币", "大小": "大小(旧)"})J");
        _assets.Write("Locales/zh-CN/b_patch.json", R"({"大小": "大小"})");
        _assets.Write(
            "Locales/en-US/a_base.json",
            R"J({"金币": "Gold", "大小": "Size", "剩余{0}秒": "{0}s left", "第{0}关{1}": "Level {1:D2} of {0} ({{x}})"})J");
        _assets.Write("Locales/en-US/b_broken.json", R"({"高度": )");
        _engine = std::make_unique<TestEngine>(_assets.path().string());
        DataMgr::GameData = std::make_shared<GameData>();
    }
    // The game data is static and would otherwise carry this test's language into the next.
    void TearDown() override { DataMgr::GameData = nullptr; }
    void SetLanguage(const std::string& lang) {
        DataMgr::GameData->settings.language = lang;
        Loc::Reinit();
    }

    TempDir _assets;
    std::unique_ptr<TestEngine> _engine;
};

}  // namespace

TEST_F(LocTest, TablesMergeInFileOrderAndFallBackToTheSource) {
    SetLanguage("zh-CN");
    EXPECT_EQ(Loc::Language(), "zh-CN");
    EXPECT_EQ(Loc::Get("大小"), "大小");  // the later file wins
    // A key that no table holds comes back unchanged, so the source text itself is shown.
    EXPECT_EQ(Loc::Get("没有这条"), "没有这条");

    // A language without a folder and an empty setting both end up at en-US.
    for (const char* lang : {"en-US", "ja", ""}) {
        SetLanguage(lang);
        EXPECT_EQ(Loc::Language(), "en-US") << lang;
        EXPECT_EQ(Loc::Get("金币"), "Gold") << lang;
    }
    EXPECT_EQ(Loc::Get("高度"), "高度");  // the broken file adds nothing and is logged
    EXPECT_TRUE(engine::Log::RecentContains("Locales/en-US/b_broken: does not parse"));
}

TEST_F(LocTest, LanguageIsReadOnFirstUseAndAgainOnReinit) {
    SetLanguage("en-US");
    DataMgr::GameData->settings.language = "zh-CN";
    EXPECT_EQ(Loc::Get("金币"), "Gold");  // the setting alone changes nothing
    Loc::Reinit();
    EXPECT_EQ(Loc::Get("金币"), "金币");
}

TEST_F(LocTest, FormatFillsPlaceholdersAfterTranslating) {
    SetLanguage("en-US");
    EXPECT_EQ(Loc::Format("剩余{0}秒", 5), "5s left");
    // The translation swaps the two placeholders, so they are filled by index and not by position:
    // 7 goes first, padded by D2 to 07. Doubled braces come out as single ones.
    EXPECT_EQ(Loc::Format("第{0}关{1}", "Mars", 7), "Level 07 of Mars ({x})");
    EXPECT_EQ(Loc::Format("未译{0}和{2}", 1.5), "未译1.5和{2}");  // a missing argument stays as written
    SetLanguage("zh-CN");
    // The zh-CN files have no entry for this pattern, so the key itself serves as the pattern and
    // is still filled.
    EXPECT_EQ(Loc::Format("剩余{0}秒", 5), "剩余5秒");
}

// ------------------------------------------------------------------ singleton base

namespace {
class TestSingleton : public ComponentSingleton<TestSingleton> {
    ENGINE_COMPONENT(TestSingleton)
};
}  // namespace

TEST(ComponentSingleton, OneInstanceThatSurvivesAndIsNeverRemade) {
    TestEngine te;
    TestSingleton* a = TestSingleton::GetMe();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TestSingleton::GetMe(), a);
    EXPECT_EQ(a->node()->name, "TestSingleton");
    EXPECT_TRUE(a->node()->dontDestroyOnLoad());
    // Replaces the scene, which would normally take its nodes along; the step lets the change take
    // effect.
    te->scenes().NewEmptyScene("Other");
    te.Step();
    EXPECT_EQ(TestSingleton::GetMe(), a);

    te->Destroy(a->node());
    te.Step();
    // Asking again after the destruction gives null within the same engine. A caller that runs
    // late, during shutdown for example, does not bring the node back.
    EXPECT_EQ(TestSingleton::GetMe(), nullptr);
    EXPECT_EQ(te->FindNode("TestSingleton"), nullptr);
}

TEST(ComponentSingleton, ANewEngineStartsWithoutTheOldInstance) {
    {
        TestEngine first;
        ASSERT_TRUE(TestSingleton::GetMe());
    }  // destroyed with its engine
    // The refusal to make another instance does not outlast the engine, so a second engine in the
    // same process gets its own.
    TestEngine second;
    EXPECT_NE(TestSingleton::GetMe(), nullptr);
}
