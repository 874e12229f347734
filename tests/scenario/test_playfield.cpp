// The play field driven frame by frame: spawning, landing, control, block rules, lines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiLayout.h"
#include "game/blocks/CubeCell.h"
#include "game/ui/DeadView.h"
#include "game/ui/MainView.h"
#include "game/ui/Settings2View.h"
#include "game/ui/SettingsView.h"
#include "tests/scenario/PlayfieldSupport.h"

using namespace game;
using playfield::AfterTurn;
using playfield::Constraints;
using playfield::Field;
using playfield::FramesToReach;
using playfield::kDt;

namespace {

TEST(Spawning, BlockComesAtBirthPointSinksLandsAndHandsOver) {
    Field f;
    ASSERT_NE(f.m, nullptr);
    const int before = f.player().surplus;
    const int spawnFrame = FramesToReach(0.2f);  // start-up requested it in frame 1
    f.Step(spawnFrame - 2);
    EXPECT_EQ(f.Block("c1"), nullptr) << "spawned before 0.2 s";
    // The birth point rides with the camera, which moves after the spawn in the same frame.
    const engine::Vec3 birth = f.m->birthPoint->position();
    f.Step(1);
    CubeController* c1 = f.Block("c1");
    ASSERT_NE(c1, nullptr);
    const engine::Vec3 p = c1->node()->position();
    // At the birth point, unless that would put part of it under the top bar.
    EXPECT_LE(p.y, birth.y + 1e-4f);
    EXPECT_LE(GameMgr::BlockBounds(*c1).max.y, f.m->PlayField().max.y + 0.05f);  // the camera moved on a little
    EXPECT_LE(std::fabs(p.x - birth.x), 1.0f);
    EXPECT_EQ(f.player().surplus, before - 1);
    EXPECT_EQ(TouchPanel::Instance->cube.get(), c1);
    EXPECT_FALSE(c1->isDead);

    f.Step(10);
    const float sunk = 10 * kDt * f.m->curTarget->DownSpeed;
    EXPECT_NEAR(c1->node()->position().y, p.y - sunk, 1e-4f);
    EXPECT_NEAR(f.m->target->position().y, c1->node()->position().y, 1e-4f) << "the drop guide follows";

    ASSERT_TRUE(f.Land(c1));
    EXPECT_EQ(Constraints(c1), kFreezeNothing);
    EXPECT_FALSE(f.m->target->activeSelf());
    // The landing frame already counted towards the next spawn's 0.2 s.
    const int rest = FramesToReach(0.2f) - 1;
    f.Step(rest - 1);
    EXPECT_EQ(f.Block("c2"), nullptr);
    f.Step(1);
    CubeController* c2 = f.Block("c2");
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(TouchPanel::Instance->cube.get(), c2);
    EXPECT_EQ(f.player().surplus, before - 2);
}

TEST(Spawning, ItemPaidSpawnKeepsBudgetAndSpentBudgetEndsInGameOver) {
    Field f;
    CubeController* c1 = f.WaitFor("c1");
    ASSERT_NE(c1, nullptr);
    // The budget is emptied only after c1 has appeared, so c1 is paid for as usual and the next
    // spawn finds a surplus of 0 and one paid item. It must use up the item and leave the surplus
    // at 0.
    f.player().surplus = 0;
    f.player().nextCube = 1;
    ASSERT_TRUE(f.Land(c1));
    CubeController* c2 = f.WaitFor("c2");
    ASSERT_NE(c2, nullptr) << "an item pays this spawn";
    EXPECT_EQ(f.player().surplus, 0);
    EXPECT_EQ(f.player().nextCube, 0);

    // Clearing the log here ties the "GameOver" entry found below to this second spawn attempt,
    // which has neither budget nor item.
    engine::Log::ClearRecent();
    ASSERT_TRUE(f.Land(c2));
    // The wait's own result is not checked: if the surplus never drops, the next line fails. It
    // must stop at exactly -1, which marks a spent budget, and the 40 further frames show that the
    // pause keeps it from falling to -2.
    f.StepUntil([&] { return f.player().surplus < 0; }, 40);
    EXPECT_EQ(f.player().surplus, -1);
    EXPECT_TRUE(engine::Log::RecentContains("GameOver"));
    EXPECT_NE(Field::View<DeadView>(), nullptr) << "the revive dialog is open";
    EXPECT_TRUE(f.m->isPause);
    f.Step(40);
    EXPECT_EQ(f.player().surplus, -1) << "no further attempt while the dialog is open";
    EXPECT_EQ(f.Block("c3"), nullptr);
    EXPECT_TRUE(f.m->_isCreateCube) << "the spawn is tried again once the field runs";
}

// A change of target redraws the waiting block at the new level; its kind keeps its own look:
// an irregular block its shape and picture, gold and jelly their folders. The spawn then
// makes exactly that block.
TEST(Spawning, RedrawnWaitingBlockKeepsItsKindAndSpawnsAsShown) {
    struct Case {
        int type;
        const char* cube;
        const char* color;       // as chosen
        const char* colorAfter;  // after the redraw; empty: the new block type's own colour
    } cases[] = {
        {-1, "cube_6_2", "2", "2"},
        {kGold, "cube_1_1", "金", "金"},
        {kJelly, "cube_1_1", "果冻", "果冻"},
        {kOrdinary, "cube_1_1", "红", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Field f;
        CubeController* c1 = f.WaitFor("c1");
        ASSERT_NE(c1, nullptr);
        f.m->nextCubeData = std::make_unique<NextCubeData>(c.type, DataMgr::GetCubeData(c.cube), c.color, 2);
        auto level3 = DataMgr::GetCubeData(3);
        ASSERT_NE(level3, nullptr);
        f.m->ResetNextCubeData(level3);  // as a new target or the complex reward does
        const NextCubeData& next = *f.m->nextCubeData;
        const std::string want = *c.colorAfter ? c.colorAfter : level3->Color;
        EXPECT_EQ(next.type, c.type);
        EXPECT_EQ(next.color, want);
        EXPECT_EQ(next.data->Number, c.type == -1 ? std::string(c.cube) : level3->Number);
        // The preview shows the same pictures.
        engine::Node* preview = f.m->_curCubeImage.get();
        ASSERT_NE(preview, nullptr);
        ASSERT_GT(preview->childCount(), 0u);
        const std::string folder = c.type == -1 ? "Images/多边形/" + want : "Images/" + want + "/";
        for (size_t i = 0; i < preview->childCount(); ++i) {
            auto* im = preview->GetChild(i)->GetComponent<engine::Image>();
            ASSERT_NE(im, nullptr);
            EXPECT_EQ(im->sprite().rfind(folder, 0), 0u) << im->sprite();
        }
        ASSERT_TRUE(f.Land(c1));
        CubeController* c2 = f.WaitFor("c2", 40);
        ASSERT_NE(c2, nullptr) << "the run goes on";
        EXPECT_EQ(c2->cubeType, c.type);
        if (c.type != -1) {
            EXPECT_EQ(c2->colorStr, want);
        }
    }
}

// The shapes' resources live with the assets; a next block whose resource is missing is
// chosen again (its kind first, then an ordinary block) and the spawn charges one block.
class AssetsWithoutIrregularBlocks {
public:
    AssetsWithoutIrregularBlocks() {
        namespace fs = std::filesystem;
        const fs::path src = testing_support::RepoAssets();
        for (auto& e : fs::directory_iterator(src))
            if (e.path().filename() != "Prefabs")
                fs::create_directory_symlink(e.path(), _dir.path() / e.path().filename());
        fs::create_directories(_dir.path() / "Prefabs");
        for (auto& e : fs::directory_iterator(src / "Prefabs")) {
            if (e.path().filename() == "Group2") continue;
            if (e.is_directory())
                fs::create_directory_symlink(e.path(), _dir.path() / "Prefabs" / e.path().filename());
            else
                fs::create_symlink(e.path(), _dir.path() / "Prefabs" / e.path().filename());
        }
    }
    std::string path() const { return _dir.path().string(); }

private:
    testing_support::TempDir _dir;
};

TEST(Spawning, NextBlockThatCannotBeBuiltIsChosenAgainAndTheRunGoesOn) {
    struct Case {
        bool irregularShipped;
        const char* color;  // the next block's resource name
        int kindMade;
    } cases[] = {
        {true, "青", -1},         // an ordinary colour on an irregular block: another irregular one
        {false, "1", kOrdinary},  // no irregular block can be made: an ordinary one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        AssetsWithoutIrregularBlocks without;
        testing_support::GameFixture g(c.irregularShipped ? "" : without.path(), 7);
        DataMgr::GameData->Init();
        DataMgr::GameData->isShowHelp = true;
        ASSERT_TRUE(g.Load("Main"));
        g.Step(1, kDt);
        GameMgr* m = GameMgr::Instance;
        ASSERT_TRUE(g.StepUntil([&] { return m->cubes->FindChild("c1") != nullptr; }, 40, kDt));
        auto& p = DataMgr::GameData->player;
        const int before = p.surplus;
        m->nextCubeData = std::make_unique<NextCubeData>(-1, DataMgr::GetCubeData("cube_6_1"), c.color, 1);
        engine::Log::ClearRecent();
        m->_isCreate = true;  // the spawn as the frame loop carries it out
        m->CreateCubeDelay();
        EXPECT_TRUE(engine::Log::RecentContains(std::string("Prefabs/Group2/") + c.color))
            << "the log names what is missing";
        engine::Node* c2 = m->cubes->FindChild("c2");
        ASSERT_NE(c2, nullptr) << "a block came";
        EXPECT_EQ(c2->GetComponent<CubeController>()->cubeType, c.kindMade);
        EXPECT_EQ(TouchPanel::Instance->cube.get(), c2->GetComponent<CubeController>());
        EXPECT_EQ(p.surplus, before - 1) << "one block for one spawn";
        EXPECT_FALSE(m->_isCreate) << "the next spawn can be requested";
        ASSERT_NE(m->nextCubeData, nullptr);
    }
}

// The drop guide stands under the falling block's cells in every rotation, also when the
// block's pivot (the centre of cell (0,0)) is not the middle of its cells.
TEST(DropGuide, SpansTheBlocksColumnsInEveryRotation) {
    // Even width; odd width and even height; an L of two by two.
    for (const char* cube : {"cube_1_1", "cube_2_3", "cube_1_5"}) {
        SCOPED_TRACE(cube);
        Field f;
        auto data = DataMgr::GetCubeData(cube);
        f.m->nextCubeData = std::make_unique<NextCubeData>(kOrdinary, data, data->Color, 1);
        CubeController* c1 = f.WaitFor("c1");
        ASSERT_NE(c1, nullptr);
        auto* guide = f.m->target->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(guide, nullptr);
        for (int turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE(c1->cell->index);
            f.Step(1);
            const engine::Rect2 block = c1->col2D->bounds();
            // The guide picture is one width factor wide per world unit of block scale.
            const float half = f.m->target->lossyScale().x * guide->spriteSize().x / 2;
            const float x = f.m->target->position().x;
            EXPECT_NEAR(x - half, block.min.x, 1e-3f);
            EXPECT_NEAR(x + half, block.max.x, 1e-3f);
            c1->SetRot();
        }
    }
}

// No float displacement measures exactly 60 (or 120, -60, -120) degrees with the panel's
// formula (atan2 in degrees, y up), so a bound is checked from its two nearest sides: the
// displacement whose measured angle is the closest one below (side -1) or above (side +1).
engine::Vec2 NextTo(float deg, int side) {
    // With x fixed at 1 or -1 the sign of the cosine picks the half plane, and y = tan * x then
    // lands in the right quadrant. For 120 degrees x is -1 and tan is about -1.732, so y is about
    // +1.732; without the sign the angle would come out as -60.
    const double r = deg * 3.14159265358979323846 / 180.0;
    const float x = std::cos(r) < 0 ? -1.0f : 1.0f;
    float y = static_cast<float>(std::tan(r) * x);
    // Going back 64 representable floats and then walking 128 forward covers both sides of the
    // computed y. That matters because on the left half plane a larger y means a smaller angle, so
    // the wanted side may lie in either direction.
    for (int i = 0; i < 64; ++i) y = std::nextafter(y, -INFINITY);
    engine::Vec2 best{x, y};
    float bestGap = INFINITY;
    for (int i = 0; i < 128; ++i, y = std::nextafter(y, INFINITY)) {
        // Multiplying by side makes the gap positive only on the wanted side: for 60 degrees and
        // side -1, a measured 59.99999 gives (-0.00001) * (-1), which counts, while 60.00001 gives
        // a negative gap and is skipped. An exact hit gives 0 and is skipped too.
        const float gap = (std::atan2(y, x) * 57.29578f - deg) * static_cast<float>(side);
        if (gap > 0 && gap < bestGap) {
            bestGap = gap;
            best = {x, y};
        }
    }
    // If no candidate qualifies, bestGap stays infinite and this fails, so a caller can't
    // unknowingly test a displacement that is far from the bound.
    EXPECT_LT(bestGap, 1e-4f) << "no displacement next to " << deg;
    return best;
}

engine::PointerEvent At(engine::Vec2 screen) {
    engine::PointerEvent e;
    e.position = screen;
    return e;
}

TEST(TouchControl, DisplacementAngleDecidesTheGestureOfAPress) {
    Field f;
    CubeController* c = f.WaitFor("c1");
    ASSERT_NE(c, nullptr);
    TouchPanel* panel = TouchPanel::Instance;
    struct Row {
        float deg;
        int side;  // 0: the angle itself; -1/+1: the nearest displacement below/above it
        Gesture action;
    };
    constexpr Gesture M = Gesture::Move, T = Gesture::Turn, D = Gesture::FastDrop;
    const Row rows[] = {
        {60, -1, M},   {60, 1, T}, {120, -1, T}, {120, 1, M}, {-60, 1, M}, {-60, -1, D}, {-120, 1, D},
        {-120, -1, M}, {0, 0, M},  {180, 0, M},  {61, 0, T},  {90, 0, T},  {119, 0, T},  {-90, 0, D},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.deg << " side " << row.side);
        const double r = row.deg * 3.14159265358979323846 / 180.0;
        engine::Vec2 v =
            row.side != 0 ? NextTo(row.deg, row.side)
                          : engine::Vec2{static_cast<float>(100 * std::cos(r)), static_cast<float>(100 * std::sin(r))};
        const int index = c->cell->index;
        const float x = c->node()->position().x;
        // Pressed at the screen origin, so the screen offset (y down) is the displacement exactly.
        panel->OnPointerDown(At({0, 0}));
        panel->OnDrag(At({v.x, -v.y}));
        EXPECT_EQ(panel->actionType, row.action);
        EXPECT_EQ(c->cell->index, row.action == T ? AfterTurn(index) : index);
        EXPECT_EQ(c->speed, row.action == D ? 3 : 1);
        if (row.action != M) {
            EXPECT_EQ(c->node()->position().x, x);
        } else if (v.x != 0) {
            EXPECT_NE(c->node()->position().x, x) << "the first drag step already moves";
        }
        panel->OnPointerUp(At({v.x, -v.y}));
        EXPECT_EQ(c->speed, 1);
        EXPECT_EQ(panel->actionType, Gesture::None);
    }
}

TEST(TouchControl, UpwardSwipeTurnsOncePerPress) {
    Field f;
    CubeController* c = f.WaitFor("c1");
    ASSERT_NE(c, nullptr);
    TouchPanel* panel = TouchPanel::Instance;
    const int index = c->cell->index;
    const int once = AfterTurn(index);
    panel->OnPointerDown(At({200, 600}));
    panel->OnDrag(At({200, 500}));
    const float x = c->node()->position().x;
    panel->OnDrag(At({200, 400}));
    // The gesture is settled by the first drag and not judged again. Measured from the press, this
    // point is 120 right and 200 up, about 59 degrees, which a fresh press would take as a
    // sideways move.
    panel->OnDrag(At({320, 400}));
    EXPECT_EQ(c->cell->index, once);
    EXPECT_EQ(c->node()->position().x, x) << "a turn press never moves";
    panel->OnPointerUp(At({320, 400}));
    panel->OnPointerDown(At({200, 600}));
    panel->OnDrag(At({200, 500}));
    EXPECT_EQ(c->cell->index, AfterTurn(once)) << "a new press turns again";
}

TEST(TouchControl, KeysTurnAndDropFast) {
    Field f;
    CubeController* c = f.WaitFor("c1");
    ASSERT_NE(c, nullptr);
    engine::Input* in = engine::Input::Current();
    ASSERT_NE(in, nullptr);
    const int index = c->cell->index;
    // Both keys go down in the same frame to show their order: the turn is handled and the other
    // key has no effect on the speed in that frame.
    in->InjectKey(engine::Key::W, true);
    in->InjectKey(engine::Key::S, true);
    f.Step();
    EXPECT_EQ(c->cell->index, AfterTurn(index));
    EXPECT_EQ(c->speed, 1) << "a turn takes the whole frame";
    in->InjectKey(engine::Key::W, false);
    in->InjectKey(engine::Key::S, false);
    // A frame with no key held separates the two halves, so the fast drop below comes from the
    // Down key alone.
    f.Step();
    in->InjectKey(engine::Key::Down, true);
    f.Step();
    EXPECT_EQ(c->speed, 3);
    in->InjectKey(engine::Key::Down, false);
    f.Step();
    EXPECT_EQ(c->speed, 1);
}

// One key typed as a keyboard sends it: the key going down, its text, the key coming up.
void Type(engine::Input* in, const std::string& keys) {
    for (char k : keys) {
        in->InjectKey(k, true);
        in->InjectText(std::string(1, k));
        in->InjectKey(k, false);
    }
}

// A gift code typed into the settings of a run stays in its field: neither the size shortcut
// nor the turn and drop keys reach the falling block, also in the frame Return ends the editing.
TEST(TouchControl, KeysTypedIntoAFocusedFieldStayThere) {
    Field f;
    CubeController* c = f.WaitFor("c1");
    ASSERT_NE(c, nullptr);
    TouchPanel::devKeys = true;  // even with the shortcut on
    engine::Input* in = engine::Input::Current();
    f.m->mainView->OnSetting();
    f.Step();
    Field::View<Settings2View>()->button2->Click();
    f.Step(2);
    auto* settings = Field::View<SettingsView>();
    ASSERT_NE(settings, nullptr);
    engine::InputField* field = settings->inputText.get();
    engine::Vec2 at;
    ASSERT_TRUE(engine::GetUiScreenCentre(field->node(), at));
    in->InjectPointerDown(0, at);
    f.Step();
    in->InjectPointerUp(0, at);
    f.Step();
    ASSERT_TRUE(field->isFocused()) << "a tap focuses the gift-code field";

    const float size = f.player().size, scale = f.player().scale;
    const int index = c->cell->index;
    Type(in, "1111");
    in->InjectKey(engine::Key::S, true);  // held while typing on
    f.Step();
    Type(in, "w1");
    in->InjectKey(engine::Key::Return, true);
    in->InjectKey(engine::Key::Return, false);
    f.Step();
    EXPECT_FALSE(field->isFocused()) << "Return ends the editing";
    EXPECT_EQ(field->text(), "1111w1");
    EXPECT_EQ(f.player().size, size);
    EXPECT_EQ(f.player().scale, scale);
    EXPECT_EQ(c->cell->index, index) << "not turned";
    EXPECT_EQ(c->speed, 1) << "not dropping fast";

    // Editing over, the keys steer again.
    in->InjectKey(engine::Key::S, false);
    Type(in, "w");
    f.Step();
    EXPECT_EQ(c->cell->index, AfterTurn(index));
    TouchPanel::devKeys = false;
}

// "1" doubles size and scale only as a developer shortcut.
TEST(TouchControl, SizeKeyIsADeveloperShortcut) {
    Field f;
    ASSERT_NE(f.WaitFor("c1"), nullptr);
    engine::Input* in = engine::Input::Current();
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "--dev-keys" : "no --dev-keys");
        TouchPanel::devKeys = dev;
        const float size = f.player().size, scale = f.player().scale;
        in->InjectKey(engine::Key::Alpha1, true);
        f.Step();
        in->InjectKey(engine::Key::Alpha1, false);
        f.Step();
        EXPECT_EQ(f.player().size, dev ? 2 * size : size);
        EXPECT_EQ(f.player().scale, dev ? 2 * scale : scale);
    }
    TouchPanel::devKeys = false;
}

