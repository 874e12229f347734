#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestEngine;

namespace {

// A frame of this length makes one physics step, and the exact stay counts rely on that.
constexpr float kStep = 0.02f;
// Used as "no limit", both for a joint's breaking load and for a ray's length.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Writes down every physics call its node gets.
class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
public:
    struct Event {
        std::string kind;
        // Compared by address. A test may still look up a collider here after it has been
        // destroyed, but must not read through the pointer.
        Collider2D* other;
        int step;
    };
    std::vector<Event> events;
    std::vector<Collision2D> collisions;
    // Points at the fixture's counter. The trigger hooks read it unchecked, so it has to be set
    // before the next step; Record does that.
    const int* step = nullptr;

    // Kept by value, so the details can be examined after the step that reported them.
    void OnCollisionEnter2D(const Collision2D& c) override { collisions.push_back(c); }
    void OnTriggerEnter2D(Collider2D* o) override { events.push_back({"enter", o, *step}); }
    void OnTriggerStay2D(Collider2D* o) override { events.push_back({"stay", o, *step}); }
    void OnTriggerExit2D(Collider2D* o) override { events.push_back({"exit", o, *step}); }

    // Counts events of one kind, for one collider, or for any collider when o is null.
    int Count(const std::string& kind, Collider2D* o = nullptr) const {
        int n = 0;
        for (auto& e : events) n += e.kind == kind && (!o || e.other == o);
        return n;
    }
};

// Writes down the bodies an area hands over each step, in one log with a Recorder's stays.
class BodyLister : public Component {
    ENGINE_COMPONENT(BodyLister)
public:
    std::vector<std::pair<int, std::vector<Rigidbody2D*>>> calls;
    // Optional. When set, stays and body lists go into the same log, which makes their order
    // within a step visible.
    std::vector<std::string>* log = nullptr;
    // Has to be set before the first step with a body in the area, because the hook reads it
    // unchecked.
    const int* step = nullptr;
    void OnTriggerBodies2D(Collider2D*, const std::vector<Rigidbody2D*>& bodies) override {
        calls.emplace_back(*step, bodies);
        if (log) log->push_back("bodies");
    }
    void OnTriggerStay2D(Collider2D*) override {
        if (log) log->push_back("stay");
    }
};

// Takes an area's bodies whole, and no stays.
class BodyTaker : public Component {
    ENGINE_COMPONENT(BodyTaker)
public:
    int calls = 0;
    // Keeps the size of the latest list. No call is made for an empty area, so this does not fall
    // to 0 by itself.
    size_t last = 0;
    void OnTriggerBodies2D(Collider2D*, const std::vector<Rigidbody2D*>& bodies) override {
        ++calls;
        last = bodies.size();
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    TestEngine te;
    // Bound to the engine inside te, so te has to stay declared before it.
    Engine& e = te.engine();
    int step = 0;

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Raised before the engine runs, so callbacks see the number of the step under way,
            // counting from 1.
            ++step;
            e.Step(kStep);
        }
    }

    // The position is in world space even when a parent is given. Without a body the collider is
    // static, unless an ancestor has a body: then it becomes another collider of that body.
    Node* MakeBox(const std::string& name, Vec2 pos, Vec2 size, bool body, Node* parent = nullptr) {
        Node* n = e.CreateNode(name, parent);
        n->SetPosition({pos.x, pos.y, 0});
        if (body) n->AddComponent<Rigidbody2D>();
        n->AddComponent<BoxCollider2D>()->SetSize(size);
        return n;
    }
    // The box is 1 high and centred half a unit below topY, so its upper face lies exactly at
    // topY.
    Node* Ground(float topY = 0, float width = 40) { return MakeBox("ground", {0, topY - 0.5f}, {width, 1}, false); }
    Recorder* Record(Node* n) {
        auto* r = n->AddComponent<Recorder>();
        r->step = &step;
        return r;
    }

    // A block built the way the game assembles one: a tile on every corner point of the
    // cells, each tile a set of 0.32 quarter squares (one per occupied cell around the
    // corner), merged by a composite on the block.
    Node* MakeBlock(const std::vector<Vec2>& cells, Vec2 pos, float scale) {
        Node* block = e.CreateNode("block");
        // Exact comparison works because cells are whole numbers and corners are halves, which
        // floats hold without rounding.
        auto has = [&](Vec2 c) {
            for (Vec2 x : cells)
                if (x == c) return true;
            return false;
        };
        std::vector<Vec2> corners;
        for (Vec2 c : cells)
            for (Vec2 d : {Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}, Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}}) {
                Vec2 v = c + d;
                // Neighbouring cells share corners, and each corner must get one tile, so repeats
                // are filtered out.
                bool seen = false;
                for (Vec2 k : corners) seen |= k == v;
                if (!seen) corners.push_back(v);
            }
        for (Vec2 v : corners) {
            Node* tile = block->AddChild("tile");
            tile->SetLocalPosition({v.x * 0.64f, v.y * 0.64f, 0});
            for (Vec2 d : {Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}, Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}}) {
                // From corner v, v + d is the centre of one of the four cells around it, and empty
                // cells get no square. For the single cell (0, 0), the corner (0.5, 0.5) keeps one
                // square, spanning 0 to 0.32 on both axes; the four corners together fill the 0.64
                // cell.
                if (!has(v + d)) continue;
                auto* q = tile->AddComponent<BoxCollider2D>();
                q->SetSize({0.32f, 0.32f});
                q->SetOffset({d.x * 0.32f, d.y * 0.32f});
                q->SetUsedByComposite(true);
            }
        }
        block->SetLocalScale({scale, scale, 1});
        block->SetPosition({pos.x, pos.y, 0});
        // Added last, when tiles, scale and position are final, so its bounds are right before any
        // physics step.
        block->AddComponent<CompositeCollider2D>();
        return block;
    }
};

// ---------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, EachConstraintHoldsUnderGravityAndASidewaysPush) {
    using C = RigidbodyConstraints2D;
    // The three flags say which of x, y and rotation must stay put. Gravity, a sideways force and
    // a torque act in each case.
    struct Case {
        C flags;
        bool xHeld, yHeld, rotHeld;
    } cases[] = {
        {C::None, false, false, false},
        {C::FreezePositionX, true, false, false},
        {C::FreezePositionY, false, true, false},
        {C::FreezeRotation, false, false, true},
        {C::FreezePositionX | C::FreezeRotation, true, false, true},
        {C::FreezeAll, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        Node* n = MakeBox("body", {0, 10}, {1, 1}, true);
        auto* rb = n->GetComponent<Rigidbody2D>();
        rb->SetConstraints(c.flags);
        // Forces are applied anew before each of the 50 steps, which add up to one second of
        // pushing.
        for (int i = 0; i < 50; ++i) {
            rb->AddForce({20, 0});
            rb->AddTorque(3);
            Step();
        }
        Vec3 p = n->position();
        // Comparing a bool with a bool checks both ways: a held axis must not move, and a free one
        // must.
        EXPECT_EQ(c.xHeld, std::fabs(p.x) < 1e-4f) << p.x;
        EXPECT_EQ(c.yHeld, std::fabs(p.y - 10) < 1e-4f) << p.y;
        EXPECT_EQ(c.rotHeld, std::fabs(n->rotationZ()) < 1e-3f) << n->rotationZ();
        if (c.xHeld) {
            EXPECT_EQ(rb->velocity().x, 0.0f);
        }
        if (c.yHeld) {
            EXPECT_EQ(rb->velocity().y, 0.0f);
        }
        // The destroyed body leaves during the following step, so the next case can start at the
        // same place.
        e.Destroy(n);
        Step();
    }
}

