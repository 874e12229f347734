// The climb's guards: what counts as the tower, how far one measurement may rise, blocks that
// can no longer land, a covered birth point, growth past the view's limit, where and how big a
// block spawns, drags and the camera.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "game/common/Localization.h"
#include "tests/scenario/PlayfieldSupport.h"

using namespace game;
using engine::Rect2;
using engine::Vec2;
using engine::Vec3;
using playfield::Field;
using playfield::FramesToReach;

namespace {

constexpr float kCell = 0.64f;  // a cell's side at block scale 1

// A landed block of `cube` at world scale `scale`, centred on x with its bottom at `bottom`,
// held where it is. Frozen for good, it holds the tower up as a platform does.
CubeController* Place(Field& f, const char* cube, float x, float bottom, float scale, bool forGood = false) {
    auto data = DataMgr::GetCubeData(cube);
    EXPECT_NE(data, nullptr) << cube;
    if (!data) return nullptr;
    CubeController* c = GameMgr::Create(*data, data->Color, f.m->cubes.get());
    const float s = scale / f.m->cubes->lossyScale().x;
    c->node()->SetLocalScale({s, s, s});
    c->isDead = true;
    c->isStatic = forGood;
    c->SetConstraints(kFreezeAllMotion);
    const Rect2 b = GameMgr::BlockBounds(*c);
    const Vec3 at = c->node()->position();
    c->node()->SetPosition({at.x + x - (b.min.x + b.max.x) / 2, at.y + bottom - b.min.y, 0});
    return c;
}

// Moves a block so the lower left corner of its box is at `corner`.
void MoveBoxTo(CubeController* c, Vec2 corner) {
    const Vec2 d = corner - GameMgr::BlockBounds(*c).min;
    c->node()->SetPosition(c->node()->position() + Vec3{d.x, d.y, 0});
}

// The first block landed and the second falling from the birth point.
bool FirstLandedSecondComing(Field& f, CubeController*& c1, CubeController*& c2) {
    c1 = f.WaitFor("c1");
    if (!c1 || !f.Land(c1)) return false;
    c2 = f.WaitFor("c2");
    return c2 != nullptr;
}

// A tower of `n` landed blocks and the next one falling, with time for the camera to follow.
CubeController* BuildTower(Field& f, int n, std::vector<CubeController*>& built) {
    f.player().surplus = 100;
    for (int i = 1; i <= n; ++i) {
        CubeController* c = f.WaitFor(fmt::format("c{}", i));
        if (!c || !f.Land(c)) return nullptr;
        built.push_back(c);
    }
    CubeController* next = f.WaitFor(fmt::format("c{}", n + 1));
    f.Step(100);
    return next;
}

float TopEdge(const Field& f) {
    CubeController* top = f.m->GetMaxHeightCube();
    return top ? GameMgr::BlockBounds(*top).max.y : NAN;
}

engine::PointerEvent At(Vec2 screen) {
    engine::PointerEvent e;
    e.position = screen;
    return e;
}

// Only what rests on the base, a platform or a block frozen for good counts: a landed block
// flung up above the tower is no new top and the shown height stays; one put down on the
// tower, directly or within touching distance, is the new top.
TEST(Tower, OnlyBlocksHeldUpByTheTowerMakeItsTop) {
    struct Case {
        const char* what;
        float gap;  // between the top block and the new one
        bool counts;
    } cases[] = {
        {"flung up high", 5.0f, false},
        {"resting on the top block", 0.0f, true},
        {"within touching distance", 0.1f, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Field f;
        CubeController *c1 = nullptr, *c2 = nullptr;
        ASSERT_TRUE(FirstLandedSecondComing(f, c1, c2));
        f.m->CalcHeight();
        ASSERT_EQ(f.m->GetMaxHeightCube(), c1);
        const int64_t before = f.player().curHeight;
        const Rect2 top = GameMgr::BlockBounds(*c1);
        CubeController* up = Place(f, "cube_1_1", (top.min.x + top.max.x) / 2, top.max.y + k.gap, f.player().scale);
        f.m->CalcHeight();
        EXPECT_EQ(f.m->GetMaxHeightCube(), k.counts ? up : c1);
        if (k.counts)
            EXPECT_GT(f.player().curHeight, before);
        else
            EXPECT_EQ(f.player().curHeight, before);
    }
}

// One measurement shows at most the top block's largest extent, and never more than five
// cells of the run's scale; lastY keeps the rest, so the next measurements show all of it.
TEST(Height, OneMeasurementRisesAtMostTheTopBlocksExtent) {
    struct Case {
        float scale;  // of the top block; the run's is 2
        float rise;   // from where the height was last counted to the top block
        float shown;  // of the rise, by the first measurement
    } cases[] = {
        {2, 1, 1},               // within the block: all of it
        {2, 20, 3 * kCell * 2},  // the block's three cells
        {4, 20, 5 * kCell * 2},  // twelve cells wide: five cells of the run's scale
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.scale << " / " << k.rise);
        Field f;
        auto& p = f.player();
        ASSERT_FLOAT_EQ(p.size / p.scale, 0.5f) << "one world unit is 75 hundredths";
        ASSERT_FLOAT_EQ(p.scale, 2);
        CubeController* top = Place(f, "cube_1_3", 0, GameMgr::BlockBounds(*f.Base()).max.y, k.scale);
        ASSERT_NE(top, nullptr);
        const float y = top->node()->position().y;
        p.curHeight = 0;
        f.m->lastY = y - k.rise;
        f.m->CalcHeight();
        ASSERT_EQ(f.m->GetMaxHeightCube(), top);
        EXPECT_NEAR(static_cast<double>(p.curHeight), k.shown * 75, 1.0);
        EXPECT_NEAR(f.m->lastY, y - k.rise + k.shown, 1e-3f);
        const int measurements = static_cast<int>(std::ceil(k.rise / k.shown - 1e-3f));
        for (int i = 1; i < measurements; ++i) f.m->CalcHeight();
        EXPECT_NEAR(f.m->lastY, y, 1e-3f);
        EXPECT_NEAR(static_cast<double>(p.curHeight), k.rise * 75, measurements) << "each rounds up once";
    }
}

// The tower fell apart below where the height was counted from: the shown height stops at 0.
TEST(Height, NeverShowsBelowTheGround) {
    struct Case {
        int64_t before;
        float drop;  // world units the top fell below lastY
        int64_t after;
    } cases[] = {{1000, 10, 250}, {100, 10, 0}, {0, 0.5f, 0}};
    Field f;
    auto& p = f.player();
    const float base = f.Base()->node()->position().y;  // all that is left
    for (const Case& k : cases) {
        SCOPED_TRACE(k.before);
        p.curHeight = k.before;
        f.m->lastY = base + k.drop;
        f.m->CalcHeight();
        EXPECT_EQ(p.curHeight, k.after);
        EXPECT_EQ(f.m->height2View->text.rfind(Loc::Get("高度") + std::to_string(k.after / 100) + "/", 0), 0u)
            << f.m->height2View->text;
    }
}

// A falling block beside the tower and below its top, or out of view, can no longer land: it
// is let go after a quarter second and the next block comes. One beside the tower but above
// its top can still be steered over it and keeps falling.
TEST(MissedBlock, BlockThatCanNoLongerLandIsLetGoAndTheNextComes) {
    enum Where { kRightBelowTop, kLeftBelowTop, kOutOfView, kRightAboveTop };
    struct Case {
        const char* what;
        Where where;
        bool released;
    } cases[] = {
        {"right of the tower, below its top", kRightBelowTop, true},
        {"left of the tower, below its top", kLeftBelowTop, true},
        {"out past the view's side", kOutOfView, true},
        {"right of the tower, above its top", kRightAboveTop, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Field f;
        CubeController *c1 = nullptr, *c2 = nullptr;
        ASSERT_TRUE(FirstLandedSecondComing(f, c1, c2));
        const Rect2 tower = f.m->TowerBounds();
        const float top = GameMgr::BlockBounds(*c1).max.y;
        const Rect2 b = GameMgr::BlockBounds(*c2);
        const Vec2 size = b.Size();
        const Rect2 view = f.m->_main->viewRect();
        ASSERT_LT(tower.max.x + 0.5f + size.x, view.max.x) << "room beside the tower";
        switch (k.where) {
            case kRightBelowTop:
                MoveBoxTo(c2, {tower.max.x + 0.5f, top - 0.2f - size.y});
                break;
            case kLeftBelowTop:
                MoveBoxTo(c2, {tower.min.x - 0.5f - size.x, top - 0.2f - size.y});
                break;
            case kOutOfView:
                MoveBoxTo(c2, {view.max.x + 0.5f, b.min.y});
                break;
            case kRightAboveTop:
                MoveBoxTo(c2, {tower.max.x + 0.5f, top + 3});
                break;
        }
        if (k.released) {
            f.Step(FramesToReach(CubeController::kMissedGrace) - 1);
            EXPECT_FALSE(c2->isDead) << "let go before a quarter second";
            f.Step(1);
            EXPECT_TRUE(c2->isDead);
            CubeController* c3 = f.WaitFor("c3", 128 - FramesToReach(CubeController::kMissedGrace));
            EXPECT_NE(c3, nullptr) << "the next block within 2 s";
            if (c3) {
                EXPECT_FALSE(c3->isDead);
                EXPECT_EQ(TouchPanel::Instance->cube.get(), c3);
            }
        } else {
            f.Step(64);
            EXPECT_FALSE(c2->isDead);
            EXPECT_EQ(f.Block("c3"), nullptr);
            EXPECT_EQ(TouchPanel::Instance->cube.get(), c2);
        }
    }
}

// Whatever covers the birth point for a second is dealt with and the next block comes: a
// block off the tower is taken away; the tower's own block is kept and the camera climbs.
TEST(BirthPoint, CoveredBirthPointIsClearedAndTheNextBlockComes) {
    struct Case {
        const char* what;
        bool tower;  // the cover is frozen for good: part of the tower
    } cases[] = {{"a landed block stuck up there", false}, {"the tower's own block", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Field f;
        CubeController* c1 = f.WaitFor("c1");
        ASSERT_NE(c1, nullptr);
        // c1 out of the way: it lands on the base while the cover is up there.
        const Rect2 base = GameMgr::BlockBounds(*f.Base());
        MoveBoxTo(c1, {-GameMgr::BlockBounds(*c1).Size().x / 2, base.max.y + 0.3f});
        c1->speed = 3;
        const Rect2 birth = f.m->birthPoint->GetComponent<engine::Collider2D>()->bounds();
        CubeController* cover = Place(f, "cube_2_2", (birth.min.x + birth.max.x) / 2, birth.min.y - 1, 3, k.tower);
        ASSERT_NE(cover, nullptr);
        engine::Ref<engine::Node> coverNode(cover->node());
        ASSERT_TRUE(f.StepUntil([&] { return c1->isDead; }, 64));
        ASSERT_TRUE(f.m->_isOnBirth) << "the spawn waits for the birth point";
        const float camY = f.m->CameraNode()->position().y;
        EXPECT_TRUE(f.StepUntil([&] { return f.Block("c2") != nullptr; }, 128)) << "within 2 s";
        EXPECT_FALSE(f.m->_isOnBirth);
        EXPECT_EQ(coverNode.get() != nullptr, k.tower);
        if (k.tower) {
            EXPECT_GT(f.m->CameraNode()->position().y, camY + 1);
        }
    }
}

// Growth past the level's limit shrinks the world about the top block at once: the scale ends
// at the limit, every block keeps its place relative to the top, and the height a measurement
// shows is what it would have been (a rise not yet shown shrinks with the world).
TEST(Growth, PastTheLimitTheWorldShrinksAtOnceAndTheHeightStays) {
    for (float per : {1.1f, 2.0f, 1000.0f, 1e4f}) {
        SCOPED_TRACE(per);
        Field f;
        CubeController *c1 = nullptr, *c2 = nullptr;
        ASSERT_TRUE(FirstLandedSecondComing(f, c1, c2));
        auto& p = f.player();
        f.m->CalcHeight();
        ASSERT_EQ(f.m->GetMaxHeightCube(), c1);
        const Vec3 pivot = c1->node()->position();
        f.m->lastY = pivot.y - 1;  // 75 hundredths not shown yet
        const int64_t height = p.curHeight;
        const float cap = f.m->MaxLevelScale();
        const float grown = p.scale * per;
        const float k = grown > cap ? cap / grown : 1.0f;
        struct Was {
            CubeController* c;
            Vec3 pos;
            float scale;
        };
        std::vector<Was> was;
        for (auto* c : f.Blocks()) was.push_back({c, c->node()->position(), c->node()->localScale().x});
        ASSERT_GE(was.size(), 3u) << "base, c1, c2";

        f.m->OnBig(per);
        EXPECT_FLOAT_EQ(p.scale, std::min(grown, cap));
        for (const Was& w : was) {
            SCOPED_TRACE(w.c->node()->name);
            const Vec3 now = w.c->node()->position();
            EXPECT_NEAR(now.x, pivot.x + (w.pos.x - pivot.x) * k, 1e-4f);
            EXPECT_NEAR(now.y, pivot.y + (w.pos.y - pivot.y) * k, 1e-4f);
            EXPECT_NEAR(w.c->node()->localScale().x / w.scale, k, 1e-4f * k);
        }
        f.m->CalcHeight();
        EXPECT_NEAR(static_cast<double>(p.curHeight), static_cast<double>(height + 75), 1.0);
    }
}

// However the run grew or shrank, a spawned block's widest side spans 0.1 to 0.45 of the
// view's width, and it starts wholly inside the play field (inside the sides, below the top bar).
TEST(Spawning, SpawnedBlockFitsThePlayFieldWhateverTheGrowth) {
    constexpr float kW = 13.5f;  // the view's width
    struct Case {
        const char* cube;
        int dir;
        float scale;  // the run's
        float big;    // the next spawn's multiplier
        float frac;   // of the view's width
    } cases[] = {
        {"cube_1_1", 1, 2, 1, 2 * kCell * 2 / kW},  // as made
        {"cube_1_1", 1, 2, 1000, 0.45f},
        {"cube_1_1", 2, 2, 1000, 0.45f},  // standing: the widest side upright, under the top bar
        {"cube_4_6", 1, 2, 1, 0.45f},     // five cells at the run's scale are just over
        {"cube_1_1", 1, 1e-3f, 1, 0.1f},
        {"cube_1_3", 2, 1e-3f, 1000, 3 * kCell / kW},  // the multiplier brings it back to scale 1
        {"cube_1_3", 1, 1e-6f, 1, 0.1f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.cube << " dir " << k.dir << " scale " << k.scale << " x" << k.big);
        Field f;
        ASSERT_FLOAT_EQ(f.m->PlayWidth(), kW);
        auto& p = f.player();
        p.scale = k.scale;
        if (k.big != 1) p.Big[k.big] = 1;
        auto data = DataMgr::GetCubeData(k.cube);
        f.m->nextCubeData = std::make_unique<NextCubeData>(kOrdinary, data, data->Color, k.dir);
        // The spawn as the frame loop carries it out, measured before the camera moves on.
        f.m->_isCreateCube = false;
        f.m->_isCreate = true;
        f.m->CreateCubeDelay();
        CubeController* c = f.Block("c1");
        ASSERT_NE(c, nullptr);
        const Rect2 b = GameMgr::BlockBounds(*c);
        EXPECT_NEAR(std::max(b.Size().x, b.Size().y) / kW, k.frac, 1e-3f);
        const Rect2 field = f.m->PlayField();
        EXPECT_GE(b.min.x, field.min.x - 1e-4f);
        EXPECT_LE(b.max.x, field.max.x + 1e-4f);
        EXPECT_LE(b.max.y, field.max.y + 1e-4f);
        EXPECT_GE(b.min.y, field.min.y);
    }
}

// Dragged far past the screen's edge, a falling block stops at the view's side.
TEST(TouchControl, DraggedBlockStaysInsideTheViewsSides) {
    struct Case {
        const char* cube;
        int dir;
        float toward;  // -1 left, +1 right
    } cases[] = {{"cube_1_1", 1, -1}, {"cube_1_1", 1, 1}, {"cube_4_6", 1, -1}, {"cube_4_6", 2, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.cube << " dir " << k.dir << " toward " << k.toward);
        Field f;
        auto data = DataMgr::GetCubeData(k.cube);
        f.m->nextCubeData = std::make_unique<NextCubeData>(kOrdinary, data, data->Color, k.dir);
        CubeController* c = f.WaitFor("c1");
        ASSERT_NE(c, nullptr);
        TouchPanel* panel = TouchPanel::Instance;
        const Vec3 s = f.m->_main->WorldToScreenPoint(c->node()->position());
        panel->OnPointerDown(At({s.x, s.y}));
        const Rect2 view = f.m->_main->viewRect();
        for (int i = 1; i <= 200; ++i) {
            panel->OnDrag(At({s.x + k.toward * 8.0f * static_cast<float>(i), s.y}));
            const Rect2 b = GameMgr::BlockBounds(*c);
            if (b.min.x < view.min.x - 1e-4f || b.max.x > view.max.x + 1e-4f) {
                ADD_FAILURE() << "out of the view at drag step " << i << ": " << b.min.x << " .. " << b.max.x;
                break;
            }
        }
        const Rect2 b = GameMgr::BlockBounds(*c);
        EXPECT_NEAR(k.toward < 0 ? b.min.x : b.max.x, k.toward < 0 ? view.min.x : view.max.x, 1e-3f)
            << "it went all the way to the side";
        panel->OnPointerUp(At({s.x, s.y}));
    }
}

// The camera follows a tower top that is under the buttons or up under the top bar while a
// block falls: the landing spot comes back between the bars.
TEST(Camera, FollowsATowerTopOutOfThePlayField) {
    struct Case {
        const char* what;
        float by;  // the camera is put this far from where it was
    } cases[] = {{"top under the buttons", 10}, {"top under the top bar", -8}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Field f;
        std::vector<CubeController*> built;
        CubeController* falling = BuildTower(f, 6, built);
        ASSERT_NE(falling, nullptr);
        ASSERT_GE(f.player().curHeight, 600) << "past the first scene's still camera";
        f.m->_mainIsMove = false;
        engine::Node* cam = f.m->CameraNode();
        cam->SetPosition(cam->position() + Vec3{0, k.by, 0});
        Rect2 field = f.m->PlayField();
        const float top = TopEdge(f);
        ASSERT_TRUE(top < field.min.y + 1 || top > field.max.y - 4) << "out of the landing band";
        f.Step(128);
        ASSERT_FALSE(falling->isDead) << "no landing moved the camera";
        field = f.m->PlayField();
        EXPECT_GT(TopEdge(f), field.min.y + 1);
        EXPECT_LT(TopEdge(f), field.max.y - 4);
    }
}

// Blocks blown up or fallen off while a block falls: the camera looks at the tower on its own
// tick, not only at landings, spawns and shrinks.
TEST(Camera, FollowsATowerTopThatSankSinceTheLastLanding) {
    Field f;
    std::vector<CubeController*> built;
    CubeController* falling = BuildTower(f, 6, built);
    ASSERT_NE(falling, nullptr);
    for (size_t i = 2; i < built.size(); ++i) engine::Destroy(built[i]->node());
    f.Step(128);
    ASSERT_FALSE(falling->isDead) << "no landing moved the camera";
    const Rect2 field = f.m->PlayField();
    EXPECT_GT(TopEdge(f), field.min.y + 1) << "the tower top is under the buttons";
}

}  // namespace