TEST(TouchControl, DragStepIsLimitedByTheBlockState) {
    Field f;
    CubeController* c = f.WaitFor("c1");
    ASSERT_NE(c, nullptr);
    engine::Camera* cam = f.m->_main;
    // Plants the previous finger position in world units, then gives TouchMove the screen point
    // that lies delta further right, and returns how far the block really went. The conversion
    // through the camera keeps the rows in world units, whatever the screen size.
    auto drag = [&](float delta) {
        const float w0 = 0.25f;
        c->oldMovePosX = w0;
        const float x = c->node()->position().x;
        engine::Vec3 screen = cam->WorldToScreenPoint({w0 + delta, 0, 0});
        c->TouchMove({screen.x, screen.y, 0});
        return c->node()->position().x - x;
    };
    struct Row {
        float delta, falling, landed;
    };
    // A falling block follows the finger by at most 0.5 per step, a landed one by at most a third
    // of that, 1/6. So a drag of 3 is cut to 0.5 or 0.1667, while 0.1 is under both limits and
    // passes unchanged.
    const Row rows[] = {{3, 0.5f, 1.0f / 6}, {-3, -0.5f, -1.0f / 6}, {0.1f, 0.1f, 0.1f}};
    for (const Row& r : rows) EXPECT_NEAR(drag(r.delta), r.falling, 1e-4f) << r.delta;
    ASSERT_TRUE(f.Land(c));
    for (const Row& r : rows) EXPECT_NEAR(drag(r.delta), r.landed, 1e-4f) << r.delta;
}