TEST_F(PhysicsTest, FrozenBodyCannotBePushedButStillCarriesAndIsReleasedByClearingFlags) {
    Node* frozen = MakeBox("frozen", {0, 2}, {2, 1}, true);
    auto* rb = frozen->GetComponent<Rigidbody2D>();
    rb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    Node* falling = MakeBox("falling", {0.3f, 5}, {1, 1}, true);
    // Three seconds, enough for the upper box to land and settle. The frozen top is at 2.5 and the
    // box reaches 0.5 below its centre, hence 3.
    Step(150);
    EXPECT_NEAR(frozen->position().y, 2, 1e-5f);
    EXPECT_NEAR(frozen->position().x, 0, 1e-5f);
    EXPECT_NEAR(falling->position().y, 3, 0.05f);  // resting on top of it
    // The 2 by 1 box has an area of 2 and, at a density of 1, a mass of 2.
    EXPECT_GT(rb->mass(), 1.9f);                   // mass still counts while frozen

    rb->SetConstraints(RigidbodyConstraints2D::None);
    // 20 steps are 0.4 s of free fall, roughly 0.8 down from 2 and so below 1.5.
    Step(20);
    EXPECT_LT(frozen->position().y, 1.5f);  // dynamic again: it falls
    EXPECT_EQ(rb->nativeBody()->GetType(), b2_dynamicBody);
}

TEST_F(PhysicsTest, CodeMovesAndRescalesReachTheBody) {
    Ground();
    Node* n = MakeBox("body", {0, 0.5f}, {1, 1}, true);
    auto* rb = n->GetComponent<Rigidbody2D>();
    Step(80);
    // The body must really be asleep here, since the point is that code can move and resize a body
    // that physics is no longer updating.
    ASSERT_TRUE(rb->IsSleeping());
    n->SetPosition({5, 3, 0});
    n->SetLocalScale({2, 2, 1});
    Step();
    EXPECT_NEAR(rb->position().x, 5, 1e-4f);
    // Doubling both sides of a unit box gives an area, and so a mass, of 4.
    EXPECT_NEAR(rb->mass(), 4, 1e-3f);
    Step(120);
    // The box is now 2 high, so its centre rests at 1.
    EXPECT_NEAR(n->position().y, 1, 0.03f);  // fell and rests on its new, larger box
    Rect2 b = n->GetComponent<BoxCollider2D>()->bounds();
    EXPECT_NEAR(b.Size().x, 2, 1e-4f);
}

// ---------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, BodyFallingThroughAnAreaGetsEnterStaysExit) {
    Node* area = MakeBox("area", {0, 0}, {4, 1}, false);
    auto* areaCol = area->GetComponent<BoxCollider2D>();
    areaCol->SetIsTrigger(true);
    Recorder* areaRec = Record(area);
    Node* body = MakeBox("body", {0, 3}, {0.5f, 0.5f}, true);
    auto* bodyCol = body->GetComponent<BoxCollider2D>();
    Recorder* bodyRec = Record(body);
    // 2.4 seconds of falling carry the body from y = 3 right through the area and out below it.
    Step(120);

    // Both sides of the pair must get the same account, each naming the other's collider.
    for (auto [rec, other] : {std::pair{areaRec, (Collider2D*)bodyCol}, std::pair{bodyRec, (Collider2D*)areaCol}}) {
        ASSERT_GE(rec->events.size(), 3u);
        EXPECT_EQ(rec->events.front().kind, "enter");
        EXPECT_EQ(rec->events.back().kind, "exit");
        EXPECT_EQ(rec->Count("enter"), 1);
        EXPECT_EQ(rec->Count("exit"), 1);
        // A stay for every step from entry to the step before the exit, the first right after the enter.
        int first = rec->events.front().step, last = rec->events.back().step;
        // The exit step has no stay of its own: entering at step 30 and leaving at step 45 would
        // mean 15 stays, for steps 30 to 44.
        EXPECT_EQ(rec->Count("stay"), last - first);
        EXPECT_EQ(rec->events[1].kind, "stay");
        EXPECT_EQ(rec->events[1].step, first);
        for (auto& ev : rec->events) EXPECT_EQ(ev.other, other);
    }
}

// An area that acts on whole bodies gets them once each per step, after the step's stays: a body
// with two colliders in it once, a collider without a body never, a body that is gone no more.
TEST_F(PhysicsTest, AnAreaHandsOverEachBodyInItOncePerStepAfterItsStays) {
    Ground();
    Node* area = MakeBox("area", {0, 1}, {10, 2}, false);
    area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    std::vector<std::string> log;
    auto* lister = area->AddComponent<BodyLister>();
    lister->step = &step;
    lister->log = &log;
    Node* twin = MakeBox("twin", {-2, 0.5f}, {1, 1}, true);
    MakeBox("arm", {-1, 0.5f}, {0.5f, 0.5f}, false, twin);  // a second collider on the same body
    Node* single = MakeBox("single", {2, 0.5f}, {1, 1}, true);
    MakeBox("post", {4, 0.5f}, {0.5f, 1}, false);  // no body: never listed
    Rigidbody2D* twinBody = twin->GetComponent<Rigidbody2D>();
    Rigidbody2D* singleBody = single->GetComponent<Rigidbody2D>();

    Step(3);
    ASSERT_EQ(lister->calls.size(), 3u);
    for (auto& [at, bodies] : lister->calls) {
        // The order of the bodies in the list is not part of the rule, so both sides are sorted by
        // address before comparing.
        std::vector<Rigidbody2D*> sorted = bodies;
        std::sort(sorted.begin(), sorted.end());
        std::vector<Rigidbody2D*> want{twinBody, singleBody};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(sorted, want) << "step " << at;
    }
    // Each step: three stays (twin's two colliders, single's one), then the bodies.
    ASSERT_EQ(log.size(), 12u);
    // In each group of four entries the last is the body list, so it sits at 3, 7 and 11.
    for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i], i % 4 == 3 ? "bodies" : "stay") << i;

    // An area that takes only bodies still tells a body that takes stays of each step it is in.
    Node* field = MakeBox("field", {0, 1}, {10, 2}, false);
    field->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto* taker = field->AddComponent<BodyTaker>();
    Recorder* singleRec = Record(single);
    // Both areas now contain the two bodies. The taker gets its lists although it has no stay
    // hook, and the recorder on the single body must still hear about this area.
    Step(2);
    EXPECT_EQ(taker->calls, 2);
    EXPECT_EQ(taker->last, 2u);
    EXPECT_EQ(singleRec->Count("stay", field->GetComponent<Collider2D>()), 2);

    e.Destroy(single);
    e.Destroy(field);
    Step(2);
    // 3 + 2 + 2 calls so far. The latest must no longer contain the destroyed body.
    ASSERT_EQ(lister->calls.size(), 7u);
    EXPECT_EQ(lister->calls.back().second, std::vector<Rigidbody2D*>{twinBody});
    e.Destroy(twin);
    Step(2);
    // The static post is still inside, but without a body it does not cause a call.
    EXPECT_EQ(lister->calls.size(), 7u) << "nothing in the area: no call";
}

