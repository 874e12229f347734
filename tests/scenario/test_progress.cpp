// Height, targets, camera, shrinking and the target rewards of a running field.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Animator.h"
#include "engine/ui/Label.h"
#include "game/blocks/TouchPanel.h"
#include "game/common/Localization.h"
#include "game/play/LineTrigger.h"
#include "game/ui/MainView.h"
#include "game/ui/UiMgr.h"
#include "tests/scenario/PlayfieldSupport.h"

using namespace game;
using playfield::Field;
using playfield::FramesToReach;

namespace {

// A missing animator yields a placeholder text that matches no expected state, so the comparison
// fails with a readable message instead of a crash.
std::string StateOf(engine::Component* c) {
    auto* a = c->node()->GetComponent<engine::Animator>();
    return a ? a->currentStateName() : "(no animator)";
}

// Unlike StateOf this does not check for an animator, so pass only components that have one.
void ResetAnim(engine::Component* c) { c->node()->GetComponent<engine::Animator>()->Play("idle"); }

TEST(Height, AccumulatesRisesOfTheTopBlockInHundredths) {
    Field f(true);
    auto& p = f.player();
    ASSERT_FLOAT_EQ(p.size / p.scale, 0.5f) << "one world unit is 75 hundredths";
    // CalcHeight measures the rise from lastY to the top block. With the base as the only landed
    // block, its y is that top, and a test picks the rise by moving lastY alone.
    const float top = f.Base()->node()->position().y;  // the only landed block
    struct Row {
        int64_t before;
        float rise;  // in hundredths
        int64_t after;
        const char* anim;
    };
    // With 75 hundredths per unit, 100 plus the ceiling of 0.2 gives 101, while the ceiling of
    // -0.2 is zero and leaves 100 without an animation. A fall is subtracted like a rise is added:
    // 100 - 75 = 25.
    const Row rows[] = {
        {100, 0.2f, 101, "idle"},  // the ceiling lifts a tiny rise to a whole hundredth
        {100, -0.2f, 100, "idle"},
        {100, 75, 175, "add"},
        {100, -75, 25, "red"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rise);
        p.curHeight = r.before;
        // A rise of 75 puts lastY one unit below the top; a rise of -75 puts it one unit above.
        f.m->lastY = top - r.rise / 75;
        // Without the reset the state of the previous row would linger, and the rows that expect
        // "idle" could not show that nothing was played.
        ResetAnim(f.m->height2View.get());
        f.m->CalcHeight();
        EXPECT_EQ(p.curHeight, r.after);
        EXPECT_EQ(StateOf(f.m->height2View.get()), r.anim);
        // CalcHeight moves lastY up to the top it has just counted; otherwise the same rise would
        // be added again on the next call.
        EXPECT_EQ(f.m->lastY, top);
    }
    // The last row leaves 25 hundredths, which the label shows as 0 whole units out of the
    // target's 2.
    EXPECT_EQ(f.m->height2View->text, Loc::Get("高度") + "0/2" + Loc::Get(p.curHeightUnit));
}

// The "1" key doubles size and scale each press; pressed without end the height must stay a
// whole number in range, never an undefined conversion.
TEST(Height, EndlessDoublingKeepsTheCountInRange) {
    Field f(true);
    auto& p = f.player();
    const float top = f.Base()->node()->position().y;
    struct Row {
        float size, scale;
        // The first ratio is about 3e76, too large for a float but still a number, so the count
        // stops at INT32_MAX. The second ratio is infinite and the third, infinity over infinity,
        // is NaN; both leave the 100 as it was.
        int32_t expect;
    } rows[] = {
        {3e38f, 1e-38f, INT32_MAX},  // a rise worth more than an int holds
        {INFINITY, 1.0f, 100},       // not a number of hundredths at all: unchanged
        {INFINITY, INFINITY, 100},
    };
    for (const Row& r : rows) {
        p.curHeight = 100;
        p.size = r.size;
        p.scale = r.scale;
        // The rise is one world unit in each row, so only the ratio of size to scale decides the
        // result.
        f.m->lastY = top - 1;
        f.m->CalcHeight();
        EXPECT_EQ(p.curHeight, r.expect) << r.size << " / " << r.scale;
    }
}

// Past the last target the blocks grow with every spawn for as long as the run lasts.
TEST(Height, GrowthWithoutEndKeepsSizeAndScaleNumbers) {
    Field f(true);
    auto& p = f.player();
    // Sixty factors of 1000 multiply to 1e180, while a float ends near 3.4e38, so the size has to
    // be held back somewhere along the way.
    for (int i = 0; i < 60; ++i) f.m->OnBig(1e3f);
    // JSON has no infinity, and the library writes a non-finite number as null, so an infinite
    // size would be lost in a save.
    EXPECT_TRUE(std::isfinite(p.size)) << p.size;
    // The small factor allows for float rounding when the scale sits right at its limit.
    EXPECT_LE(p.scale, f.m->MaxLevelScale() * 1.0001f);
    const nlohmann::json j = nlohmann::json(p.size);
    EXPECT_TRUE(j.is_number()) << "the save holds it: " << j.dump();
}

TEST(Height, OnTheOpenEndedTargetBlocksStopGrowing) {
    Field f(true);
    auto& p = f.player();
    // The target is copied before it is changed, because curTarget is a shared pointer and an edit
    // through it would reach every other holder of the same entry.
    auto open = std::make_shared<TargetData>(*f.m->curTarget);
    // A Num of -1 marks the target without an end.
    open->Num = open->Num1 = -1;
    f.m->curTarget = open;
    p.size = 400;
    // 400 doubles to 800, still below the limit of 1000. The next doubling would give 1600 and is
    // cut to 1000, where further calls leave it.
    f.m->OnBig(2);
    EXPECT_FLOAT_EQ(p.size, 800);
    for (int i = 0; i < 3; ++i) {
        f.m->OnBig(2);
        EXPECT_FLOAT_EQ(p.size, 1000);
        // The blocks still grow on screen up to the view's limit, then the world shrinks.
        EXPECT_LE(p.scale, f.m->MaxLevelScale() * 1.0001f);
    }
}

TEST(Height, TargetIsReachedExactlyAtEquality) {
    Field f(true);
    ASSERT_EQ(f.m->curTarget->GetNum(), 2);
    // With lastY already at the top the rise is zero, so CalcHeight keeps the count set by hand
    // and only compares it: 199 is 1.99 of 2 and falls short.
    f.m->lastY = f.Base()->node()->position().y;
    f.player().curHeight = 199;
    f.m->CalcHeight();
    EXPECT_FALSE(f.RewardChoiceOpen());
    f.player().curHeight = 200;
    f.m->CalcHeight();
    EXPECT_TRUE(f.RewardChoiceOpen()) << "2.00 of 2 reaches the target";
    // The flag is raised while the reward choice is pending; finishing the reward flow lowers it
    // again.
    EXPECT_TRUE(GameMgr::_isOnNext);
}

TEST(Height, OpenEndedTargetIsNeverReached) {
    Field f;
    auto open = std::make_shared<TargetData>(*f.m->curTarget);
    open->Num = open->Num1 = -1;
    f.m->curTarget = open;
    // A zero rise keeps the count at exactly 123456 hundredths, which prints as 1234 whole units
    // with the rest dropped.
    f.m->lastY = f.Base()->node()->position().y;
    f.player().curHeight = 123456;
    f.m->CalcHeight();
    EXPECT_TRUE(f.m->height2View->text.ends_with("1234/∞")) << f.m->height2View->text;
    // There is no height to mark for an endless target, so its line is hidden.
    EXPECT_FALSE(f.m->targetLine->node()->activeSelf());
    EXPECT_FALSE(f.RewardChoiceOpen());
}

TEST(Camera, DistanceSetsTheSpeedTier) {
    Field f;
    engine::Node* cam = f.m->CameraNode();
    struct Row {
        int before;
        float distance;
        int after;
        bool moves;
    };
    // A distance of 7 raises the tier to 4 and one of 12 raises it to 12. A distance of 3 keeps
    // the tier already reached, so the camera does not slow down halfway, and 0.5 drops it back to
    // 1 without a move.
    const Row rows[] = {{1, 7, 4, true}, {1, 12, 12, true}, {4, 3, 4, true}, {12, 3, 12, true}, {12, 0.5f, 1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        // The camera goes back to y 0 for each row and the destination differs only in y, so
        // r.distance is the whole distance.
        cam->SetPosition({0, 0, -20});
        f.m->_mainIsMove = false;
        // No row has a destination with y 9, so a y that is still 9 afterwards shows that the call
        // left the old destination alone.
        f.m->_mainTargetPos = {9, 9, 9};
        f.m->speedPer = r.before;
        f.m->SetCameraPos({0, r.distance, -20}, 1000);
        EXPECT_EQ(f.m->speedPer, r.after);
        EXPECT_EQ(f.m->_mainIsMove, r.moves);
        EXPECT_FLOAT_EQ(f.m->_mainTargetPos.y, r.moves ? r.distance : 9);
    }
    // The last row refused the move, so a frame must leave the camera where it was put.
    f.Step();
    EXPECT_EQ(cam->position().y, 0) << "a destination within 1 does not move the camera";
}

TEST(Camera, LowDestinationStaysCentredAndKeepsShrinkingOff) {
    Field f;
    engine::Node* cam = f.m->CameraNode();
    struct Row {
        float y;
        bool removeBase, offBefore, offAfter;
        float x;
    };
    // The flag is negative: true means shrinking is off. Each of the first two rows starts from
    // the opposite value, so the call itself has to change it. At y 10 the x of 5 is replaced by
    // 0; at y 25 it is kept.
    const Row rows[] = {
        {10, false, false, true, 0},
        {25, false, true, false, 5},  // high: shrinking is on, even with the base still there
        {25, true, true, false, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.y);
        // The base is destroyed at once, not at the end of the frame, so the call below already
        // runs without it.
        if (r.removeBase) f.f.engine().DestroyImmediate(f.Base()->node());
        cam->SetPosition({0, 0, -20});
        f.m->_isNotScaleDown = r.offBefore;
        f.m->SetCameraPos({5, r.y, -20}, 1000);
        EXPECT_EQ(f.m->_isNotScaleDown, r.offAfter);
        EXPECT_FLOAT_EQ(f.m->_mainTargetPos.x, r.x);
    }
}

TEST(Shrink, OneStepShrinksTheTowerAboutItsTopBlock) {
    Field f;
    auto& p = f.player();
    for (const char* name : {"c1", "c2"}) {
        CubeController* c = f.WaitFor(name);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(f.Land(c));
    }
    ASSERT_NE(f.WaitFor("c3"), nullptr);
    // This counts the rise of the landed blocks first, so that the second CalcHeight at the end
    // has only the effect of the shrink to measure.
    f.m->CalcHeight();
    const int64_t height = p.curHeight;
    const float size = p.size;
    CubeController* top = f.m->GetMaxHeightCube();
    // The top block's position is the fixed point of the shrink: a block 2 units below it ends 1.8
    // units below it.
    const engine::Vec3 pivot = top->node()->position();
    struct Was {
        CubeController* c;
        engine::Vec3 pos;
        float scale;
    };
    std::vector<Was> was;
    // The copy is taken before any shrink and includes the falling block, which has to shrink
    // along with the tower.
    for (auto* c : f.Blocks()) was.push_back({c, c->node()->position(), c->node()->localScale().x});

    p.cubeLevel = 3;  // limit 1.5
    struct Row {
        bool off;
        float scale, after;
    };
    // With shrinking off a scale of 2 stays. At exactly 1.5 the limit is not exceeded, so nothing
    // happens. Above it one call takes a single step of 0.9, giving 1.8, even though that is still
    // over the limit. Only the last row shrinks, so the blocks below have moved by one factor of
    // 0.9.
    const Row rows[] = {{true, 2, 2}, {false, 1.5f, 1.5f}, {false, 2, 1.8f}};
    for (const Row& r : rows) {
        f.m->_isNotScaleDown = r.off;
        p.scale = r.scale;
        f.m->OnScales();
        EXPECT_FLOAT_EQ(p.scale, r.after);
    }
    ASSERT_GE(was.size(), 4u) << "base, two landed, one falling";
    for (const Was& w : was) {
        SCOPED_TRACE(w.c->node()->name);
        const engine::Vec3 now = w.c->node()->position();
        EXPECT_NEAR(now.x, pivot.x + (w.pos.x - pivot.x) * 0.9f, 1e-4f);
        EXPECT_NEAR(now.y, pivot.y + (w.pos.y - pivot.y) * 0.9f, 1e-4f);
        EXPECT_FLOAT_EQ(w.c->node()->localScale().x, w.scale * 0.9f);
    }
    // Only scale drops, not size. A world unit is then worth more hundredths, and since the pivot
    // does not move, the height already counted stays as it is.
    EXPECT_EQ(p.size, size);
    f.m->CalcHeight();
    EXPECT_EQ(p.curHeight, height);
}

// The world shrinks towards the top, so old blocks never reach the delete line: shrunk well
// below the spawn scale they freeze, and once smaller than a pixel they go.
TEST(Shrink, ShrunkBlocksFreezeAndDotsGo) {
    Field f;
    auto& p = f.player();
    for (const char* name : {"c1", "c2", "c3"}) {
        CubeController* c = f.WaitFor(name);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(f.Land(c));
    }
    ASSERT_NE(f.WaitFor("c4"), nullptr);
    CubeController* top = f.m->GetMaxHeightCube();
    ASSERT_EQ(top->node()->name, "c3");
    struct Row {
        const char* name;
        float scaleOfSpawn;  // before the shrink
        bool frozen, gone;
    } rows[] = {{"c1", GameMgr::kGoneBelow * 0.5f, true, true},
                {"c2", GameMgr::kFreezeBelow * 0.5f, true, false},
                {"c3", GameMgr::kGoneBelow * 0.5f, true, false}};  // the top never goes
    p.scale = 1;
    for (const Row& r : rows) {
        CubeController* c = f.Block(r.name);
        // Dividing by 0.9 cancels the shrink that follows, so each block ends at exactly the scale
        // in its row, half of the limit it is meant to fall below.
        const float s = r.scaleOfSpawn / 0.9f;
        c->node()->SetLocalScale({s, s, s});
        // c1 and the top start out frozen, while c2 starts free, so only the shrink itself can
        // have frozen it.
        if (r.gone || c == top) {
            c->isStatic = true;
            c->SetConstraints(kFreezeAllMotion);
        }
    }
    f.m->Create3(1, f.Base()->node()->position() + engine::Vec3{3, 0, 0});
    // The platform just created is the last entry of the list; the check of its type guards that
    // assumption.
    CubeController* platform = f.Blocks().back();
    ASSERT_EQ(platform->cubeType, kStable);
    // The local scale is divided by the world scale of cubes, so that the platform's size in the
    // world, not its local number, lands at half the limit after the shrink.
    const float ps = GameMgr::kGoneBelow * 0.5f / 0.9f / f.m->cubes->lossyScale().x;
    platform->node()->SetLocalScale({ps, ps, ps});
    const size_t before = f.Blocks().size();
    f.m->ScaleDown2(0.9f);
    f.Step();
    EXPECT_EQ(f.Blocks().size(), before - 2) << "the dot-sized block and the dot-sized platform";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CubeController* c = f.Block(r.name);
        EXPECT_EQ(c == nullptr, r.gone);
        if (c) {
            EXPECT_EQ(c->isStatic, r.frozen);
        }
    }
}

TEST(Shrink, GradualShrinkStepsOnePercentEveryTenthOfASecond) {
    Field f;
    ASSERT_NE(f.WaitFor("c1"), nullptr);  // falling for a long while: no spawn request meanwhile
    auto& p = f.player();
    p.cubeLevel = 3;  // limit 1.5, so the oversized block is shrunk until its scale is at most 3
    p.scale = 2;
    // Three steps of 0.99 take 3.09 to 3.0591, 3.0285 and then 2.998, the first value not above 3.
    // The scale is still about 1.94 by then, over the limit of 1.5, so it is the block's scale
    // that ends the shrinking.
    f.m->_curMaxScale = 3.09f;
    f.m->_isOnBig = true;
    f.m->_isNotScaleDown = true;
    f.m->OnScales2();
    EXPECT_TRUE(f.m->_isOnBig) << "waits while shrinking is off";
    EXPECT_EQ(p.scale, 2);

    f.m->_isNotScaleDown = false;
    // Starting the timer from zero puts the first step a full tenth of a second away, which the
    // frame counts below rely on.
    f.m->_bigTimer = 0;
    const float base = f.Base()->node()->localScale().x;
    const int tick = FramesToReach(0.1f);
    float expected = 2;
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        // One frame short of the tick nothing may have changed; the next single frame brings the
        // step.
        f.Step(tick - 1);
        EXPECT_FLOAT_EQ(p.scale, expected);
        f.Step();
        // The fourth round expects no change, because the shrinking ended with the third: 2, 1.98,
        // 1.9602, 1.9406.
        if (k <= 3) expected *= 0.99f;
        EXPECT_FLOAT_EQ(p.scale, expected);
    }
    EXPECT_FALSE(f.m->_isOnBig);
    EXPECT_LE(f.m->_curMaxScale, 3.0f);
    EXPECT_NEAR(f.Base()->node()->localScale().x, base * 0.99f * 0.99f * 0.99f, 1e-5f);
}

