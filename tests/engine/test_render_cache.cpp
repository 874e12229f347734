// What the renderer keeps between frames: the warm-start list of first-frame pictures and glyphs, the
// picture cache across scene changes, and the glyph atlas shared by every font size.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/StartUp.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestEngine;

namespace {

// Fills a 100 x 100 picture with a single colour, so one pixel read back from the screen tells
// which picture was drawn there. The ASSERT macros need a function that returns void, and a
// failure leaves just this helper: the caller carries on without the file.
void WritePng(const std::filesystem::path& file, Color32 c) {
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);
}

// A camera showing 100 px per unit, world (0, 0) at pixel (270, 480), and sprites at x = -1 and 1.
std::string SceneJson(const std::string& name, const std::string& left, const std::string& right) {
    // The name and picture go into the JSON unescaped, so a quote or backslash in either would
    // break the scene file. std::to_string gives -1.000000 for -1, which is still a JSON number.
    auto sprite = [](const char* node, float x, const std::string& pic) {
        return std::string(R"({"name": ")") + node + R"(", "position": [)" + std::to_string(x) +
               R"(, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": ")" + pic + R"("}]})";
    };
    // orthographicSize is half the visible height: 2 * 4.8 = 9.6 units over 960 px makes 100 px
    // per unit. The sprites at x = -1 and 1 are therefore centred on pixels 170 and 370 of row
    // 480, where the tests read their colours.
    return R"({"name": ")" + name + R"(", "nodes": [
        {"name": "Cam", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 4.8, "backgroundColor": "#000000"}]}, )" +
           sprite("L", -1, left) + ", " + sprite("R", 1, right) + "]}";
}

// A set, so comparing two lists ignores the order of lines and cannot see a doubled one. A file
// that does not open gives an empty set, not an error.
std::set<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::set<std::string> out;
    for (std::string l; std::getline(in, l);) out.insert(l);
    return out;
}

class RenderCacheTest : public ::testing::Test {
protected:
    // Both scenes draw blue on the right but differ on the left. That gives the scene-change test
    // one picture to keep (blue) and one to drop (red).
    void SetUp() override {
        WritePng(assets.path() / "Images/t/red.png", {255, 0, 0, 255});
        WritePng(assets.path() / "Images/t/blue.png", {0, 0, 255, 255});
        WritePng(assets.path() / "Images/t/green.png", {0, 255, 0, 255});
        assets.Write("Scenes/A.json", SceneJson("A", "Images/t/red", "Images/t/blue"));
        assets.Write("Scenes/B.json", SceneJson("B", "Images/t/green", "Images/t/blue"));
    }
    // A start in `scene` with the given warm-start list file; what `look` reads off its first frame.
    template <class F>
    auto Start(const std::string& scene, const std::filesystem::path& list, F look)
        -> decltype(look(std::declval<Renderer&>())) {
        // Each call builds its own engine and destroys it on return, so two calls share nothing in
        // memory through it, and the list file is what carries over. `look` runs while the
        // renderer is alive and must return a value of its own, not a reference or pointer into
        // the renderer.
        TestEngine te(assets.path().string());
        RendererOptions o;
        o.headless = true;
        o.warmStartFile = list.string();
        Renderer* r = CreateRenderer(te.engine(), o);
        // ASSERT cannot be used in a function that returns a value, hence the EXPECT followed by
        // an early return. The `{}` requires that whatever `look` returns can be
        // default-constructed.
        EXPECT_NE(r, nullptr);
        if (!r) return {};
        EXPECT_TRUE(te->scenes().LoadSceneNow(scene));
        // One step and no more: the list is checked against what the first frame drew.
        te.Step(1, 0.125f);
        return look(*r);
    }
    // Scene A's colours at both sprites.
    std::pair<Color32, Color32> StartA(const std::filesystem::path& list) {
        return Start("A", list,
                     [](Renderer& r) { return std::make_pair(r.ReadPixel(170, 480), r.ReadPixel(370, 480)); });
    }
    // The list files go in `data`, apart from the assets, so a list is not itself found among the
    // pictures. Both folders are new for each test, which is why the first start in a test finds
    // no list.
    TempDir assets, data;
};