// More areas than one evaluation pass takes (64), all over the same spot, and a block of
// several fixtures falling through them: every area keeps its own account.
TEST_F(PhysicsTest, ManyAreasAtOnceEachSeeOneEnterTheirStaysAndOneExit) {
    std::vector<Recorder*> areas;
    // 70 is chosen to exceed 64, so the work must be split, and no area may be lost or counted
    // twice at the seam.
    for (int i = 0; i < 70; ++i) {
        // Shifted by 0, 0.01 or 0.02, so the areas are not all exactly alike.
        Node* area = MakeBox("area" + std::to_string(i), {0.01f * static_cast<float>(i % 3), 0}, {4, 1}, false);
        area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
        areas.push_back(Record(area));
    }
    Node* block = MakeBlock({{0, 0}, {1, 0}, {0, 1}}, {0, 3}, 1);  // an L: two fixtures
    Recorder* blockRec = Record(block);
    Step(150);
    // The test depends on several fixtures entering and leaving at different moments, so this is
    // confirmed first.
    ASSERT_GE(block->GetComponent<Collider2D>()->fixtureCount(), 2);
    for (Recorder* rec : areas) {
        SCOPED_TRACE(rec->node()->name);
        ASSERT_GE(rec->events.size(), 3u);
        EXPECT_EQ(rec->Count("enter"), 1);
        EXPECT_EQ(rec->Count("exit"), 1);
        EXPECT_EQ(rec->events.front().kind, "enter");
        EXPECT_EQ(rec->events.back().kind, "exit");
        EXPECT_EQ(rec->Count("stay"), rec->events.back().step - rec->events.front().step);
    }
    // One enter per area and not per fixture: the block's composite counts as a single collider.
    EXPECT_EQ(blockRec->Count("enter"), 70);
    EXPECT_EQ(blockRec->Count("exit"), 70);
}

// Areas coming and going between steps, and a collider switched off and on inside them:
// each area's account of who is in it stays right (the evaluation carries it from step to step).
TEST_F(PhysicsTest, AreasComingAndGoingKeepEveryAccountStraight) {
    Ground();
    auto makeArea = [&](const std::string& name) {
        Node* n = MakeBox(name, {0, 1}, {10, 2}, false);
        n->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
        return n;
    };
    Node* a = makeArea("a");
    Node* b = makeArea("b");
    Recorder* ra = Record(a);
    Recorder* rb = Record(b);
    Node* box = MakeBox("box", {2, 0.5f}, {1, 1}, true);
    auto* col = box->GetComponent<BoxCollider2D>();
    Step(5);
    // Created while the box already rests inside. It has to report its own enter and start its own
    // count without disturbing a and b.
    Node* c = makeArea("c");
    Recorder* rc = Record(c);
    Step(5);
    EXPECT_EQ(ra->Count("enter", col), 1);
    EXPECT_EQ(ra->Count("stay", col), 10);
    // From here on ra dangles, so it is not looked at again.
    e.Destroy(a);  // its recorder goes with it
    Step(5);
    EXPECT_EQ(rb->Count("enter", col), 1);
    EXPECT_EQ(rc->Count("enter", col), 1);
    // b has seen all 15 steps, while c was made after 5 of them and has seen 10.
    EXPECT_EQ(rb->Count("stay", col), 15);
    EXPECT_EQ(rc->Count("stay", col), 10);

    // Switched off: it leaves both; on again (before the next step): it enters both again, once.
    col->SetEnabled(false);
    col->SetEnabled(true);
    Step(3);
    for (Recorder* r : {rb, rc}) {
        EXPECT_EQ(r->Count("exit", col), 1);
        EXPECT_EQ(r->Count("enter", col), 2);
    }
    // Moved out by code: one exit each.
    box->SetPosition({30, 0.5f, 0});
    Step(3);
    for (Recorder* r : {rb, rc}) EXPECT_EQ(r->Count("exit", col), 2);
    // The three steps after switching back on add three stays, and the three after the move add
    // none.
    EXPECT_EQ(rb->Count("stay", col), 15 + 3) << "none after it left";
}

TEST_F(PhysicsTest, RestingFrozenAndSleepingBodiesStayInAreaAndExitsReachTheSurvivor) {
    Node* ground = Ground();
    Node* area = MakeBox("area", {0, 1}, {10, 2}, false);
    area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    Recorder* areaRec = Record(area);
    Node* frozen = MakeBox("frozen", {-2, 0.5f}, {1, 1}, true);
    frozen->GetComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    Node* resting = MakeBox("resting", {2, 0.5f}, {1, 1}, true);
    Recorder* frozenRec = Record(frozen);
    auto* frozenCol = frozen->GetComponent<BoxCollider2D>();
    auto* restingCol = resting->GetComponent<BoxCollider2D>();

    // Long enough for both bodies to fall asleep. The stays must still come to one per step, 150
    // in all, so sleep does not pause them.
    Step(150);
    EXPECT_TRUE(frozen->GetComponent<Rigidbody2D>()->IsSleeping());
    EXPECT_TRUE(resting->GetComponent<Rigidbody2D>()->IsSleeping());
    EXPECT_EQ(areaRec->Count("stay", frozenCol), 150);
    EXPECT_EQ(areaRec->Count("stay", restingCol), 150);
    EXPECT_EQ(frozenRec->Count("stay"), 150);
    EXPECT_EQ(areaRec->Count("enter", ground->GetComponent<BoxCollider2D>()), 0);  // static meets static: not reported

    // A destroyed collider's exit reaches the area only; a disabled area's exit reaches the body only.
    e.Destroy(resting);
    Step();
    // The pointer serves purely as a key here; the collider itself is gone.
    EXPECT_EQ(areaRec->Count("exit", restingCol), 1);
    // Disabling reports the exit at once: it is checked before another step runs. The disabled
    // area itself hears nothing.
    area->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(frozenRec->Count("exit"), 1);
    EXPECT_EQ(areaRec->Count("exit", frozenCol), 0);
    // Compared after five more steps to show that a disabled area records nothing at all.
    size_t before = areaRec->events.size();
    Step(5);
    EXPECT_EQ(areaRec->events.size(), before);
}