// Returns the picture under the named holder of the first tile that has one. Children without a
// CuteView are not tiles and are passed over. The result is null when no tile has the holder, or
// when the holder carries no SpriteRenderer, so callers check it before use.
engine::SpriteRenderer* TilePicture(CubeController* c, const char* holder) {
    for (size_t i = 0; i < c->node()->childCount(); ++i) {
        engine::Node* tile = c->node()->GetChild(i);
        if (!tile->GetComponent<CuteView>()) continue;
        if (engine::Node* n = tile->FindChild(holder)) return n->GetComponent<engine::SpriteRenderer>();
    }
    return nullptr;
}

TEST(BlockRules, GoldFreezesATenthOfASecondAfterLanding) {
    Field f;
    // The choice has to be made before the first spawn is due, so that c1 itself comes out as the
    // gold block.
    f.m->nextCubeData = f.m->GetNextCubeData(kGold);
    CubeController* c = f.WaitFor("c1");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->cubeType, kGold);
    ASSERT_TRUE(f.Land(c));  // the landing frame is the first counted
    // One landing frame plus n - 2 steps makes n - 1 frames, the last one in which the block must
    // still be free to move.
    f.Step(FramesToReach(0.1f) - 2);
    EXPECT_EQ(Constraints(c), kFreezeNothing) << "frozen before 0.1 s";
    f.Step(1);
    EXPECT_EQ(Constraints(c), kFreezeAllMotion);
}

