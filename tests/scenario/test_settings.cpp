// The settings popup and the in-game menu on the real scenes: gift codes, the language switch
// with the unit conversion and re-translation, the save points; the fixed-text and gradient
// components.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/common/Localization.h"
#include "game/common/Utils.h"
#include "game/config/DataMgr.h"
#include "game/host/MusicMgr.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"
#include "game/ui/GoldView.h"
#include "game/ui/HelpView.h"
#include "game/ui/LoginView.h"
#include "game/ui/MainView.h"
#include "game/ui/MessageBox.h"
#include "game/ui/Rotate.h"
#include "game/ui/Settings2View.h"
#include "game/ui/SettingsView.h"
#include "game/ui/TextGradient.h"
#include "game/ui/Translate.h"
#include "game/ui/UiMgr.h"
#include "tests/support/GameFixture.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// Runs the settings tests from a Chinese start and offers ways to find and press what is on
// screen.
class SettingsTest : public ::testing::Test {
protected:
    // The language override is in place before the fixture is built, so everything that starts
    // with it already sees Chinese.
    void SetUp() override {
        engine::Platform::SetLanguageOverride("zh-CN");
        f = std::make_unique<testing_support::GameFixture>();
    }
    // The fixture is torn down while the override still holds. The override is static and outlives
    // the fixture, so it is put back here to keep it out of the next test.
    void TearDown() override {
        f.reset();
        engine::Platform::SetLanguageOverride("");
    }
    // Asked for anew at each call, because loading a scene replaces the root and a kept pointer
    // would dangle.
    engine::Node* Root() { return f->engine().scenes().active()->root(); }
    // Returns the first match in walking order, or null. The walk has no early exit, so the check
    // on out keeps later matches from replacing the first. Nodes already marked for destruction
    // are passed over, so a popup that was just closed does not count as open.
    template <class T>
    T* Find() {
        T* out = nullptr;
        Root()->Walk([&](engine::Node* n) {
            if (!out && !n->isDestroying()) out = n->GetComponent<T>();
        });
        return out;
    }
    void OpenTitle() {
        ASSERT_TRUE(f->Load("Login"));
        f->Step();
    }
    // The step gives the popup a frame before the test works its controls.
    SettingsView* OpenSettings() {
        auto* v = UiMgr::BuildView<SettingsView>();
        f->Step();
        return v;
    }
    // Follows the path from the popup's own root, so a renamed or moved control fails with its
    // path in the message.
    static void Press(engine::Node* root, const char* path) {
        engine::Node* n = root->Find(path);
        ASSERT_NE(n, nullptr) << path;
        n->GetComponent<engine::Button>()->Click();
    }
    // Texts queued as tips by `act`.
    std::vector<std::string> TipsOf(const std::function<void()>& act) {
        // Only entries beyond the old size are returned. The min covers an act that shortens the
        // queue: from 3 tips down to 1, the start is clipped to the end and the result is empty,
        // not an invalid range.
        size_t before = UiMgr::Instance->Tips.size();
        act();
        auto& t = UiMgr::Instance->Tips;
        return {t.begin() + static_cast<long>(std::min(before, t.size())), t.end()};
    }
    fs::path SaveFile() const { return fs::path(Utils::RootPath()) / "Save.save"; }

    // Held by pointer so that SetUp and TearDown decide when it is built and destroyed relative to
    // the language override.
    std::unique_ptr<testing_support::GameFixture> f;
};