// ---------------------------------------------------------------------------------------------

// Resting bodies are not re-tested every step; whatever moves them or the area must still count.
TEST_F(PhysicsTest, SleepingBodiesLeaveAndEnterAreasWhenCodeMovesThemOrTheArea) {
    Ground();
    Node* area = MakeBox("area", {0, 1}, {10, 2}, false);
    area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    Recorder* rec = Record(area);
    Node* box = MakeBox("box", {2, 0.5f}, {1, 1}, true);
    auto* col = box->GetComponent<BoxCollider2D>();
    Step(120);
    // Without sleep the body would be tested in the normal course of a step, and the moves below
    // would prove little.
    ASSERT_TRUE(box->GetComponent<Rigidbody2D>()->IsSleeping());
    ASSERT_EQ(rec->Count("enter", col), 1);

    box->SetPosition({20, 0.5f, 0});  // code moves the sleeping body out
    Step();
    EXPECT_EQ(rec->Count("exit", col), 1);
    box->SetPosition({2, 0.5f, 0});  // and back
    Step(3);
    EXPECT_EQ(rec->Count("enter", col), 2);

    // Now the body rests and the area moves. The area must notice that the sleeping body is no
    // longer inside.
    area->SetPosition({-30, 1, 0});  // the area goes away from it
    Step(3);
    EXPECT_EQ(rec->Count("exit", col), 2);
    area->SetPosition({0, 1, 0});
    Step(3);
    EXPECT_EQ(rec->Count("enter", col), 3);
    // Coming back is an enter only; the exit count must not rise with it.
    EXPECT_EQ(rec->Count("exit", col), 2);

    // A second resting body appears inside: found although the first is taken on trust.
    Node* other = MakeBox("other", {-2, 0.5f}, {1, 1}, true);
    Step(60);
    EXPECT_EQ(rec->Count("enter", other->GetComponent<BoxCollider2D>()), 1);
    EXPECT_EQ(rec->Count("exit", col), 2);
}

TEST_F(PhysicsTest, FixedJointHoldsASmallLoadAndBreaksPastItsLimits) {
    // The load's centre is 2 to the side of the static anchor, so its weight pulls and twists the
    // joint at once. That lets force and torque limits be tested separately, with the other set to
    // infinity.
    struct Case {
        float breakForce, breakTorque;
        bool breaks;
    } cases[] = {
        {kInf, kInf, false},
        {100, 100, false},  // load: weight 9.81 N, torque 19.6 N·m about the anchor
        {5, kInf, true},
        {kInf, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.breakForce + c.breakTorque);
        Log::ClearRecent();
        Node* anchor = MakeBox("anchor", {0, 10}, {0.2f, 0.2f}, true);
        // Static, so the anchor cannot fall along with the load and relieve the joint.
        anchor->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
        Node* load = MakeBox("load", {2, 10}, {1, 1}, true);
        auto* joint = anchor->AddComponent<FixedJoint2D>();
        joint->SetConnectedBody(load->GetComponent<Rigidbody2D>());
        joint->SetBreakForce(c.breakForce);
        joint->SetBreakTorque(c.breakTorque);
        Step(50);
        // A joint that breaks removes its own component from the node.
        EXPECT_EQ(c.breaks, anchor->GetComponent<FixedJoint2D>() == nullptr);
        // Once free, the load falls for most of a second, far past 9.
        EXPECT_EQ(c.breaks, load->position().y < 9);
        EXPECT_EQ(c.breaks, Log::RecentContains("broke"));
        if (!c.breaks) {
            EXPECT_NEAR(load->position().y, 10, 0.05f);
        }
        e.Destroy(anchor);
        e.Destroy(load);
        Step();
    }
}

// Welding a block to one hundreds of times its mass leaves the solver answering with forces in
// the millions: such pairs are not welded. A static or frozen partner holds any load.
TEST_F(PhysicsTest, BodiesOfFarApartMassesAreNotWelded) {
    struct Case {
        float size;  // of the partner; the joint's own body is 1 x 1 (mass 1)
        bool frozen;
        bool joined;
    } cases[] = {{5, false, true}, {20, false, false}, {20, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size * (c.frozen ? -1 : 1));
        Log::ClearRecent();
        Node* a = MakeBox("a", {0, 10}, {1, 1}, true);
        Node* b = MakeBox("b", {0.5f + c.size * 0.5f, 10}, {c.size, c.size}, true);
        if (c.frozen) b->GetComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::FreezeAll);
        auto* joint = a->AddComponent<FixedJoint2D>();
        joint->SetConnectedBody(b->GetComponent<Rigidbody2D>());
        joint->SetBreakForce(1e9f);
        Step(2);
        EXPECT_EQ(c.joined, a->GetComponent<FixedJoint2D>() != nullptr);
        EXPECT_EQ(!c.joined, Log::RecentContains("too far apart"));
        e.Destroy(a);
        e.Destroy(b);
        Step();
    }
}

// Shapes are built only at world scales Box2D can hold (a block scaled past all measure made
// masses and forces that ended in non-finite places); a refused scale is said once.
TEST_F(PhysicsTest, ShapesAreNotBuiltAtScalesBeyondMeasure) {
    struct Case {
        float scale;
        size_t fixtures;
    } cases[] = {{1, 1}, {1000, 1}, {0.01f, 1}, {5000, 0}, {1e-4f, 0}, {std::nanf(""), 0}};
    Log::ClearRecent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Node* n = MakeBox("b", {0, 10}, {1, 1}, true);
        n->SetLocalScale({c.scale, c.scale, 1});
        Step();
        EXPECT_EQ(e.physics().fixtureCount(), c.fixtures);
        // Back to a sane scale: built again.
        n->SetLocalScale({2, 2, 1});
        Step();
        EXPECT_EQ(e.physics().fixtureCount(), 1u);
        e.Destroy(n);
        Step();
    }
    int said = 0;
    for (const std::string& line : Log::Recent()) said += line.find("shapes are not built") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// A body out past the world's bound (flung by a blow-up) is removed with its node, as the game