TEST(BlockRules, BlockTouchingJellyIsFixedToItATenthOfASecondLater) {
    Field f;
    f.m->nextCubeData = f.m->GetNextCubeData(kJelly);
    CubeController* jelly = f.WaitFor("c1");
    ASSERT_NE(jelly, nullptr);
    ASSERT_TRUE(f.Land(jelly));
    CubeController* c = f.WaitFor("c2");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(f.Land(c));
    ASSERT_TRUE(c->_isStick) << "the first contact is the jelly block";
    f.Step(FramesToReach(0.1f) - 2);
    EXPECT_EQ(c->node()->GetComponent<engine::FixedJoint2D>(), nullptr);
    f.Step(1);
    auto* joint = c->node()->GetComponent<engine::FixedJoint2D>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody(), jelly->body);
    EXPECT_EQ(joint->breakForce(), 1000);
    EXPECT_EQ(joint->breakTorque(), 1000);
    EXPECT_EQ(jelly->node()->GetComponent<engine::FixedJoint2D>(), nullptr)
        << "the jelly block itself sticks to nothing";
}

TEST(BlockRules, DamageShowsCracksThenBlowsTheBlockUp) {
    Field f;
    CubeController* c = f.WaitFor("c1");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(f.Land(c));
    struct Row {
        float add;
        const char* crack;
    };
    // Damage adds up over the rows to 9.9, 10, 39.9, 40, 70 and 99. The first cracks thus appear
    // at exactly 10 and the second kind at exactly 40, the third is showing at 70, and 99 still
    // leaves the block alive.
    const Row rows[] = {{9.9f, ""}, {0.1f, "少"}, {29.9f, "少"}, {0.1f, "中"}, {30, "多"}, {29, "多"}};
    for (const Row& r : rows) {
        c->AddHp(r.add);
        EXPECT_EQ(c->breakStr, r.crack) << "at " << c->health;
    }
    ASSERT_NE(TilePicture(c, "Image2"), nullptr);
    EXPECT_EQ(TilePicture(c, "Image2")->sprite().rfind("Images/多/", 0), 0u) << TilePicture(c, "Image2")->sprite();
    // The block is destroyed further down, after which c must not be touched. The Ref turns null
    // when its node goes, so it can still be asked.
    engine::Ref<engine::Node> node(c->node());
    c->AddHp(1);
    EXPECT_TRUE(c->_isDead);
    EXPECT_EQ(TilePicture(c, "Image2")->sprite().rfind("Images/多/", 0), 0u) << "the last cracks stay";
    c->AddHp(50);
    EXPECT_EQ(c->health, 100) << "damage after the explosion counts for nothing";
    // The explosion is set off between frames, so no frame has been counted yet and the full
    // number is needed, unlike the landing cases, which start with one.
    f.Step(FramesToReach(0.1f) - 1);
    EXPECT_TRUE(node.get()) << "gone before 0.1 s";
    f.Step(1);
    EXPECT_FALSE(node.get());
}