TEST(Rewards, ReachedTargetGrowsAdvancesAndPaysItsGifts) {
    Field f(true);
    auto& p = f.player();
    auto reached = std::make_shared<TargetData>(*f.m->curTarget);
    reached->Reward_size = 1.5f;
    f.m->curTarget = reached;
    p.targetRewardGold = 2;
    p.targetRewardStick = 1;
    p.targetRewardCube = 3;
    p.targetRewardStable = 3;
    // A negative surplus must be raised to 0 before the gift is added; otherwise the player would
    // receive one block fewer than the tip announces.
    p.surplus = -1;
    const float size = p.size, scale = p.scale;
    const engine::Vec3 top = f.Base()->node()->position();
    f.m->lastY = top.y;
    p.curHeight = 200;
    f.m->CalcHeight();
    ASSERT_TRUE(f.RewardChoiceOpen());
    // Clearing the tips here means that those found later come from the reward flow alone.
    UiMgr::Instance->Tips.clear();
    ASSERT_TRUE(f.ContinueRewardFlow());

    // The growth comes with the next blocks; the new level's blocks fit the view at once.
    EXPECT_FLOAT_EQ(p.size, size);
    EXPECT_FLOAT_EQ(p.scale, std::min(scale, f.m->MaxLevelScale()));
    EXPECT_EQ(p.targetIndex, 1);
    // The next target is looked up in the table by index, so replacing curTarget with a copy does
    // not disturb the advance.
    EXPECT_EQ(f.m->curTarget, DataMgr::Targets[1]);
    EXPECT_FALSE(GameMgr::_isOnNext);

    const int cubes = 3 + DataMgr::Targets[0]->Reward_cube;  // the spent budget counts from 0
    struct Counter {
        engine::Label* label;
        int count;
        const char* tip;
    };
    const Counter counters[] = {{f.m->mainView->goldCountText.get(), 2, "获得金块+"},
                                {f.m->mainView->stickCountText.get(), 1, "获得黏块+"},
                                {f.m->countView.get(), cubes, "获得砖块+"}};
    auto& tips = UiMgr::Instance->Tips;
    for (const Counter& c : counters) {
        SCOPED_TRACE(c.tip);
        EXPECT_EQ(c.label->text, fmt::format("x{}", c.count));
        EXPECT_EQ(StateOf(c.label), "add");
        EXPECT_NE(std::find(tips.begin(), tips.end(), Loc::Get(c.tip) + std::to_string(c.count)), tips.end());
    }
    EXPECT_EQ(p.Rewards["gold"], 2);
    EXPECT_EQ(p.Rewards["stick"], 1);
    EXPECT_EQ(p.surplus, cubes);

    ASSERT_EQ(f.m->_stablesTimer.size(), 3u);
    // The side of the first platform is not fixed, so it is read from the queue and the others are
    // checked against it.
    const int first = f.m->_stablesTimer[0].key;
    for (int i = 0; i < 3; ++i) {
        const NextStableData& e = f.m->_stablesTimer[static_cast<size_t>(i)];
        // Sides alternate while the distance grows by 2: with a first side of 1 the offsets are 5,
        // -7 and 9, and the delays are 0.5, 1 and 1.5 seconds.
        const int side = i % 2 == 0 ? first : -first;
        SCOPED_TRACE(i);
        EXPECT_EQ(e.key, side);
        EXPECT_FLOAT_EQ(e.pos.x, top.x + static_cast<float>(side * (5 + 2 * i)));
        EXPECT_FLOAT_EQ(e.pos.y, top.y);
        EXPECT_FLOAT_EQ(e.timer, 0.5f * static_cast<float>(i + 1));
    }
}