// removes a block below its delete line; bodies in play stay.
TEST_F(PhysicsTest, BodiesThatLeaveTheWorldAreRemoved) {
    struct Case {
        Vec2 pos, velocity;
        bool removed;
    } cases[] = {
        {{0, 10}, {0, 0}, false},         {{99000, 10}, {0, 0}, false},
        {{-200000, 10}, {0, 0}, true},     // placed out there by code
        {{0, 99999.9f}, {0, 50}, true},    // flies out
        {{99999.9f, 0}, {-50, 0}, false},  // flies back in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos.x + c.pos.y);
        Log::ClearRecent();
        Node* n = MakeBox("b", c.pos, {1, 1}, true);
        n->GetComponent<Rigidbody2D>()->SetGravityScale(0);
        n->GetComponent<Rigidbody2D>()->SetVelocity(c.velocity);
        Ref<Node> ref(n);
        Step(3);
        EXPECT_EQ(c.removed, !ref || ref->isDestroying());
        EXPECT_EQ(c.removed, Log::RecentContains("left the world"));
        if (ref) e.Destroy(ref.get());
        Step();
    }
}

TEST_F(PhysicsTest, JointGoesWithItsBody) {
    Node* a = MakeBox("a", {0, 10}, {1, 1}, true);
    Node* b = MakeBox("b", {1, 10}, {1, 1}, true);
    auto* joint = a->AddComponent<FixedJoint2D>();
    joint->SetConnectedBody(b->GetComponent<Rigidbody2D>());
    Step();
    ASSERT_TRUE(joint->isJoined());
    // Only the connected body's node goes. The joint belongs to a, so its component stays alive
    // and can be asked whether it still holds anything.
    e.Destroy(b);
    Step(3);
    EXPECT_FALSE(joint->isJoined());
}

// ---------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastTakesTheClosestSolidColliderOnTheMaskedLayers) {
    // Along the ray at y = 0 come a trigger, then the box on layer 3, then the one on layer 0. The
    // fourth box is off the ray and serves as a misleading hint.
    Node* trigger = MakeBox("trigger", {2, 0}, {1, 1}, false);
    trigger->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    Node* layer3 = MakeBox("layer3", {4, 0}, {1, 1}, false);
    layer3->layer = 3;
    Node* layer0 = MakeBox("layer0", {6, 0}, {1, 1}, false);
    Node* off = MakeBox("off", {3, 5}, {1, 1}, false);
    Step();
    // A hint (the collider the ray most likely hits) never changes the answer.
    const Collider2D* hints[] = {nullptr, layer3->GetComponent<Collider2D>(), layer0->GetComponent<Collider2D>(),
                                 trigger->GetComponent<Collider2D>(), off->GetComponent<Collider2D>()};
    // A null hit means the ray must find nothing. The expected distance is the near face: 6 - 0.5
    // = 5.5 and 4 - 0.5 = 3.5. A length of 5 therefore stops short of layer0.
    struct Case {
        uint32_t mask;
        float distance;
        Node* hit;
        float at;
    } cases[] = {
        {kDefaultLayerMask, kInf, layer0, 5.5f},
        {1u << 3, kInf, layer3, 3.5f},
        {kDefaultLayerMask | (1u << 3), kInf, layer3, 3.5f},
        {kDefaultLayerMask, 5.0f, nullptr, 0},
        {0, kInf, nullptr, 0},
    };
    for (const Case& c : cases)
        for (const Collider2D* hint : hints) {
            SCOPED_TRACE(std::to_string(c.mask) + (hint ? " hint " + hint->node()->name : ""));
            // The direction has length 2 on purpose: distances must still come out in world units.
            RaycastHit2D h = Physics2D::Raycast({0, 0}, {2, 0}, c.distance, c.mask, hint);
            EXPECT_EQ(c.hit, h.collider ? h.collider->node() : nullptr);
            if (!c.hit) continue;
            EXPECT_NEAR(h.distance, c.at, 1e-3f);
            // An infinite ray is measured against a length of 1e6, so its fraction is scaled back
            // by that. The tolerance is wider because such small fractions lose digits.
            EXPECT_NEAR(h.fraction * (c.distance == kInf ? 1e6f : c.distance), c.at, 1e-2f);
            EXPECT_NEAR(h.point.x, c.at, 1e-3f);
            // The normal points back towards the ray's origin.
            EXPECT_NEAR(h.normal.x, -1, 1e-4f);
        }
    auto inside = Physics2D::OverlapPointAll({6.2f, 0.1f});
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0]->node(), layer0);
    // The queried box spans x from 0.5 to 4.5, covering both the trigger and layer3, and one
    // result is expected.
    EXPECT_EQ(Physics2D::OverlapBoxAll({2.5f, 0}, {4, 0.5f}, 0, ~0u).size(), 1u);  // the trigger is not listed
}