TEST_F(SettingsTest, GiftCodesGrantGoldOncePerSavedGame) {
    OpenTitle();
    // Amounts come from the configuration, so the test keeps working when the value of a code
    // changes.
    auto gold = [](const char* code) { return DataMgr::GetCodeData(code)->gold; };
    const std::string ok = Loc::Get("兑换成功"), used = Loc::Get("兑换码已使用"), bad = Loc::Get("兑换码无效");
    auto coins = [](int g) { return Loc::Get("金币") + "+" + std::to_string(g); };
    // The rows run in order against one popup and one save, so gold is a running total: refused
    // codes repeat the amount before them and the second valid code adds to it. Codes match
    // exactly, including letter case and trailing spaces.
    struct Case {
        const char* what;
        std::string code;
        std::vector<std::string> tips;
        int gold;  // gold held afterwards
    } cases[] = {
        {"a code", "WELCOME", {ok, coins(gold("WELCOME"))}, gold("WELCOME")},
        {"the same code again", "WELCOME", {used}, gold("WELCOME")},
        {"a trailing space", "WELCOME ", {bad}, gold("WELCOME")},
        {"other letter case", "welcome", {bad}, gold("WELCOME")},
        {"nothing typed", "", {bad}, gold("WELCOME")},
        {"a second code", "STACK2027", {ok, coins(gold("STACK2027"))}, gold("WELCOME") + gold("STACK2027")},
    };
    SettingsView* view = OpenSettings();
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->inputText->SetText(c.code);
        EXPECT_EQ(TipsOf([&] { Press(view->node(), "Panel/Gift/Redeem"); }), c.tips);
        EXPECT_EQ(DataMgr::GameData->gold, c.gold);
        EXPECT_EQ(Find<GoldView>()->text->text, std::to_string(c.gold)) << "the title's gold label";
        EXPECT_EQ(view->inputText->text(), c.code) << "the field keeps its text";
    }
    // Only accepted codes are recorded, once each and in the order they were redeemed.
    EXPECT_EQ(*DataMgr::GameData->codes, (std::vector<std::string>{"WELCOME", "STACK2027"}));

    // The list is in the save: after the title reloads the file the code is still used.
    OpenTitle();
    // The earlier popup belonged to the scene that was just replaced, so a new one is needed.
    view = OpenSettings();
    view->inputText->SetText("WELCOME");
    EXPECT_EQ(TipsOf([&] { view->OnExchange(); }), std::vector<std::string>{used});
    EXPECT_EQ(DataMgr::GameData->gold, gold("WELCOME") + gold("STACK2027"));
}

TEST_F(SettingsTest, LanguageSwitchRetranslatesTheTitle) {
    OpenTitle();
    // Collected once and used to the end, which works because the title is not reloaded during
    // this test.
    std::vector<TranslateText*> texts;
    Root()->GetComponentsInChildren<TranslateText>(texts);
    // Without enough texts the check below would pass with nothing compared.
    ASSERT_GT(texts.size(), 8u);
    // True only if every collected text shows the given language, so a half-translated screen
    // fails for both values.
    auto shown = [&](bool zh) {
        for (TranslateText* t : texts)
            if (t->node()->GetComponent<engine::Label>()->text != (zh ? t->中文 : t->English)) return false;
        return true;
    };
    ASSERT_TRUE(shown(true));

    SettingsView* view = OpenSettings();
    EXPECT_EQ(view->text->text, Loc::Get("zh-CN"));
    Press(view->node(), "Panel/Language/Right");
    EXPECT_EQ(DataMgr::GameData->settings.language, "en-US");
    EXPECT_EQ(view->text->text, "English") << "named in the language active until the click";
    EXPECT_EQ(Loc::Language(), "en-US");
    EXPECT_TRUE(shown(true)) << "shown texts wait for the popup to close";
    Press(view->node(), "Panel/Close");
    EXPECT_TRUE(shown(false));
    // Loc::Get answers in the active language. The English name for Chinese is saved now, because
    // after the switch back the same call gives a different text.
    const std::string chineseInEnglish = Loc::Get("zh-CN");
    f->Step();
    EXPECT_EQ(Find<SettingsView>(), nullptr);

    view = OpenSettings();
    EXPECT_EQ(view->text->text, "English");
    Press(view->node(), "Panel/Language/Left");
    EXPECT_EQ(view->text->text, chineseInEnglish) << "looked up in English";
    // Shows that the label was filled before the language changed: by now the same lookup runs in
    // Chinese and gives another name.
    EXPECT_NE(view->text->text, Loc::Get("zh-CN"));
    Press(view->node(), "Panel/Close");
    EXPECT_TRUE(shown(true));
}