TEST(Rewards, AReachedTargetsGrowthComesOverTheNextBlocks) {
    Field f(true);
    auto& p = f.player();
    auto reached = std::make_shared<TargetData>(*f.m->curTarget);
    const float step = 1.2f;
    // The whole reward is the step raised to the number of growth spawns, so an even spread makes
    // each new block exactly 1.2 times the last.
    reached->Reward_size = std::pow(step, static_cast<float>(GameMgr::kGrowthSpawns));
    f.m->curTarget = reached;
    f.m->lastY = f.Base()->node()->position().y;
    p.curHeight = 200;
    f.m->CalcHeight();
    const float size = p.size;
    ASSERT_TRUE(f.ContinueRewardFlow());
    EXPECT_FLOAT_EQ(p.size, size);
    // A large budget keeps the run from running out of blocks before the growth is complete.
    p.surplus = 50;
    auto far = std::make_shared<TargetData>(*f.m->curTarget);  // no further target on the way
    far->Num = far->Num1 = 100000;
    f.m->curTarget = far;
    // Each of the next blocks is one step bigger than the last, never the whole growth at once
    // (the first of them spawns on its own after the choice).
    for (int i = 0; i <= GameMgr::kGrowthSpawns + 1; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(f.StepUntil([&] { return TouchPanel::Instance->cube.get() != nullptr; }, 600));
        CubeController* falling = TouchPanel::Instance->cube.get();
        f.Land(falling);  // or it misses the tower and is let go: either way the next one comes
        ASSERT_TRUE(f.StepUntil([&] { return TouchPanel::Instance->cube.get() != falling; }, 1200));
        // When the first falling block has been replaced, two blocks have spawned, hence i + 2.
        // The rounds after kGrowthSpawns is reached check that the growth stops there.
        const int steps = std::min(i + 2, GameMgr::kGrowthSpawns);
        EXPECT_NEAR(p.size / size, std::pow(step, static_cast<float>(steps)), 1e-3f);
    }
}

TEST(Rewards, OnlyTheFirstQueuedPlatformCountsDown) {
    Field f;
    f.m->_stablesTimer = {NextStableData(1, {5, 0, 0}, 0.5f), NextStableData(-1, {-5, 0, 0}, 1.0f)};
    auto platforms = [&] {
        int n = 0;
        for (auto* c : f.Blocks()) n += c->cubeType == kStable ? 1 : 0;
        return n;
    };
    // The run is stopped one frame early, so the next step shows the platform appears on the exact
    // frame and not merely by then.
    f.Step(FramesToReach(0.5f) - 1);
    EXPECT_EQ(platforms(), 0);
    f.Step();
    EXPECT_EQ(platforms(), 1);
    // The second delay starts only when the first platform is out, so it appears after 1.5 seconds
    // in all. Had both counted together, it would have come half a second after the first.
    f.Step(FramesToReach(1.0f) - 1);
    EXPECT_EQ(platforms(), 1) << "the second waited while the first counted";
    f.Step();
    EXPECT_EQ(platforms(), 2);
}

}  // namespace