// Rays with memos and areas that take resting bodies on trust, over a pile that is pushed, moved
// by code, added to and taken from at random: every step, each memo ray answers as a fresh ray
// does and each area's stays are exactly the solid colliders overlapping it.
TEST_F(PhysicsTest, RememberedRaysAndSettledAreasAgreeWithAFreshLookEveryStep) {
    std::mt19937 rng(7);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    Ground(0, 60);
    struct Area {
        Node* node;
        Vec2 size;
        Recorder* rec;
    };
    std::vector<Area> areas;
    for (auto [pos, size, angle] :
         {std::tuple{Vec2{0, 2}, Vec2{12, 4}, 0.0f}, std::tuple{Vec2{3, 1.5f}, Vec2{5, 2}, 30.0f},
          std::tuple{Vec2{-4, 4}, Vec2{3, 6}, 0.0f}}) {
        Node* n = MakeBox("area", pos, size, false);
        n->SetLocalEulerAngles({0, 0, angle});
        n->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
        areas.push_back({n, size, Record(n)});
    }
    std::vector<Node*> bodies;
    auto add = [&](Vec2 at) {
        Node* b = MakeBox("b", at, {uni(0.4f, 1.2f), uni(0.4f, 1.2f)}, true);
        if (uni(0, 1) < 0.2f) b->GetComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::FreezeAll);
        bodies.push_back(b);
    };
    for (int i = 0; i < 30; ++i) add({uni(-8, 8), uni(0.5f, 8)});
    MakeBox("post", {-1, 1}, {0.5f, 2}, false);
    // Blocks whose tiles come and go: the block's shape changes where it stands.
    std::vector<BoxCollider2D*> tiles;
    for (float x : {-5.0f, 1.0f, 5.0f}) {
        Node* block = MakeBlock({{0, 0}, {1, 0}, {2, 0}, {1, 1}}, {x, 1}, 1);
        block->AddComponent<Rigidbody2D>();
        std::vector<BoxCollider2D*> own;
        block->GetComponentsInChildren(own);
        tiles.insert(tiles.end(), own.begin(), own.end());
    }

    struct Ray {
        Vec2 from, dir;
        RaycastMemo memo;
    };
    std::vector<Ray> rays;
    for (int i = 0; i < 10; ++i) rays.push_back({{uni(-15, 15), uni(6, 14)}, {uni(-1, 1), uni(-1, -0.2f)}, {}});
    rays.push_back({{-20, 0.5f}, {1, 0}, {}});  // along the pile's foot
    rays.push_back({{0, 0.5f}, {0, 1}, {}});    // from inside whatever sits there

    const size_t rememberedBefore = e.physics().raysRemembered();
    int checks = 0;
    for (int s = 0; s < 600; ++s) {
        // Now and then: a push, a move by code, a new body, one gone, a collider off and on, a
        // moved area, a new size, a block's tile gone or back.
        const float r = uni(0, 1);
        Node* some =
            bodies.empty() ? nullptr : bodies[std::uniform_int_distribution<size_t>(0, bodies.size() - 1)(rng)];
        if (some && r < 0.05f)
            some->GetComponent<Rigidbody2D>()->AddForce({uni(-300, 300), uni(0, 300)});
        else if (some && r < 0.08f)
            some->SetPosition({uni(-8, 8), uni(0.5f, 6), 0});
        else if (r < 0.10f)
            add({uni(-8, 8), 9});
        else if (some && r < 0.12f) {
            std::erase(bodies, some);
            e.Destroy(some);
        } else if (some && r < 0.14f) {
            auto* c = some->GetComponent<BoxCollider2D>();
            c->SetEnabled(!c->enabled());
        } else if (r < 0.15f) {
            areas[2].node->SetPosition({uni(-6, 6), 4, 0});
        } else if (some && r < 0.18f) {
            const float k = uni(0.6f, 1.4f);  // rebuilt at the next step, as a black hole shrinks blocks
            some->SetLocalScale({k, k, 1});
        } else if (r < 0.24f) {
            BoxCollider2D* tile = tiles[std::uniform_int_distribution<size_t>(0, tiles.size() - 1)(rng)];
            tile->SetEnabled(!tile->enabled());
        }
        Step();

        for (Ray& ray : rays) {
            RaycastHit2D kept = Physics2D::Raycast(ray.from, ray.dir, 40, kDefaultLayerMask, ray.memo);
            RaycastHit2D fresh = Physics2D::Raycast(ray.from, ray.dir, 40, kDefaultLayerMask);
            ASSERT_EQ(kept.collider, fresh.collider) << "step " << s;
            if (fresh) {
                EXPECT_NEAR(kept.distance, fresh.distance, 1e-3f) << "step " << s;
                EXPECT_NEAR(kept.normal.x, fresh.normal.x, 1e-3f) << "step " << s;
                EXPECT_NEAR(kept.normal.y, fresh.normal.y, 1e-3f) << "step " << s;
            }
        }
        for (const Area& a : areas) {
            std::vector<Collider2D*> stays;
            for (const auto& ev : a.rec->events)
                if (ev.kind == "stay" && ev.step == step) stays.push_back(ev.other);
            std::vector<Collider2D*> truth;
            for (Collider2D* c : Physics2D::OverlapBoxAll(a.node->position().xy(), a.size, a.node->rotationZ(), ~0u)) {
                Rigidbody2D* rb = c->attachedRigidbody();
                if (rb && rb->isActiveAndEnabled()) truth.push_back(c);  // a static area does not see static colliders
            }
            std::sort(stays.begin(), stays.end());
            std::sort(truth.begin(), truth.end());
            ASSERT_EQ(stays, truth) << "step " << s << ", area at " << a.node->position().x;
            ++checks;
        }
#if STRATOSTACK_PHYSICS_CHECKS
        // And from inside: the moved places, the settled areas' trust, every collider's count of
        // areas and the memo answers just given, each against a fresh query.
        ASSERT_EQ(e.physics().Validate(), std::vector<std::string>{}) << "step " << s;
#endif
    }
    EXPECT_EQ(checks, 600 * 3);
    // Most rays over a resting pile need no search.
    EXPECT_GT(e.physics().raysRemembered() - rememberedBefore, rays.size() * 600 / 2);
}

// Shapes rebuilt where they stand (a block losing cells, a shelf cut shorter) are looked at
// again: neither a ray's memo nor an area may keep the old shape.
TEST_F(PhysicsTest, ShapesRebuiltWhereTheyStandAreLookedAtAgain) {
    Ground();
    // Cells are 0.64 wide and the block is centred on its first one, so the right cell spans x
    // from 0.32 to 0.96 and the block's underside lies on the ground.
    Node* block = MakeBlock({{0, 0}, {1, 0}}, {0, 0.32f}, 1);
    block->AddComponent<Rigidbody2D>();
    Node* area = MakeBox("area", {0.64f, 0.3f}, {0.4f, 0.4f}, false);  // over the right cell only
    area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    Recorder* rec = Record(area);
    Node* shelf = MakeBox("shelf", {3, 2}, {2, 0.2f}, false);
    Step(120);
    // The block has to be at rest, the state in which remembered answers are used.
    ASSERT_TRUE(block->GetComponent<Rigidbody2D>()->IsSleeping());
    auto* composite = block->GetComponent<CompositeCollider2D>();
    ASSERT_EQ(rec->Count("enter", composite), 1);
    // first is the collider the ray hits before the change: the block's right cell, and the shelf
    // at x = 3.5.
    struct Ray {
        Vec2 from;
        Collider2D* first;
        RaycastMemo memo;
    } rays[] = {{{0.64f, 5}, composite, {}}, {{3.5f, 5}, shelf->GetComponent<Collider2D>(), {}}};
    // This first round fills the memos. The second, after an undisturbed step, must be answered
    // from them, which the counter confirms.
    for (Ray& r : rays) ASSERT_EQ(Physics2D::Raycast(r.from, {0, -1}, 10, kDefaultLayerMask, r.memo).collider, r.first);
    Step();
    const size_t remembered = e.physics().raysRemembered();
    for (Ray& r : rays) ASSERT_EQ(Physics2D::Raycast(r.from, {0, -1}, 10, kDefaultLayerMask, r.memo).collider, r.first);
    ASSERT_EQ(e.physics().raysRemembered(), remembered + 2) << "both answered from their memos";

    // The block's right cell goes and the shelf is cut to half its length, away from its ray.
    std::vector<BoxCollider2D*> tiles;
    block->GetComponentsInChildren(tiles);
    // The squares' centres lie at -0.16 and 0.16 in the left cell and at 0.48 and 0.80 in the
    // right one, so 0.32 separates the two.
    for (BoxCollider2D* t : tiles)
        if (t->bounds().Center().x > 0.32f) t->SetEnabled(false);
    // The shelf shrinks from 2 to 4 down to 2.6 to 3.4 without moving, and the ray at 3.5 now
    // passes it.
    shelf->GetComponent<BoxCollider2D>()->SetSize({0.8f, 0.2f});
    Step();
    for (Ray& r : rays) {
        RaycastHit2D kept = Physics2D::Raycast(r.from, {0, -1}, 10, kDefaultLayerMask, r.memo);
        RaycastHit2D fresh = Physics2D::Raycast(r.from, {0, -1}, 10, kDefaultLayerMask);
        // Makes sure that the change really altered the answer; otherwise matching results would
        // prove nothing.
        EXPECT_NE(fresh.collider, r.first);
        EXPECT_EQ(kept.collider, fresh.collider);
    }
    // The rest of the block still exists, but no part of it reaches the area any more.
    EXPECT_EQ(rec->Count("exit", composite), 1);
}