TEST(BlockRules, OnlyOrdinaryBlocksTakeDamageAndIce) {
    Field f;
    auto data = DataMgr::GetCubeData(1);
    ASSERT_NE(data, nullptr);
    // Gold and jelly are built from the same data and differ only in the cubeType set by hand, so
    // the type alone must decide that damage and ice are refused.
    CubeController* gold = GameMgr::Create(*data, "金", f.m->cubes.get());
    gold->cubeType = kGold;
    CubeController* jelly = GameMgr::Create(*data, "果冻", f.m->cubes.get());
    jelly->cubeType = kJelly;
    CubeController* odd = GameMgr::Create2(*DataMgr::GetCubeData("cube_6_1"), "1");
    f.m->Create3(1, {20, 0, 0});
    CubeController* platform = f.Block("Stable");
    for (CubeController* c : {gold, jelly, odd, platform}) {
        ASSERT_NE(c, nullptr);
        SCOPED_TRACE(c->cubeType);
        // On an ordinary block 60 damage would already show cracks, so zero values here mean the
        // calls were ignored and not merely too weak.
        c->AddHp(60);
        c->AddTemp(60);
        EXPECT_EQ(c->health, 0);
        EXPECT_EQ(c->breakStr, "");
        EXPECT_EQ(c->temp, 0);
    }
}