TEST_F(SettingsTest, LanguageSwitchConvertsTheRun) {
    GameMgr* m = f->StartMain();
    ASSERT_NE(m, nullptr);
    if (auto* help = Find<HelpView>()) help->Close();  // the first run's help holds the pause too
    f->Step();
    // A target whose two units differ by a factor, half-way to it.
    std::shared_ptr<const TargetData> t;
    // Takes the first target with a factor of at least 10, so a converted height cannot be
    // mistaken for an unconverted one. A positive Num1 keeps the height from being zero, which
    // would look the same in both units.
    for (auto& cand : DataMgr::Targets)
        if (cand->Tran0 >= 10 && cand->Num1 > 0) {
            t = cand;
            break;
        }
    ASSERT_TRUE(t);
    m->curTarget = t;
    // A reference to the live run, so the conversion shows through it; the copy below keeps the
    // values from before.
    PlayerData& p = DataMgr::GameData->player;
    p.curHeightUnit = t->Unit1;
    p.curHeight = t->Num1 * 50;
    p.size = 2.0f;
    const PlayerData before = p;

    // Two clicks go round to the starting language and must leave the run as it was; the single
    // click then ends in English. The checks after the loop expect exactly one division by Tran0.
    for (int clicks : {2, 1}) {
        SCOPED_TRACE(std::to_string(clicks) + " click(s)");
        m->mainView->OnSetting();
        auto* menu = Find<Settings2View>();
        ASSERT_NE(menu, nullptr);
        menu->button2->Click();
        // By the time of the checks the menu must be gone and the settings popup open in its
        // place.
        f->Step(2);
        EXPECT_EQ(Find<Settings2View>(), nullptr);
        auto* view = Find<SettingsView>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(m->isPause) << "the settings popup takes back the pause the menu's close released";
        for (int i = 0; i < clicks; ++i) Press(view->node(), "Panel/Language/Left");
        Press(view->node(), "Panel/Close");
        f->Step();
        EXPECT_FALSE(m->isPause);
    }
    // Two clicks left the run alone; the last click converted it.
    EXPECT_EQ(DataMgr::GameData->settings.language, "en-US");
    // The run was set up in Unit1, the unit that goes with Chinese, and must end in Unit.
    EXPECT_EQ(p.curHeightUnit, t->Unit);
    // Both heights are divided as doubles, and a difference of 1 is allowed for rounding the
    // height. The size has to match as a float: with a factor of 10, 2.0 would become 0.2.
    EXPECT_NEAR(static_cast<double>(p.curHeight), static_cast<double>(before.curHeight) / t->Tran0, 1.0);
    EXPECT_FLOAT_EQ(p.size, before.size / t->Tran0);
    EXPECT_EQ(m->targetName->text, Loc::Get(t->Des_name));
    // Des_name is the untranslated key, so a label still showing it was never translated.
    EXPECT_NE(m->targetName->text, t->Des_name);
}

TEST_F(SettingsTest, InGameMenu) {
    GameMgr* m = f->StartMain();
    ASSERT_NE(m, nullptr);
    f->Step(60);
    if (auto* help = Find<HelpView>()) help->Close();  // the first run's help holds the pause too
    f->Step();
    m->mainView->OnSetting();
    auto* menu = Find<Settings2View>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(m->isPause);

    // Refusing to give up keeps the menu and the run.
    menu->button3->Click();
    // The box opens within the click, so it can be found without a step.
    auto* box = Find<MessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text->text, Loc::Get("是否放弃本轮游戏？"));
    box->cancel->Click();
    f->Step();
    EXPECT_EQ(Find<MessageBox>(), nullptr);
    // Compares pointers: the very same menu must still be there, not a new one opened after the
    // box closed.
    EXPECT_EQ(Find<Settings2View>(), menu);
    EXPECT_EQ(GameMgr::Instance, m);

    menu->button1->Click();
    f->Step();
    EXPECT_EQ(Find<Settings2View>(), nullptr);
    EXPECT_FALSE(m->isPause);

    // Giving up records the tower, saves, closes the menu and opens the result screen.
    fs::remove(SaveFile());
    m->mainView->OnSetting();
    menu = Find<Settings2View>();
    menu->button3->Click();
    Find<MessageBox>()->enter->Click();
    // Checked before any step: the save is already on disk and the result screen already exists
    // when the click returns, while the menu goes only with the next frame.
    EXPECT_TRUE(fs::exists(SaveFile()));
    EXPECT_TRUE(UiMgr::Instance->node()->FindChild("ResultView"));
    f->Step();
    EXPECT_EQ(Find<Settings2View>(), nullptr);
    // The live data is dropped first, so what follows can only have come from the file.
    DataMgr::GameData.reset();
    DataMgr::Load();
    // Both scene and cubes may be absent, so they are tested in this order before the tower
    // entries are read.
    ASSERT_TRUE(DataMgr::GameData->scene && DataMgr::GameData->scene->cubes);
    EXPECT_FALSE(DataMgr::GameData->scene->cubes->components.empty());
}