// ---------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, CompositeMergesTilesIntoFewestRectanglesWithTheRightBounds) {
    struct Case {
        const char* name;
        std::vector<Vec2> cells;
        // The smallest number of rectangles that cover the cells: a full 2x2 is one, while an L, a
        // T or two diagonal cells need two.
        int fixtures;
        Rect2 local;  // in cell-grid units of 0.64, before the block's scale
    } cases[] = {
        {"one cell", {{0, 0}}, 1, {{-0.5f, -0.5f}, {0.5f, 0.5f}}},
        {"2x2", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 1, {{-0.5f, -0.5f}, {1.5f, 1.5f}}},
        {"L", {{0, 0}, {1, 0}, {0, 1}}, 2, {{-0.5f, -0.5f}, {1.5f, 1.5f}}},
        {"T", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, 2, {{-0.5f, -0.5f}, {2.5f, 1.5f}}},
        {"diagonal pair", {{0, 0}, {1, 1}}, 2, {{-0.5f, -0.5f}, {1.5f, 1.5f}}},
    };
    const Vec2 pos{1, 2};
    const float scale = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* block = MakeBlock(c.cells, pos, scale);
        auto* comp = block->GetComponent<CompositeCollider2D>();
        ASSERT_NE(block->GetComponent<Rigidbody2D>(), nullptr);
        // Right after assembly, before any physics step.
        Rect2 b = comp->bounds();
        // With a scale of 2 a cell is 1.28 wide, so the single cell at (1, 2) spans x from 0.36 to
        // 1.64.
        float k = 0.64f * scale;
        EXPECT_NEAR(b.min.x, pos.x + c.local.min.x * k, 1e-4f);
        EXPECT_NEAR(b.min.y, pos.y + c.local.min.y * k, 1e-4f);
        EXPECT_NEAR(b.max.x, pos.x + c.local.max.x * k, 1e-4f);
        EXPECT_NEAR(b.max.y, pos.y + c.local.max.y * k, 1e-4f);
        // Shapes are known at once, whereas fixtures are counted after the step that creates them.
        EXPECT_EQ(comp->shapeCount(), c.fixtures);
        Step();
        EXPECT_EQ(comp->fixtureCount(), c.fixtures);
        int onBody = 0;
        // Walks Box2D's own list, so fixtures that the collider does not report would be found
        // too.
        for (b2Fixture* f = block->GetComponent<Rigidbody2D>()->nativeBody()->GetFixtureList(); f; f = f->GetNext())
            ++onBody;
        EXPECT_EQ(onBody, c.fixtures);  // the tiles add none of their own
        // At a density of 1 the mass equals the covered area. Overlapping rectangles would make it
        // too large and gaps too small.
        EXPECT_NEAR(block->GetComponent<Rigidbody2D>()->mass(), c.cells.size() * k * k, 1e-3f);
        e.Destroy(block);
        Step();
    }
    // After the last block is destroyed, no fixture may remain in the world.
    EXPECT_EQ(e.physics().fixtureCount(), 0u);
}