// The first start has no list and sets the reference colours. Every later start must match it
// whatever the list says, and must leave the list naming exactly the two pictures scene A draws.
TEST_F(RenderCacheTest, WarmStartListNamesTheFirstFramesPicturesAndABadOneCostsNothing) {
    const auto list = data.path() / "warm-A.txt";
    const std::set<std::string> both = {"Images/t/red", "Images/t/blue"};
    const auto cold = StartA(list);
    EXPECT_EQ(cold.first, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(cold.second, (Color32{0, 0, 255, 255}));
    EXPECT_EQ(Lines(list), both);
    struct Case {
        const char* name;
        std::string text;  // the list before the start; none: as the last start wrote it
    };
    // The second case mixes a path climbing out of the assets, an absolute path, a file that does
    // not exist, a repeat, bytes that are not UTF-8, a 5000-character line and backslashes. An
    // empty text means "leave the file alone", so an empty list is stood for by blank lines.
    const Case cases[] = {
        {"as written", {}},
        {"outside the assets, missing, doubled, binary",
         "../../etc/passwd\n/etc/hosts\nImages/t/missing\nImages/t/blue\nImages/t/blue\n\xff\xfe\x01\n" +
             std::string(5000, 'a') + "\nImages\\t\\red\n"},
        {"a picture the first frame does not draw", "Images/t/green\n"},
        {"blank lines", "\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the start reads it. Binary mode keeps the bytes exactly as given.
        if (!c.text.empty()) std::ofstream(list, std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(StartA(list), cold);
        EXPECT_EQ(Lines(list), both);  // rewritten to what the frame drew
    }
}

// Each case seeds the list with green, which scene A does not draw. A start that leaves the list
// alone then shows as green, and one that rewrites it as red and blue; the picture on screen must
// be the same either way.
TEST_F(RenderCacheTest, PlainStartLeavesTheWarmStartListAlone) {
    const auto list = data.path() / "warm-A.txt";
    struct Case {
        const char* name;
        bool option;
        const char* env;  // STRATOSTACK_PLAIN_START, or unset
        bool plain;
    };
    const Case cases[] = {
        {"the option", true, nullptr, true},
        {"the environment", false, "1", true},
        {"the environment saying no", false, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(list, std::ios::binary | std::ios::trunc) << "Images/t/green\n";
        StartUp::Configure({.plain = c.option});
        if (c.env) setenv("STRATOSTACK_PLAIN_START", c.env, 1);
        // Read while the option and the variable are still in place, since both are undone before
        // the checks below.
        const bool on = StartUp::ShortcutsOn();
        const auto drawn = StartA(list);
        // The option and the environment variable outlive the engine, so both are put back here,
        // or the next case and later tests would start with them.
        StartUp::Configure({});
        unsetenv("STRATOSTACK_PLAIN_START");
        EXPECT_EQ(on, !c.plain);
        EXPECT_EQ(drawn.first, (Color32{255, 0, 0, 255}));
        EXPECT_EQ(drawn.second, (Color32{0, 0, 255, 255}));
        const std::set<std::string> untouched = {"Images/t/green"}, drew = {"Images/t/red", "Images/t/blue"};
        EXPECT_EQ(Lines(list), c.plain ? untouched : drew);
    }
}

TEST_F(RenderCacheTest, PicturesTheNewSceneDoesNotUseLeaveTheCacheAfterItsFirstFrame) {
    TestEngine te(assets.path().string());
    Renderer* r = te.AddHeadlessRenderer();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(te->scenes().LoadSceneNow("A"));
    te.Step(1, 0.125f);
    // The shared pointers LoadTexture returns die at the end of this statement. With just weak
    // pointers left in the test, a picture that has not expired is being held by the engine side,
    // which is what the checks measure.
    std::weak_ptr<Texture> red = r->LoadTexture("Images/t/red"), blue = r->LoadTexture("Images/t/blue");
    ASSERT_FALSE(red.expired());
    ASSERT_TRUE(te->scenes().LoadSceneNow("B"));
    te.Step(1, 0.125f);
    EXPECT_TRUE(red.expired()) << "scene A's own picture is still cached";
    // An ASSERT, because lock() on an expired pointer gives null and the comparison below would
    // then say nothing about reuse. A reload would be a different object, so equal pointers mean
    // the cached one was kept.
    ASSERT_FALSE(blue.expired());
    EXPECT_EQ(r->LoadTexture("Images/t/blue"), blue.lock()) << "the shared picture was loaded again";
    EXPECT_EQ(r->ReadPixel(170, 480), (Color32{0, 255, 0, 255}));
    // A picture asked for again after it left comes back from its file.
    EXPECT_NE(r->LoadTexture("Images/t/red"), nullptr);
}

// A non-empty STRATOSTACK_FONT counts as a font without a look at whether the file exists;
// otherwise the default path must be there.
bool HaveFont() {
    const char* env = std::getenv("STRATOSTACK_FONT");
    return (env && *env) || std::filesystem::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
}

// The screen as text, a pixel's colour per character group: two starts that draw alike compare equal.
std::string Screen(Renderer& r) {
    // Every third pixel each way gives 180 x 320 samples of three bytes, alpha left out. Black
    // becomes three zero bytes, so on a black background any non-zero byte proves that something
    // was drawn.
    std::string out;
    for (int y = 0; y < 960; y += 3)
        for (int x = 0; x < 540; x += 3) {
            const Color32 c = r.ReadPixel(x, y);
            out += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
        }
    return out;
}

TEST_F(RenderCacheTest, WarmStartListAlsoReadiesTheFirstFramesGlyphsAndOddGlyphLinesCostNothing) {
    if (!HaveFont()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    assets.Write("Scenes/T.json", R"({"name": "T", "nodes": [
        {"name": "Cam", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 4.8, "backgroundColor": "#000000"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Title", "components": [{"type": "RectTransform", "sizeDelta": [500, 120]},
                                           {"type": "Label", "text": "高塔 Tower", "fontSize": 60}]},
          {"name": "Small", "components": [{"type": "RectTransform", "sizeDelta": [500, 40], "anchoredPosition": [0, -200]},
                                           {"type": "Label", "text": "叠 12 m", "fontSize": 24}]}]}]})");
    const auto list = data.path() / "warm-T.txt";
    auto start = [&] { return Start("T", list, Screen); };
    auto glyphLines = [&] {
        // The prefix includes the space, so picture names and a bare "#glyphs" are left out.
        std::set<std::string> out;
        for (const auto& l : Lines(list))
            if (l.rfind("#glyphs ", 0) == 0) out.insert(l);
        return out;
    };
    const std::string cold = start();
    ASSERT_NE(cold.find_first_not_of('\0'), std::string::npos) << "nothing was drawn";
    const auto written = glyphLines();
    // Both sizes, each with its glyphs: 高 is 9ad8, 叠 is 53e0.
    ASSERT_EQ(written.size(), 2u);
    // The leading space makes the search match the start of a code point, not the tail of a longer
    // one.
    EXPECT_NE(std::find_if(written.begin(), written.end(),
                           [](const std::string& l) { return l.find(" 9ad8") != std::string::npos; }),
              written.end());
    EXPECT_NE(std::find_if(written.begin(), written.end(),
                           [](const std::string& l) { return l.find(" 53e0") != std::string::npos; }),
              written.end());
    struct Case {
        const char* name;
        std::string text;  // the list before the start; none: as the last start wrote it
    };
    // One line of 12 + 3000 * 5 = 15012 characters, at size 30, which neither label uses.
    std::string many = "#glyphs 30 0";
    for (int i = 0; i < 3000; ++i) many += " 4e00";
    // Code points are hexadecimal: 110000 is one past the last in Unicode, 10ffff. The fourth line
    // puts a usable 41 behind unusable entries.
    const Case cases[] = {
        {"as written", {}},
        {"sizes, weights and code points out of range, and junk",
         "#glyphs 999 0 41\n#glyphs 0 0 41\n#glyphs 20 2 41\n#glyphs 20 0 zz 110000 1234567 -41 41\n#glyphs\n"
         "#glyphs 60\n#glyphs 60 1 \xff\xfe\n"},
        {"glyphs the frame does not draw, thousands of them", many + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) std::ofstream(list, std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(start(), cold) << "the warm start drew the text differently";
        EXPECT_EQ(glyphLines(), written);  // rewritten to what the frame drew
    }
}

TEST(GlyphAtlas, EveryFontSizeSharesThePages) {
    if (!HaveFont()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    TestEngine te;
    Renderer* r = te.AddHeadlessRenderer();
    ASSERT_NE(r, nullptr);
    // Forty sizes of a short label (a best-fit label or a scaled canvas asks for many): one page
    // each would hold 160 MiB of mostly empty atlas.
    std::set<const Texture*> pages;
    // Six vertices make one quad. The label has seven characters, two of them spaces that draw
    // nothing, so each size must give five quads. This count also keeps the page check honest:
    // with no text laid out, zero pages would pass it.
    size_t quads = 0;
    for (int size = 12; size < 52; ++size) {
        TextStyle st;
        st.size = size;
        for (const auto& run : r->LayoutText("高度 12 m", st, 0, 0).runs) {
            pages.insert(run.texture);
            quads += run.vertices.size() / 6;
        }
    }
    EXPECT_EQ(quads, 40u * 5);
    EXPECT_LE(pages.size(), 2u);  // shelves of one glyph height waste some room, not a page per size
}

}  // namespace