TEST(BlockRules, IceFadesInAndMakesTheBlockSlippery) {
    Field f;
    CubeController* c = f.WaitFor("c1");
    ASSERT_NE(c, nullptr);
    struct Row {
        bool inCloud;
        float add, temp;
        int material;
    };
    // A cloud doubles the ice; it never passes 100.
    const Row rows[] = {{false, 55, 55, 4}, {true, 10, 75, 2}, {true, 20, 100, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.temp);
        c->inCloud = r.inCloud;
        c->AddTemp(r.add);
        EXPECT_FLOAT_EQ(c->temp, r.temp);
        int tiles = 0;
        for (size_t i = 0; i < c->node()->childCount(); ++i) {
            engine::Node* tile = c->node()->GetChild(i);
            if (!tile->GetComponent<CuteView>()) continue;
            ++tiles;
            EXPECT_FLOAT_EQ(tile->FindChild("Image")->GetComponent<engine::SpriteRenderer>()->color.a, r.temp / 100);
        }
        // Without this, a block whose tiles were not found would pass the transparency check with
        // nothing compared.
        EXPECT_GT(tiles, 0);
        ASSERT_TRUE(c->body->sharedMaterial().has_value());
        EXPECT_EQ(c->body->sharedMaterial()->friction, f.m->material2DList[static_cast<size_t>(r.material)].friction);
    }
}