TEST_F(PhysicsTest, PolygonPathsBecomeConvexPieces) {
    // A concave outline is cut into convex pieces, separate paths add up, and points on one line
    // enclose nothing and give no piece.
    struct Case {
        const char* name;
        std::vector<std::vector<Vec2>> paths;
        int pieces;
    } cases[] = {
        {"square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 1},
        {"concave L", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 2},
        {"two paths", {{{0, 0}, {1, 0}, {0, 1}}, {{3, 0}, {4, 0}, {4, 1}}}, 2},
        {"degenerate", {{{0, 0}, {1, 0}, {2, 0}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = e.CreateNode("poly");
        auto* poly = n->AddComponent<PolygonCollider2D>();
        // Paths are set by index in ascending order, starting from 0.
        for (size_t i = 0; i < c.paths.size(); ++i) poly->SetPath(static_cast<int>(i), c.paths[i]);
        EXPECT_EQ(poly->shapeCount(), c.pieces);
        Step();
        EXPECT_EQ(poly->fixtureCount(), c.pieces);
        e.Destroy(n);
        Step();
    }
    // A 16-sided circle-like outline: pieces of at most 8 vertices covering its whole area.
    Node* n = e.CreateNode("round");
    auto* poly = n->AddComponent<PolygonCollider2D>();
    std::vector<Vec2> ring;
    // 16 points, 22.5 degrees apart, close the full circle at radius 1.
    for (int i = 0; i < 16; ++i) ring.push_back(Vec2{1, 0}.Rotated(i * 22.5f));
    poly->SetPoints(ring);
    n->AddComponent<Rigidbody2D>();
    Step();
    EXPECT_GE(poly->fixtureCount(), 2);
    // 16 triangles of area 0.5 * sin(22.5°) come to about 3.06. As the density is 1, a matching
    // mass shows that the pieces leave no gaps and do not overlap.
    float area = 0.5f * 16 * std::sin(22.5f * kDeg2Rad);
    EXPECT_NEAR(n->GetComponent<Rigidbody2D>()->mass(), area, 1e-3f);
}

// ---------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, SleepingBodyStaysPutAndGetsItsVelocityBack) {
    Node* n = MakeBox("body", {0, 10}, {1, 1}, true);
    auto* rb = n->GetComponent<Rigidbody2D>();
    rb->SetVelocity({3, 0});
    // Lets gravity add to the sideways speed, so there is a velocity on both axes to remember.
    Step(10);
    Vec2 v = rb->velocity();
    Vec3 p = n->position();
    rb->Sleep();
    // A force would normally wake a body; one put to sleep by code must ignore it and stay exactly
    // where it was.
    for (int i = 0; i < 30; ++i) {
        rb->AddForce({50, 50});
        Step();
    }
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(n->position(), p);
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    // The velocity from before the sleep comes back, with nothing added by the 30 pushes.
    EXPECT_NEAR(rb->velocity().x, v.x, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, v.y, 1e-5f);
    Step();
    EXPECT_GT(n->position().x, p.x);
    EXPECT_LT(n->position().y, p.y);
}

TEST_F(PhysicsTest, BodyAskedToSleepBeforeItExistsStartsAsleep) {
    Node* n = MakeBox("body", {0, 10}, {1, 1}, true);
    auto* rb = n->GetComponent<Rigidbody2D>();
    // No step has run yet, so the request has to be remembered and applied when the body is
    // created.
    rb->Sleep();
    Step(10);
    EXPECT_TRUE(rb->IsSleeping());
    // Exact equality: not even one step of gravity may have acted.
    EXPECT_EQ(n->position().y, 10.0f);
}

// ---------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, CollisionEnterComesOncePerColliderPair) {
    // Both sides made of several fixtures: two separate cells on the falling block, a ground of
    // two boxes under one composite.
    Node* ground = e.CreateNode("ground");
    // Two boxes, each 4 wide, meet at x = 0 and form a ground from -4 to 4 with its top at 0.
    for (float x : {-2.0f, 2.0f}) {
        auto* b = ground->AddChild("part")->AddComponent<BoxCollider2D>();
        b->node()->SetLocalPosition({x, -0.5f, 0});
        b->SetSize({4, 1});
        b->SetUsedByComposite(true);
    }
    ground->AddComponent<CompositeCollider2D>();
    // Changes the body that came with the composite, so the ground does not fall.
    ground->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    Recorder* groundRec = Record(ground);
    // The cells do not touch, so the composite needs two fixtures, and both land on the ground.
    Node* block = MakeBlock({{0, 0}, {2, 0}}, {0, 1}, 1);
    Recorder* blockRec = Record(block);
    Node* child = MakeBox("child", {3, 1}, {0.64f, 0.64f}, false, block);  // a second collider of the same body
    Recorder* childRec = Record(child);
    Node* top = MakeBox("top", {0, 2}, {0.5f, 0.5f}, true);
    Recorder* topRec = Record(top);
    Step(100);
    // A body's node hears about contacts of all its colliders, including the child's. The child
    // hears of its own alone, so the landing of the child is reported to both.
    ASSERT_EQ(blockRec->collisions.size(), 3u);  // composite-ground, child-ground, composite-top
    ASSERT_EQ(childRec->collisions.size(), 1u);
    ASSERT_EQ(groundRec->collisions.size(), 2u);
    ASSERT_EQ(topRec->collisions.size(), 1u);
    const Collision2D& c = childRec->collisions[0];
    EXPECT_EQ(c.other, ground);
    EXPECT_EQ(c.collider, ground->GetComponent<CompositeCollider2D>());
    EXPECT_EQ(c.rigidbody, ground->GetComponent<Rigidbody2D>());
    // The normal points towards the receiver: up for the child lying on the ground, down for the
    // ground itself.
    EXPECT_NEAR(c.normal.y, 1, 1e-4f);
    EXPECT_NEAR(c.point.y, 0, 0.05f);
    EXPECT_EQ(groundRec->collisions[0].other, block);
    EXPECT_NEAR(groundRec->collisions[0].normal.y, -1, 1e-4f);
    EXPECT_EQ(topRec->collisions[0].other, block);

    // Freezing switches the block's body type and rescaling rebuilds its fixtures; the box resting
    // on it keeps touching, so neither is a new touch.
    block->GetComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    Step(10);
    block->SetLocalScale({0.98f, 0.98f, 1});
    // Over a second in which any false new touch would have time to be reported.
    Step(60);
    EXPECT_EQ(blockRec->collisions.size(), 3u);
    EXPECT_EQ(topRec->collisions.size(), 1u);
}

// ---------------------------------------------------------------------------------------------

TEST(PhysicsPrefab, ComponentsReadTheirProperties) {
    TempDir assets;
    assets.Write("Prefabs/Thing.json", R"({
      "name": "Thing",
      "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "constraints": 5, "gravityScale": 0.5,
         "material": {"friction": 0.1, "bounciness": 0.3}},
        {"type": "BoxCollider2D", "size": [2, 3], "offset": [1, 0], "isTrigger": true},
        {"type": "CircleCollider2D", "radius": 0.25, "usedByComposite": true},
        {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]],
         "paths": [[[5, 5], [6, 5], [6, 6]]], "material": {"friction": 0.9}},
        {"type": "FixedJoint2D", "connectedBody": "@Other", "breakForce": 1000, "breakTorque": 500}
      ],
      "children": [{"name": "Other", "components": [{"type": "Rigidbody2D", "bodyType": "Static"}]}]
    })");
    assets.Write("Prefabs/Bad.json",
                 R"({"name": "Bad", "components": [{"type": "Rigidbody2D", "bodyType": "Floaty"}]})");
    TestEngine te(assets.path().string());
    Node* n = te->Instantiate("Prefabs/Thing");
    ASSERT_NE(n, nullptr);
    auto* rb = n->GetComponent<Rigidbody2D>();
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation);
    EXPECT_EQ(rb->gravityScale(), 0.5f);
    EXPECT_EQ(rb->sharedMaterial(), (PhysicsMaterial2D{0.1f, 0.3f}));
    auto* box = n->GetComponent<BoxCollider2D>();
    EXPECT_EQ(box->size(), (Vec2{2, 3}));
    EXPECT_EQ(box->offset(), (Vec2{1, 0}));
    EXPECT_TRUE(box->isTrigger());
    EXPECT_TRUE(n->GetComponent<CircleCollider2D>()->usedByComposite());
    EXPECT_EQ(n->GetComponent<CircleCollider2D>()->radius(), 0.25f);
    auto* poly = n->GetComponent<PolygonCollider2D>();
    ASSERT_EQ(poly->pathCount(), 2);
    EXPECT_EQ(poly->points().size(), 3u);
    EXPECT_EQ(poly->GetPath(1)[2], (Vec2{6, 6}));
    EXPECT_EQ(poly->material(), (PhysicsMaterial2D{0.9f, 0}));
    auto* joint = n->GetComponent<FixedJoint2D>();
    EXPECT_EQ(joint->connectedBody(), n->FindChild("Other")->GetComponent<Rigidbody2D>());
    EXPECT_EQ(joint->breakForce(), 1000.0f);
    EXPECT_EQ(joint->breakTorque(), 500.0f);
    te.Step(1, kStep);
    EXPECT_TRUE(joint->isJoined());

    Log::ClearRecent();
    EXPECT_EQ(te->Instantiate("Prefabs/Bad"), nullptr);
    EXPECT_TRUE(Log::RecentContains("Floaty"));
}

}  // namespace
