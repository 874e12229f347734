/*
 * Runs the engine headless with small JSON scenes and prefabs written to a temporary folder, then
 * compares what comes out with values worked out by hand. The sprite, blending, screenshot and
 * particle burst tests load a scene through the fixture's Start, which draws one frame, and then
 * read pixels or component state. The text tests lay out strings with the same renderer and
 * inspect the vertices. The animator and seeded particle tests build their engine themselves and
 * need no renderer. Time moves on only through Step, in steps of 0.125 s, a binary fraction, so
 * the summed times are exact.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestEngine;

namespace {

// kBg has to match the backgroundColor in kCamera, since probes beside a sprite expect it.
constexpr Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255}, kBg{0, 0, 0, 255};

// A 100×100 PNG (one world unit at 100 px per unit) coloured by fn(x, y).
void WritePng(const std::filesystem::path& file, const std::function<Color32(int, int)>& fn) {
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    // ASSERT_ macros return from the function they stand in, so this helper must return void; a
    // failure here ends WritePng but not its caller.
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            Color32 c = fn(x, y);
            // pitch is the row length in bytes and may include padding, so the row step is pitch /
            // 4 pixels of 32 bits rather than the width.
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
        }
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);
}

// Alpha is left out of the comparison. The channels are unsigned bytes but are promoted to int
// before the subtraction, so a difference may go negative and abs still gives the distance.
bool Near(Color32 a, Color32 b, int tol = 4) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string Str(Color32 c) { return fmt::format("({},{},{})", c.r, c.g, c.b); }

// The camera shows 9.6 units over 960 px: 100 px per unit, world (0, 0) at pixel (270, 480).
const char* kCamera =
    R"({"name": "Cam", "position": [0, 0, -10],
        "components": [{"type": "Camera", "orthographicSize": 4.8, "backgroundColor": "#000000"}]})";

// Fixture shared by all the tests here. A test gets its own folder and pictures, and at most one
// engine is alive at a time; r and any Node or component pointer belong to the current engine and
// are stale once te is replaced.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Left half red, right half blue: flips and turns show.
        WritePng(assets.path() / "Images/t/halves.png", [](int x, int) { return x < 50 ? kRed : kBlue; });
        WritePng(assets.path() / "Images/t/white.png", [](int, int) { return kWhite; });
    }
    // A scene of the camera and the given nodes, one frame drawn.
    void Start(const std::string& nodes, bool withRenderer = true) {
        // The old engine goes before its scene file is overwritten and the next engine is made, so
        // a test can call Start in a loop, once per case.
        te.reset();
        // The separator is added only when there are nodes: an empty string must leave just the
        // camera in the array, without a trailing comma.
        assets.Write("Scenes/T.json",
                     std::string(R"({"name": "T", "nodes": [)") + kCamera + (nodes.empty() ? "" : ", ") + nodes + "]}");
        te = std::make_unique<TestEngine>(assets.path().string());
        // The renderer is added before the scene loads. Without it r is null, so Px must not be
        // called after Start(..., false).
        r = withRenderer ? te->AddHeadlessRenderer() : nullptr;
        ASSERT_TRUE(te->engine().scenes().LoadSceneNow("T"));
        te->Step(1, 0.125f);
    }
    // Looks the node up afresh on each call and gives null once it is gone, which the particle
    // burst test relies on.
    Node* N(const std::string& name) { return te->engine().FindNode(name); }
    Color32 Px(int x, int y) { return r->ReadPixel(x, y); }

    // Members are destroyed in reverse order, so the engine in te goes before the folder it reads
    // from.
    TempDir assets;
    std::unique_ptr<TestEngine> te;
    Renderer* r = nullptr;
};

// A pixel and the colour expected there. Pixel y runs down while world y runs up: world (x, y) is
// at pixel (270 + 100x, 480 - 100y), so (1, 2) is at (370, 280).
struct Probe {
    int x, y;
    Color32 want;
};

// Unscaled, the sprite covers x 320 to 420 and y 230 to 330. A turn of 90 degrees is
// counterclockwise: the red middle at local (-0.25, 0) goes to (0, -0.25), pixel (370, 305). Scale
// (2, 0.5) gives 200 by 50 px, so y ends at 305 and 310 is background. A spin of 60 about y
// narrows it by cos 60 = 0.5 to x 345 to 395. With pivot (0, 0) the lower left corner sits at
// (370, 280), so the sprite covers x 370 to 470 and y 180 to 280.
TEST_F(RenderTest, SpritePixelsFollowTheTransform) {
    struct Case {
        const char* name;
        const char* transform;  // node keys
        const char* extra;      // SpriteRenderer keys
        std::vector<Probe> probes;
    };
    // Sprite centre at world (1, 2) = pixel (370, 280) unless the pivot moves it.
    const std::vector<Case> cases = {
        {"placed",
         R"("position": [1, 2, 0])",
         "",
         {{345, 280, kRed}, {395, 280, kBlue}, {370, 215, kBg}, {425, 280, kBg}}},
        {"flipX", R"("position": [1, 2, 0])", R"(, "flipX": true)", {{345, 280, kBlue}, {395, 280, kRed}}},
        {"negative x scale",
         R"("position": [1, 2, 0], "scale": [-1, 1, 1])",
         "",
         {{345, 280, kBlue}, {395, 280, kRed}}},
        {"turned 90",
         R"("position": [1, 2, 0], "rotation": [0, 0, 90])",
         "",
         {{370, 305, kRed}, {370, 255, kBlue}, {370, 215, kBg}}},
        {"scaled",
         R"("position": [1, 2, 0], "scale": [2, 0.5, 1])",
         "",
         {{295, 280, kRed}, {445, 280, kBlue}, {370, 310, kBg}}},
        {"spun 60 about y",
         R"("position": [1, 2, 0], "rotation": [0, 60, 0])",
         "",
         {{358, 280, kRed}, {382, 280, kBlue}, {335, 280, kBg}, {405, 280, kBg}}},
        {"pivot lower left",
         R"("position": [1, 2, 0])",
         R"(, "pivot": [0, 0])",
         {{395, 230, kRed}, {445, 230, kBlue}, {345, 230, kBg}, {395, 300, kBg}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The transform fragment follows a comma written here, while extra brings its own leading
        // comma or is empty; a new case must keep to this or the JSON breaks.
        Start(std::string(R"({"name": "S", )") + c.transform +
              R"(, "components": [{"type": "SpriteRenderer", "sprite": "Images/t/halves")" + c.extra + "}]}");
        for (const auto& p : c.probes)
            EXPECT_TRUE(Near(Px(p.x, p.y), p.want))
                << "at " << p.x << "," << p.y << " got " << Str(Px(p.x, p.y)) << " want " << Str(p.want);
    }
}

TEST_F(RenderTest, TurnedSpriteBoundsAndPixels) {
    Start(R"({"name": "S", "rotation": [0, 0, 45],
              "components": [{"type": "SpriteRenderer", "sprite": "Images/t/white"}]})");
    // The bounds are an upright box around the turned square. Its half width is half the diagonal
    // of a unit square, 0.5 * sqrt(2) = 0.7071.
    Rect2 b = N("S")->GetComponent<SpriteRenderer>()->bounds();
    EXPECT_NEAR(b.min.x, -0.7071f, 1e-3f);
    EXPECT_NEAR(b.max.y, 0.7071f, 1e-3f);
    // The diamond reaches 70.7 px from the centre along the axes, so 66 is just inside. In the
    // next probe 45 + 45 = 90 is beyond 70.7, though an unturned square with half side 50 would
    // cover it.
    EXPECT_TRUE(Near(Px(270 + 66, 480), kWhite));    // a corner of the diamond lies on the x axis
    EXPECT_TRUE(Near(Px(270 + 45, 480 - 45), kBg));  // where the unturned square's corner was

    // Without a renderer the size still comes from the picture file.
    Start(
        R"({"name": "S", "scale": [2, 3, 1], "components": [{"type": "SpriteRenderer", "sprite": "Images/t/white"}]})",
        false);
    // The picture is 100 px, one unit, on each side, so scale (2, 3) must give a box of 2 by 3
    // units.
    Rect2 nb = N("S")->GetComponent<SpriteRenderer>()->bounds();
    EXPECT_NEAR(nb.max.x - nb.min.x, 2.0f, 1e-4f);
    EXPECT_NEAR(nb.max.y - nb.min.y, 3.0f, 1e-4f);
}

// Four tiles of a block that rests a hair off square, and of one truly turned: no seam of
// background shows between neighbouring tiles.
TEST_F(RenderTest, TilesOfABlockMeetWithoutSeamsWhenTurned) {
    for (float angle : {0.07f, 90.07f, 12.0f}) {
        SCOPED_TRACE(angle);
        // One-unit tiles centred at plus and minus 0.5 share their edges on x = 0 and y = 0. They
        // are children of B, so its rotation turns the whole block about the point where the four
        // meet.
        std::string tiles;
        for (auto [x, y] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}})
            tiles += fmt::format(R"({}{{"name": "T", "position": [{}, {}, 0],
                "components": [{{"type": "SpriteRenderer", "sprite": "Images/t/white"}}]}})",
                                 tiles.empty() ? "" : ", ", x, y);
        // fmt reads doubled braces as literal ones, so only the single pairs take the angle and
        // the tiles.
        Start(fmt::format(R"({{"name": "B", "rotation": [0, 0, {}], "children": [{}]}})", angle, tiles));
        // Along both middle lines of the block, where the tiles meet.
        for (int d = -60; d <= 60; ++d) {
            // White against a black background allows 40 of 255, about 16 percent of background in
            // a pixel; a seam half covered would be off by 127 and fail. ASSERT stops at the first
            // bad pixel instead of reporting a whole line of them.
            ASSERT_TRUE(Near(Px(270 + d, 480), kWhite, 40)) << "at x " << 270 + d << " got " << Str(Px(270 + d, 480));
            ASSERT_TRUE(Near(Px(270, 480 + d), kWhite, 40)) << "at y " << 480 + d << " got " << Str(Px(270, 480 + d));
        }
    }
}

// A picture far bigger than the view (a block grown past all measure) is drawn as the part the
// view shows: SDL's software renderer would otherwise scale it on a surface of its whole size,
// which it cannot make at 10^7 pixels (and makes, gigabytes big, at 10^4).
TEST_F(RenderTest, GiantSpritesDrawOnlyWhatTheViewShows) {
    // At scale 50 the 100 texels are 50 px wide each. The two beside the colour change have their
    // middles at x 295 and 345, so 293 is still pure red, 347 pure blue, and 320, halfway, an even
    // mix of (128, 0, 128). The thin case is a strip about 1 px thick turned 45 degrees; it passes
    // 3000 / sqrt(2), about 2121 units, from the view's centre, while the view's corners are only
    // about 5.5 units away.
    struct Case {
        const char* name;
        const char* node;   // node keys
        const char* extra;  // SpriteRenderer keys
        std::vector<Probe> probes;
    };
    // Centre at world (0.5, 0) = pixel (320, 480); the red half left of it, blue right. Turned
    // 30 degrees, blue lies towards world (0.87, 0.5) from the centre: pixel (+87, -50) a unit away.
    const std::vector<Case> cases = {
        {"10^7 px",
         R"("position": [0.5, 0, 0], "scale": [100000, 100000, 1])",
         "",
         {{310, 480, kRed}, {330, 480, kBlue}, {0, 0, kRed}, {539, 959, kBlue}}},
        {"10^7 px, flipped",
         R"("position": [0.5, 0, 0], "scale": [100000, 100000, 1])",
         R"(, "flipX": true)",
         {{310, 480, kBlue}, {330, 480, kRed}, {0, 959, kBlue}, {539, 0, kRed}}},
        {"10^7 px, turned 30",
         R"("position": [0.5, 0, 0], "rotation": [0, 0, 30], "scale": [100000, 100000, 1])",
         "",
         {{407, 430, kBlue}, {233, 530, kRed}, {493, 380, kBlue}, {147, 580, kRed}}},
        {"5000 px, turned 30",
         R"("position": [0.5, 0, 0], "rotation": [0, 0, 30], "scale": [50, 50, 1])",
         "",
         {{407, 430, kBlue}, {233, 530, kRed}, {493, 380, kBlue}, {147, 580, kRed}}},
        // Texels land where they would: 50 px each, the halves blending between their middles.
        {"5000 px",
         R"("position": [0.5, 0, 0], "scale": [50, 50, 1])",
         "",
         {{293, 480, kRed}, {347, 480, kBlue}, {320, 480, {128, 0, 128, 255}}, {0, 0, kRed}, {539, 959, kBlue}}},
        // A thin giant whose circle takes in the view but which passes beside it.
        {"thin, beside the view",
         R"("position": [0, 3000, 0], "rotation": [0, 0, 45], "scale": [1000000, 0.01, 1])",
         "",
         {{0, 0, kBg}, {270, 480, kBg}, {539, 0, kBg}, {539, 959, kBg}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(std::string(R"({"name": "S", )") + c.node +
              R"(, "components": [{"type": "SpriteRenderer", "sprite": "Images/t/halves")" + c.extra + "}]}");
        for (const auto& p : c.probes)
            EXPECT_TRUE(Near(Px(p.x, p.y), p.want, 8))
                << "at " << p.x << "," << p.y << " got " << Str(Px(p.x, p.y)) << " want " << Str(p.want);
    }
}

// Both sprites are white and centred on the probed pixel, so the tint alone sets the colour.
// Half-transparent red over white keeps red at 255 and halves the others to 127. In the last case
// the first sprite has alpha 0 and adds nothing, so half blue over black gives (0, 0, 128).
TEST_F(RenderTest, AlphaBlendsInSortingOrder) {
    struct Case {
        const char* name;
        const char* first;  // SpriteRenderer keys of the node listed first
        const char* second;
        Color32 want;
    };
    const char* white = R"("sprite": "Images/t/white")";
    const std::vector<Case> cases = {
        {"translucent red above",
         R"("sortingOrder": 0)",
         R"("sortingOrder": 1, "color": [1, 0, 0, 0.5])",
         {255, 127, 127, 255}},
        {"opaque white above", R"("sortingOrder": 1)", R"("sortingOrder": 0, "color": [1, 0, 0, 0.5])", kWhite},
        {"same order: later on top",
         R"("sortingOrder": 2)",
         R"("sortingOrder": 2, "color": [0, 0, 1, 0.5])",
         {127, 127, 255, 255}},
        {"over the background", R"("color": [1, 1, 1, 0])", R"("color": [0, 0, 1, 0.5])", {0, 0, 128, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Here first and second carry no leading comma, since the sprite key always comes before
        // them. A is listed before B, which decides the case with equal sortingOrder.
        Start(std::string(R"({"name": "A", "components": [{"type": "SpriteRenderer", )") + white + ", " + c.first +
              R"(}]}, {"name": "B", "components": [{"type": "SpriteRenderer", )" + white + ", " + c.second + "}]}");
        // The tolerance of 3 takes up the rounding of an alpha of 0.5, which no 8-bit value meets
        // exactly.
        EXPECT_TRUE(Near(Px(270, 480), c.want, 3)) << Str(Px(270, 480)) << " want " << Str(c.want);
    }
}

TEST_F(RenderTest, ScreenshotIsThePngOfTheLastFrame) {
    Start(
        R"({"name": "S", "position": [-1, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Images/t/halves"}]})");
    auto file = te->dataDir() / "shots/last.png";
    ASSERT_TRUE(r->SaveScreenshot(file.string()));
    SDL_Surface* s = IMG_Load(file.string().c_str());
    ASSERT_NE(s, nullptr);
    // The loader picks a pixel format to suit the file; converting to 32-bit ARGB makes the
    // uint32_t indexing below valid.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(argb->w, 540);
    EXPECT_EQ(argb->h, 960);
    Color32 c;
    // The sprite is centred at pixel (170, 480) and covers x 120 to 220, so column 145 in row 480
    // is the middle of its red half.
    SDL_GetRGBA(static_cast<uint32_t*>(argb->pixels)[480 * (argb->pitch / 4) + 145], argb->format, &c.r, &c.g, &c.b,
                &c.a);
    EXPECT_TRUE(Near(c, kRed)) << Str(c);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(s);
}

// ---- text -------------------------------------------------------------------------------

bool FontInstalled() {
    // A non-empty variable is enough by itself; otherwise the font file has to exist at the fixed
    // path. If neither holds, the text tests skip instead of failing.
    const char* env = std::getenv("STRATOSTACK_FONT");
    return (env && *env) || std::filesystem::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
}

// The six vertices, two triangles, of one drawn character. top and bottom rely on vertex 0 being a
// top corner and vertex 2 a bottom one, an order the layout test checks at its end. y grows
// downwards, so bottom is the larger.
struct Quad {
    std::vector<Vertex> v;  // six
    float top() const { return v[0].position.y; }
    float bottom() const { return v[2].position.y; }
};

// Flattens the runs in order and cuts them into groups of six, so tests can count and index drawn
// characters. Spaces yield no quad: "hello world" gives ten.
std::vector<Quad> Quads(const TextMesh& m) {
    std::vector<Quad> out;
    for (const auto& run : m.runs)
        for (size_t i = 0; i + 6 <= run.vertices.size(); i += 6)
            out.push_back({std::vector<Vertex>(run.vertices.begin() + i, run.vertices.begin() + i + 6)});
    return out;
}

// Draws a laid-out text at an offset, the way a label does.
class TextOverlay : public OverlayDrawable {
public:
    TextMesh mesh;
    Vec2 at;
    int overlayOrder() const override { return 0; }
    void DrawOverlay(Renderer& r) override {
        // The run is copied on purpose: adding the offset to the stored mesh would shift the text
        // further with every frame.
        for (auto run : mesh.runs) {
            for (auto& v : run.vertices) v.position += at;
            r.DrawGeometry(run.texture, run.vertices);
        }
    }
};

TEST_F(RenderTest, ChineseTextIsCoveredAndDrawn) {
    if (!FontInstalled()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    Start("");
    for (const char* t : {"高度", "大小", "获得金块+", "兑换码无效", "Height 12 m"}) EXPECT_TRUE(r->FontCovers(t)) << t;
    // U+10FFFD is a private-use code point with no standard character, so a font is not expected
    // to cover it.
    EXPECT_FALSE(r->FontCovers("\U0010FFFD"));

    TextOverlay ov;
    TextStyle st;
    st.size = 40;
    ov.mesh = r->LayoutText("获得金块+", st, 0, 0);
    ov.at = {100, 100};
    ASSERT_EQ(Quads(ov.mesh).size(), 5u);
    // The renderer is handed the address of a local, so RemoveOverlay has to run before ov goes
    // out of scope. Only EXPECTs, which do not return early, stand between the two calls.
    r->AddOverlay(&ov);
    // The frame drawn by Start came before the overlay was added, so another is needed before
    // reading pixels.
    te->Step(1, 0.125f);
    int inked = 0;
    // Counts the pixels in the text's box that differ clearly from the background. The later probe
    // at (90, 90) lies outside the box, which starts at (100, 100), and must stay untouched.
    for (int y = 100; y < 100 + static_cast<int>(ov.mesh.size.y); ++y)
        for (int x = 100; x < 100 + static_cast<int>(ov.mesh.size.x); ++x) inked += Near(Px(x, y), kBg, 40) ? 0 : 1;
    EXPECT_GT(inked, 200);
    EXPECT_TRUE(Near(Px(90, 90), kBg));
    r->RemoveOverlay(&ov);
}

TEST_F(RenderTest, TextLayoutWrapsAlignsAndStyles) {
    if (!FontInstalled()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    Start("");
    TextStyle st;
    st.size = 32;
    // The width of one Chinese character is the unit for the limits below, so they hold for
    // whichever font is installed. A wrap width of 0 means no wrapping.
    const float em = r->LayoutText("高", st, 0, 0).size.x;
    ASSERT_GT(em, 10);

    // CJK breaks between any two characters.
    auto cjk = Quads(r->LayoutText("高度高度高度", st, em * 2.5f, 0));
    // A width of 2.5 characters holds two, so six fall into three rows: 0 and 1, 2 and 3, 4 and 5.
    // Glyphs differ in height, so tops within a row may vary by 0.3 em, while a new row must start
    // at least 0.8 em lower.
    ASSERT_EQ(cjk.size(), 6u);
    EXPECT_NEAR(cjk[0].top(), cjk[1].top(), em * 0.3f);
    EXPECT_GT(cjk[2].top(), cjk[0].top() + em * 0.8f);
    EXPECT_NEAR(cjk[2].top(), cjk[3].top(), em * 0.3f);
    EXPECT_GT(cjk[4].top(), cjk[2].top() + em * 0.8f);

    // Latin breaks at the space, never inside a word.
    const float hello = r->LayoutText("hello", st, 0, 0).size.x;
    auto latin = Quads(r->LayoutText("hello world", st, hello * 1.2f, 0));
    ASSERT_EQ(latin.size(), 10u);
    // Letters differ in height, so the highest top in each word stands for its line. Starting from
    // a huge value lets the first letter replace it.
    float helloTop = 1e9f, worldTop = 1e9f;
    for (int i = 0; i < 5; ++i) helloTop = std::min(helloTop, latin[i].top());
    for (int i = 5; i < 10; ++i) worldTop = std::min(worldTop, latin[i].top());
    EXPECT_GT(worldTop, helloTop + em * 0.8f);
    auto oneLine = Quads(r->LayoutText("hello world", st, 0, 0));
    EXPECT_NEAR(oneLine[0].top(), oneLine[9].top(), em * 0.5f);

    // Centred in a 400 px box.
    auto centred = r->LayoutText("高", st, 400, 0);
    TextStyle cs = st;
    cs.align = TextAlign::Center;
    // Subtracting the left-aligned position cancels the gap between the glyph's box and its drawn
    // edge, leaving only the shift: half of the free width, (400 - em) / 2.
    float shift = Quads(r->LayoutText("高", cs, 400, 0))[0].v[0].position.x - Quads(centred)[0].v[0].position.x;
    EXPECT_NEAR(shift, (400 - em) / 2, 1.0f);

    // Markup: colour, bold and size change the characters, the tags draw nothing.
    TextStyle rs = st;
    rs.rich = true;
    auto rich = Quads(r->LayoutText("<color=#ff0000>高</color><b>度</b><size=64>高</size>", rs, 0, 0));
    ASSERT_EQ(rich.size(), 3u);
    EXPECT_EQ(rich[0].v[0].color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(rich[1].v[0].color, kWhite);
    // Size 64 is twice the base size of 32, so the same character should be about twice as tall;
    // 1.5 leaves room for glyph rounding.
    EXPECT_GT(rich[2].bottom() - rich[2].top(), 1.5f * (rich[0].bottom() - rich[0].top()));
    // Italics are accepted (drawn upright); an unknown tag stays text.
    EXPECT_EQ(Quads(r->LayoutText("<i>x</i>", rs, 0, 0)).size(), 1u);
    EXPECT_EQ(Quads(r->LayoutText("<u>", rs, 0, 0)).size(), 3u);

    // Six vertices a character: top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
    const auto& q = rich[0].v;
    EXPECT_EQ(q[0].position.y, q[1].position.y);
    EXPECT_LT(q[0].position.x, q[1].position.x);
    EXPECT_EQ(q[2].position.x, q[1].position.x);
    EXPECT_GT(q[2].position.y, q[1].position.y);
    EXPECT_EQ(q[3].position, q[2].position);
    EXPECT_EQ(q[4].position.x, q[0].position.x);
    EXPECT_EQ(q[4].position.y, q[2].position.y);
    EXPECT_EQ(q[5].position, q[0].position);
    EXPECT_TRUE(r->LayoutText("", st, 0, 0).runs.empty());
}

// ---- animation --------------------------------------------------------------------------

class EventLog : public Component, public AnimationEventReceiver {
    ENGINE_COMPONENT(EventLog)
public:
    // Names in the order they arrive, so one comparison with a vector checks both order and count.
    std::vector<std::string> got;
    void OnAnimationEvent(const std::string& name) override { got.push_back(name); }
};

// Builds a node with two states. "open" runs once for 0.5 s, taking scale from 0 to 2 and alpha
// from 0 to 1, with an event at 0.375; "blink" loops every 0.25 s with an event at 0.125. The
// tracks use both ways of writing keys, pairs and objects, so both get parsed.
std::string AnimatorNode(const std::string& name, bool enabled) {
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "SpriteRenderer", "sprite": "Images/t/white"},
        {"type": "Animator", "defaultState": "open", "enabled": )" +
           (enabled ? "true" : "false") + R"(,
         "states": [
           {"name": "open", "length": 0.5,
            "tracks": [{"property": "localScale", "keys": [[0, [0, 0]], [0.5, [2, 2]]]},
                       {"property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}],
            "events": [{"time": 0.375, "name": "OnLoading"}]},
           {"name": "blink", "length": 0.25, "loop": true, "events": [{"time": 0.125, "name": "Tick"}]}]}]})";
}

TEST_F(RenderTest, AnimatorStatesTweenAndFireEventsOnTime) {
    // Steps of 0.125 s land exactly on the key and event times.
    te = std::make_unique<TestEngine>(assets.path().string());
    Node* n = nullptr;
    {
        assets.Write("Prefabs/Curtain.json", AnimatorNode("Curtain", true));
        n = te->engine().Instantiate("Prefabs/Curtain");
        ASSERT_NE(n, nullptr);
    }
    auto* anim = n->GetComponent<Animator>();
    // The receiver joins after the prefab is made but before the first step, so no event can pass
    // unseen.
    auto* log = n->AddComponent<EventLog>();
    int callbacks = 0;
    anim->onEvent = [&](const std::string&) { ++callbacks; };
    // Known before the first frame: a curtain reads its lifetime when it first becomes active.
    EXPECT_EQ(anim->currentStateName(), "open");
    EXPECT_FLOAT_EQ(anim->currentStateLength(), 0.5f);

    // Halfway through the 0.5 s state the scale from 0 to 2 stands at 1 and the alpha at 0.5.
    te->Step(2, 0.125f);  // t = 0.25
    EXPECT_FLOAT_EQ(n->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(n->GetComponent<SpriteRenderer>()->color.a, 0.5f);
    EXPECT_TRUE(log->got.empty());
    te->Step(1, 0.125f);  // t = 0.375: the covered moment
    EXPECT_EQ(log->got, std::vector<std::string>{"OnLoading"});
    // This takes the clock to 0.875, well past the end at 0.5. The state must stop at its last
    // key, with normalizedTime held at 1, and not fire its event again.
    te->Step(4, 0.125f);
    EXPECT_EQ(log->got.size(), 1u);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1.0f);
    EXPECT_TRUE(anim->isFinished());
    EXPECT_FLOAT_EQ(n->localScale().y, 2.0f);
    EXPECT_FALSE(anim->updating()) << "a finished pose holds without per-frame work";

    // Played again from a rest: it runs from the start.
    anim->Play("open");
    EXPECT_TRUE(anim->updating());
    te->Step(2, 0.125f);
    EXPECT_FLOAT_EQ(n->localScale().x, 1.0f);
    te->Step(2, 0.125f);
    EXPECT_FALSE(anim->updating());
    // Drops what the second run of "open" logged, so that only "blink" is counted below.
    log->got.clear();

    // A looping state fires its event once per loop.
    anim->Play("blink");
    log->got.clear();
    // Eight steps make 1 s, four loops of 0.25 s, hence four ticks. For a looping state
    // normalizedTime counts the loops, 1 / 0.25 = 4, and does not wrap to 0.
    te->Step(8, 0.125f);
    EXPECT_EQ(log->got, std::vector<std::string>(4, "Tick"));
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 4.0f);
}

TEST_F(RenderTest, DisabledAnimatorWaitsUntilEnabled) {
    te = std::make_unique<TestEngine>(assets.path().string());
    assets.Write("Prefabs/Tip.json", AnimatorNode("Tip", false));
    Node* n = te->engine().Instantiate("Prefabs/Tip");
    ASSERT_NE(n, nullptr);
    auto* anim = n->GetComponent<Animator>();
    auto* log = n->AddComponent<EventLog>();
    // 0.625 s is longer than the whole state, so an animator that ran while disabled would have
    // fired its event. It would also have changed the scale, which stays at 1.
    te->Step(5, 0.125f);
    EXPECT_TRUE(log->got.empty());
    EXPECT_FLOAT_EQ(n->localScale().x, 1.0f);  // untouched by the animation
    anim->SetEnabled(true);
    // Three steps reach 0.375, the event's time, only if the clock starts at the enabling and the
    // time spent disabled does not count.
    te->Step(3, 0.125f);
    EXPECT_EQ(log->got, std::vector<std::string>{"OnLoading"});
}

TEST_F(RenderTest, BrokenAnimatorIsALoadErrorNamingTheFile) {
    te = std::make_unique<TestEngine>(assets.path().string());
    assets.Write("Prefabs/Bad.json", R"({"name": "Bad", "components": [{"type": "Animator", "defaultState": "nope",
        "states": [{"name": "a", "tracks": [{"property": "wobble", "keys": [[0, 1]]}]}]}]})");
    // Emptied first, so that only a message from this load can satisfy the check for the file
    // name. The prefab has two errors, a default state that is not listed and an unknown track
    // property.
    Log::ClearRecent();
    EXPECT_EQ(te->engine().Instantiate("Prefabs/Bad"), nullptr);
    EXPECT_TRUE(Log::RecentContains("Bad.json"));
}

// ---- particles --------------------------------------------------------------------------

TEST_F(RenderTest, ParticleBurstLivesItsLifetimeThenTheEffectGoes) {
    Start(R"({"name": "Boom", "position": [1, 0, 0], "components": [{"type": "ParticleEffect",
        "looping": false, "duration": 0.25, "rateOverTime": 0, "bursts": [{"time": 0, "count": 30}],
        "startLifetime": [0.3, 0.5], "startSpeed": [1, 3], "shape": {"type": "circle", "radius": 0.2},
        "simulationSpace": "World", "startSize": 0.3, "stopAction": "Destroy"}]})");
    auto* fx = N("Boom")->GetComponent<ParticleEffect>();
    // The burst at time 0 has already gone off in the frame drawn by Start. Its particles have not
    // moved yet, so they still lie within the circle's radius of 0.2 around the emitter at (1, 0);
    // the extra 0.0001 is for float rounding.
    ASSERT_EQ(fx->particleCount(), 30);
    for (const auto& p : fx->particles()) EXPECT_LE(Vec2::Distance(p.pos, {1, 0}), 0.2001f);
    EXPECT_FALSE(Near(Px(370, 480), kBg, 20));  // the soft dots show at the emitter
    te->Step(2, 0.125f);                        // age 0.25: all alive, none added, emission over
    // The shortest lifetime, 0.3, is longer than the age of 0.25, so all 30 remain although the
    // duration of 0.25 has ended emission.
    EXPECT_EQ(fx->particleCount(), 30);
    EXPECT_FALSE(fx->isPlaying());
    te->Step(2, 0.125f);  // age 0.5: every lifetime is over
    // With the longest lifetime, 0.5, used up, stopAction removes the node. fx points into it and
    // must not be used from here on.
    EXPECT_EQ(N("Boom"), nullptr);
}

TEST_F(RenderTest, ParticleStreamsAreCappedAndRepeatWithTheSeed) {
    const char* nodes = R"({"name": "Stream", "components": [{"type": "ParticleEffect", "looping": false,
        "duration": 1, "rateOverTime": 20, "startLifetime": 10, "startSpeed": [1, 2], "shape": {"type": "cone", "angle": 30}}]},
        {"name": "Capped", "components": [{"type": "ParticleEffect", "rateOverTime": 0, "maxParticles": 10,
        "bursts": [{"time": 0, "count": 50}]}]})";
    // Plays the scene in a new engine with the given seed and returns the particles' x positions.
    // The engine stays in te afterwards, so the check on "Capped" looks at the run just made.
    auto run = [&](uint64_t seed) {
        assets.Write("Scenes/P.json", std::string(R"({"name": "P", "nodes": [)") + nodes + "]}");
        te.reset();
        te = std::make_unique<TestEngine>(assets.path().string(), seed);
        EXPECT_TRUE(te->engine().scenes().LoadSceneNow("P"));
        // 1.5 s is past the stream's duration of 1 s but far below the lifetime of 10 s, so the
        // particles present are all that were ever emitted: 20 * 1 = 20.
        te->Step(12, 0.125f);
        std::vector<float> xs;
        for (const auto& p : N("Stream")->GetComponent<ParticleEffect>()->particles()) xs.push_back(p.pos.x);
        return xs;
    };
    auto a = run(5);
    EXPECT_EQ(a.size(), 20u);  // 20 a second for the one-second duration
    EXPECT_EQ(N("Capped")->GetComponent<ParticleEffect>()->particleCount(), 10);
    // Exact float equality is meant: the same seed must repeat the run bit for bit, and another
    // seed must change it.
    EXPECT_EQ(run(5), a);
    EXPECT_NE(run(6), a);
}

}  // namespace