// Parks the camera (no move under way) so the static and delete lines sit where a test wants them.
void ParkCamera(Field& f, float y) {
    // A camera move still under way would shift the height again during the next step, so it is
    // cancelled first. Only y changes; x and z stay as they are.
    f.m->_mainIsMove = false;
    engine::Node* cam = f.m->CameraNode();
    cam->SetPosition({cam->position().x, y, cam->position().z});
}

// The first block landed and the second on its way.
bool FirstLandedSecondComing(Field& f, CubeController*& c1, CubeController*& c2) {
    // Both pointers are results. On false c1 may be null and c2 may not have been set, so callers
    // must stop there.
    c1 = f.WaitFor("c1");
    if (!c1 || !f.Land(c1)) return false;
    c2 = f.WaitFor("c2");
    return c2 != nullptr;
}

TEST(Lines, StaticLineFreezesRestingBlocksAndReleasesFallingOnes) {
    Field f;
    CubeController *c1 = nullptr, *c2 = nullptr;
    ASSERT_TRUE(FirstLandedSecondComing(f, c1, c2));
    // fallenDis is refreshed by samples, so before the first one a small value would say nothing
    // about whether the block rests.
    f.Step(8);  // at least one 0.1 s sample after landing
    ASSERT_TRUE(f.StepUntil([&] { return c1->fallenDis < 0.1f; }, 120)) << "c1 comes to rest";
    ASSERT_FALSE(c1->isStatic);

    ParkCamera(f, c1->node()->position().y + 14);  // static line 1 above c1, far below c2
    f.Step();
    EXPECT_TRUE(c1->isStatic);
    EXPECT_EQ(Constraints(c1), kFreezeAllMotion);
    EXPECT_FALSE(c2->isDead);

    // The same line treats a block that is still falling differently: it is marked static and
    // taken from the player's control, but not frozen, and the next spawn is requested.
    ParkCamera(f, c2->node()->position().y + 14);
    f.Step();
    EXPECT_TRUE(c2->isDead) << "released at the static line";
    EXPECT_TRUE(c2->isStatic);
    EXPECT_TRUE(f.m->_isCreate) << "the next block is on its way";
    const float y = c2->node()->position().y;
    f.Step(10);
    EXPECT_EQ(Constraints(c2), kFreezeNothing) << "it keeps falling freely";
    EXPECT_LT(c2->node()->position().y, y);
}

TEST(Lines, BlockBelowTheDeleteLineIsRemoved) {
    Field f;
    CubeController *c1 = nullptr, *c2 = nullptr;
    ASSERT_TRUE(FirstLandedSecondComing(f, c1, c2));
    // Both blocks are watched through Refs, since the pointer to a removed block can't be read
    // after the step.
    engine::Ref<engine::Node> gone(c1->node()), kept(c2->node());
    // The delete line runs 30 below the camera, so 31 puts it 1 above c1, while c2 is still higher
    // up.
    ParkCamera(f, c1->node()->position().y + 31);
    f.Step();
    EXPECT_FALSE(gone.get());
    EXPECT_TRUE(kept.get());
}