TEST_F(SettingsTest, OnlyTheSavePointsWriteTheFile) {
    OpenTitle();
    // Filled by the first row and used by the later ones. The lambdas capture it by reference, so
    // they see the popup even though it is still null when the table is built, and the rows cannot
    // be reordered freely.
    SettingsView* view = nullptr;
    struct Case {
        const char* what;
        std::function<void()> act;
        bool writes;
    } cases[] = {
        {"opening the popup", [&] { view = OpenSettings(); }, false},
        {"moving the music slider", [&] { view->music->SetValue(0.2f); }, false},
        {"moving the sound slider", [&] { view->sound->SetValue(0.9f); }, false},
        {"switching the language", [&] { view->left->Click(); }, false},
        {"a refused code", [&] { view->inputText->SetText("NOPE"), view->OnExchange(); }, false},
        {"a redeemed code", [&] { view->inputText->SetText("WELCOME"), view->OnExchange(); }, true},
        {"closing the popup", [&] { Press(view->node(), "Panel/Close"); }, true},
        {"the title advert", [&] { Find<LoginView>()->AdCallback(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Deleted before each act, so an existing file proves that this act wrote it and not an
        // earlier one.
        fs::remove(SaveFile());
        c.act();
        // The frame comes before the check, so a write that happened one frame late would be
        // noticed too.
        f->Step();
        EXPECT_EQ(fs::exists(SaveFile()), c.writes);
    }
    // The sliders acted at once: the music player's volume and the settings in memory.
    EXPECT_FLOAT_EQ(MusicMgr::GetMe()->audioSource->volume(), 0.2f);
    // Moving the sliders wrote nothing by itself. Their values and the language reached the disk
    // with a later save, which is what reloading shows.
    DataMgr::GameData.reset();
    DataMgr::Load();
    EXPECT_FLOAT_EQ(DataMgr::GameData->settings.music, 0.2f);
    EXPECT_FLOAT_EQ(DataMgr::GameData->settings.sound, 0.9f);
    EXPECT_EQ(DataMgr::GameData->settings.language, "en-US");
}

// ---------------------------------------------------------------- components

TEST_F(SettingsTest, FixedTextsFollowTheLanguageSetting) {
    // An empty scene with hand-made nodes, so no other fixed text takes part.
    f->engine().scenes().NewEmptyScene("T");
    engine::Node* root = f->engine().CreateNode("Root");
    engine::Node* plain = root->AddChild("Plain");
    plain->AddComponent<engine::Label>();
    auto* tt = plain->AddComponent<TranslateText>();
    tt->中文 = "开始", tt->English = "Start";
    engine::Node* rich = root->AddChild("Rich");
    rich->AddComponent<engine::RichLabel>();
    auto* tr = rich->AddComponent<TranslateRichText>();
    tr->中文 = "<b>金币</b>", tr->English = "<b>Gold</b>";
    auto* tc = root->AddComponent<TranslateComponent>();
    tc->中文组件 = root->AddChild("Zh");
    tc->EnglishComponent = root->AddChild("En");

    // Only the exact setting "zh-CN" selects Chinese; each other entry, including "zh-TW", falls
    // to English. The list ends where it began to show that the texts also come back from English.
    for (const char* language : {"zh-CN", "en-US", "", "zh-TW", "zh-CN"}) {
        SCOPED_TRACE(std::string("language \"") + language + "\"");
        // Written straight into the settings without the popup: the components read the setting
        // each time Translate is called.
        DataMgr::GameData->settings.language = language;
        bool zh = std::string(language) == "zh-CN";
        // All three kinds are driven through their common base, the plain label, the rich label
        // and the pair of nodes.
        for (auto* t : std::vector<TranslateBase*>{tt, tr, tc}) t->Translate();
        EXPECT_EQ(plain->GetComponent<engine::Label>()->text, zh ? "开始" : "Start");
        EXPECT_EQ(rich->GetComponent<engine::RichLabel>()->text, zh ? "<b>金币</b>" : "<b>Gold</b>");
        // Exactly one of the two nodes is active for any setting.
        EXPECT_EQ(root->FindChild("Zh")->activeSelf(), zh);
        EXPECT_EQ(root->FindChild("En")->activeSelf(), !zh);
    }
}

TEST_F(SettingsTest, TextGradientColoursEachCharacter) {
    f->engine().scenes().NewEmptyScene("T");
    engine::Node* n = f->engine().CreateNode("Text");
    auto* g = n->AddComponent<TextGradient>();
    // Each channel value is different, alpha included, so swapped or forgotten channels would
    // show.
    const engine::Color32 S{10, 20, 30, 40}, E{200, 210, 220, 230};
    g->startColor = S, g->endColor = E;
    using D = GradientDirection;
    struct Case {
        D direction;
        // A character is two triangles, six vertices on four corners: vertex 3 repeats the corner
        // of 2 and vertex 5 that of 0, so those pairs have equal letters in each row. In the
        // vertical row 0 and 1 are the top corners with the start colour, and 2 and 4 the bottom
        // ones with the end colour.
        const char* corners;  // per vertex of a character: S or E
    } cases[] = {{D::Vertical, "SSEEES"},
                 {D::Horizontal, "SEEESS"},
                 {D::LeftUpToRightDown, "SESSES"},
                 {D::LeftDownToRightUp, "ESEESE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corners);
        g->direction = c.direction;
        // 13 is 2 * 6 + 1. The last vertex must be coloured too, without reading or writing past
        // the end.
        std::vector<engine::Vertex> v(13);  // two characters and a stray vertex
        for (auto& x : v) x.color = {1, 2, 3, 4};
        g->ModifyMesh(v);
        ASSERT_EQ(v.size(), 13u);
        // The pattern restarts with each character: vertex 7 is corner 1 of the second, and the
        // stray vertex 12 counts as corner 0.
        for (size_t i = 0; i < 13; ++i) EXPECT_EQ(v[i].color, c.corners[i % 6] == 'S' ? S : E) << "vertex " << i;
    }
    std::vector<engine::Vertex> none;
    g->ModifyMesh(none);
    EXPECT_TRUE(none.empty());
    // 4 lies outside the four directions used above; such a value throws and yields no arbitrary
    // colours.
    EXPECT_THROW(TextGradient::StartCorners(static_cast<D>(4)), std::out_of_range);

    // Switched off, it leaves the label's own colours.
    g->SetEnabled(false);
    // The white expected below is simply what a new Vertex holds, so it shows that the disabled
    // component wrote nothing.
    std::vector<engine::Vertex> v(6);
    g->ModifyMesh(v);
    EXPECT_EQ(v[0].color, (engine::Color32{255, 255, 255, 255}));
}

TEST_F(SettingsTest, DefaultGradientOnARealLabelIsWhiteOverBlack) {
    // Added before the scene loads, so the title's label builds real vertices that can be read
    // back without a window.
    auto* r = f->test().AddHeadlessRenderer();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(f->Load("Login"));
    f->Step();
    // The title carries a gradient; give a plain one to a label of its own.
    engine::Node* title = Root()->Find("Canvas/UiMgr/Login/Title");
    ASSERT_NE(title, nullptr);
    auto* g = title->GetComponent<TextGradient>();
    g->startColor = {255, 255, 255, 255}, g->endColor = {0, 0, 0, 255}, g->direction = GradientDirection::Vertical;
    // The mesh already exists with the old colours. Without this mark the next step would have no
    // reason to build it again.
    g->SetVerticesDirty();
    f->Step();
    const auto& v = title->GetComponent<engine::Label>()->meshVertices();
    ASSERT_EQ(v.size(), 4u * 6u) << "four characters";
    for (size_t i = 0; i < v.size(); i += 6) {
        // The first vertex of each character is a top corner and serves as the reference for the
        // other five.
        float top = v[i].position.y;
        for (size_t k = 0; k < 6; ++k) {
            // The y axis points down, so bottom vertices have larger values. Half a unit of
            // tolerance absorbs rounding along the top edge.
            bool isTop = v[i + k].position.y <= top + 0.5f;
            const engine::Color32 want = isTop ? engine::Color32{255, 255, 255, 255} : engine::Color32{0, 0, 0, 255};
            EXPECT_EQ(v[i + k].color, want) << "character " << i / 6 << " vertex " << k;
        }
    }
}

TEST_F(SettingsTest, RotateSpinsAboutTheVerticalAxis) {
    f->engine().scenes().NewEmptyScene("T");
    engine::Node* n = f->engine().CreateNode("Coin");
    n->SetLocalEulerAngles({10, 30, 0});
    n->AddComponent<Rotate>();
    // A frame of zero length gets the component started without turning the node.
    f->Step(1, 0.0f);
    // Four frames of 0.25 make one second. The angle goes from 30 to 130, so the speed is 100
    // degrees per second, and x and z must stay as they were.
    f->Step(4, 0.25f);
    engine::Vec3 e = n->localEulerAngles();
    EXPECT_FLOAT_EQ(e.x, 10);
    EXPECT_FLOAT_EQ(e.y, 130);
    EXPECT_FLOAT_EQ(e.z, 0);
}

}  // namespace