// A landed block that has come to rest leaves the per-frame updates; the lines, a push and a
// code move must still reach it in the frame they happen.
TEST(Lines, RestingBlocksStillMeetTheLinesAndWakeWhenMoved) {
    Field f;
    CubeController *c1 = nullptr, *c2 = nullptr;
    ASSERT_TRUE(FirstLandedSecondComing(f, c1, c2));
    ASSERT_TRUE(f.Land(c2));
    ASSERT_NE(f.WaitFor("c3"), nullptr);
    ASSERT_TRUE(f.StepUntil([&] { return !c1->updating() && !c2->updating(); }, 200)) << "both come to rest";
    ASSERT_FALSE(c1->isStatic);

    // A push: Box2D moves it, and it watches its own fall again.
    c2->body->AddForce({0, 2}, engine::ForceMode2D::Impulse);
    EXPECT_TRUE(f.StepUntil([&] { return c2->updating(); }, 2)) << "awake by the next physics step";
    ASSERT_TRUE(f.StepUntil([&] { return !c1->updating() && !c2->updating(); }, 300)) << "at rest again";

    ParkCamera(f, c2->node()->position().y + 14);  // the static line above both
    f.Step();
    for (CubeController* c : {c1, c2}) {
        EXPECT_TRUE(c->isStatic);
        EXPECT_EQ(Constraints(c), kFreezeAllMotion);
        // The static line must freeze a resting block without putting it back into the per-frame
        // updates.
        EXPECT_FALSE(c->updating());
    }

    // The delete line passes the lower one.
    engine::Ref<engine::Node> low(c1->node()), high(c2->node());
    // At 30.1 the delete line lies 0.1 above c1's position, just enough to take it and leave the
    // higher c2.
    ParkCamera(f, c1->node()->position().y + 30.1f);
    f.Step();
    EXPECT_FALSE(low.get());
    ASSERT_TRUE(high.get());

    // With the line just below the other, code moves it under (frozen: Box2D does not).
    ParkCamera(f, c2->node()->position().y + 29.9f);
    f.Step(3);
    ASSERT_TRUE(high.get());
    // The line is 0.1 below the block, so moving down by 0.2 leaves it 0.1 under the line. The
    // three earlier frames proved that it stays without this move.
    c2->node()->SetPosition(c2->node()->position() + engine::Vec3{0, -0.2f, 0});
    EXPECT_TRUE(f.StepUntil([&] { return !high.get(); }, 3));
}

// A landed block flung far from the camera (sideways or up, where the delete line never comes)
// goes as one below the delete line does.
TEST(Lines, BlockFlungOutOfPlayIsRemoved) {
    struct Case {
        engine::Vec3 by;
        bool removed;
    } cases[] = {{{500, 0, 0}, false}, {{1500, 0, 0}, true}, {{-1500, 0, 0}, true}, {{0, 1500, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.by.x + c.by.y);
        Field f;
        CubeController *c1 = nullptr, *c2 = nullptr;
        ASSERT_TRUE(FirstLandedSecondComing(f, c1, c2));
        engine::Ref<engine::Node> flung(c1->node());
        c1->node()->SetPosition(c1->node()->position() + c.by);
        f.Step(3);
        EXPECT_EQ(c.removed, !flung.get());
    }
}

TEST(Lines, EmptiedTowerGetsAPlatformNextToTheCamera) {
    Field f;
    ASSERT_EQ(f.m->cubes->childCount(), 1u) << "only the base so far";
    engine::Destroy(f.Base()->node());
    f.Step();
    ASSERT_EQ(f.m->_stablesTimer.size(), 1u);
    // Copied by value, because the next step builds the platform from the queue.
    const NextStableData entry = f.m->_stablesTimer.front();
    const engine::Vec3 cam = f.m->CameraNode()->position();
    EXPECT_TRUE(entry.key == 1 || entry.key == -1);
    // The key is the side, 1 for right and -1 for left, and also the sign of the 5 unit distance
    // from the camera. Either side is accepted.
    EXPECT_FLOAT_EQ(entry.pos.x, cam.x + 5.0f * static_cast<float>(entry.key));
    EXPECT_FLOAT_EQ(entry.pos.y, cam.y);
    EXPECT_EQ(entry.timer, 0);
    f.Step();
    CubeController* platform = f.Block("Stable");
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->cubeType, kStable);
    EXPECT_TRUE(platform->isDead);
    EXPECT_EQ(Constraints(platform), kFreezeAllMotion);
}

}  // namespace
