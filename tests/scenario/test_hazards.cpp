// The hazards in the real play scene: the scheduler's tip hand-over, the timed hazards, the
// fields (wind, clouds, ice), beams, explosions, stars and black holes, and what ending each one
// leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/CubeController.h"
#include "game/blocks/TouchPanel.h"
#include "game/config/DataMgr.h"
#include "game/config/JsonDataMgr.h"
#include "game/hazards/BeamTrigger.h"
#include "game/hazards/CloudView.h"
#include "game/hazards/DangerCloud.h"
#include "game/hazards/DangerController.h"
#include "game/hazards/DangerHole.h"
#include "game/hazards/DangerRay.h"
#include "game/hazards/FreezeTrigger.h"
#include "game/hazards/HazardStats.h"
#include "game/hazards/HazardUtils.h"
#include "game/hazards/HoleTrigger.h"
#include "game/hazards/StarTrigger.h"
#include "game/hazards/StoneTrigger.h"
#include "game/hazards/WindTrigger.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"
#include "game/ui/DangerTip.h"
#include "game/ui/MainView.h"
#include "tests/support/GameFixture.h"

namespace fs = std::filesystem;
using namespace game;
using engine::Vec2;
using engine::Vec3;

namespace {

// Expected speeds are built from this value: an acceleration times kStep is the speed gained in
// one frame, and 50 such frames are the one second over which the ice test measures.
constexpr float kStep = 0.02f;         // frames of exactly one physics step
// 1/64 is a power of two, so 64 ticks add up to exactly 1.0f. That lets a test tell the 63rd tick
// from the 64th on a one-second timer, which sums of 0.02f could blur by rounding.
constexpr float kTick = 1.0f / 64.0f;  // frames whose sums are exact in binary

// Hazard records beside the shipped ones: an unknown type, and strengths that make the
// behaviour certain.
const char* kExtraDangers = R"({ "version": 1, "DangerData": [
  { "Number": "quake_1", "Des_name": "地震", "Rare": 1, "Type": "quake", "num": { "num1": 1 } },
  { "Number": "meteor_sure", "Des_name": "流星", "Rare": 1, "Type": "meteor", "num": { "num1": 1, "num2": 0 } },
  { "Number": "freeze_20", "Des_name": "寒意", "Rare": 1, "Type": "freeze", "num": { "num1": 20 } }
] })";

// The shipped assets with one more configuration document (links, nothing copied).
class FixtureAssets {
public:
    // Builds an asset folder that looks like the real one but has its own Json directory. Every
    // other top-level entry is linked whole, while Json is recreated and its entries are linked
    // one by one, so that one more document can sit among them.
    FixtureAssets() {
        fs::path src = testing_support::RepoAssets();
        for (auto& e : fs::directory_iterator(src))
            if (e.path().filename() != "Json")
                fs::create_directory_symlink(e.path(), _dir.path() / e.path().filename());
        // Json has to be a real directory here. Were it linked whole like its neighbours, the
        // Write below would put the test document into the repository's own assets.
        fs::create_directories(_dir.path() / "Json");
        for (auto& e : fs::directory_iterator(src / "Json"))
            fs::create_symlink(e.path(), _dir.path() / "Json" / e.path().filename());
        _dir.Write("Json/99_test_dangers.json", kExtraDangers);
    }
    std::string path() const { return _dir.path().string(); }

private:
    // The folder behind path(), so this object has to outlive whatever still loads from it. Field
    // keeps it as a member for that reason.
    testing_support::TempDir _dir;
};

// A fresh run in "Main" with the help already seen (so nothing pauses the field).
class Field {
public:
    // The help flag is set after Init and before the scene loads, so the scene already starts with
    // it. One exact tick then runs before the manager is picked up, so tests start from a scene
    // that has had its first frame.
    explicit Field(uint64_t seed = 5) : f(assets.path(), seed) {
        DataMgr::GameData->Init();
        DataMgr::GameData->isShowHelp = true;
        if (f.Load("Main")) f.Step(1, kTick);
        m = GameMgr::Instance;
    }

    void Step(int n = 1, float dt = kStep) { f.Step(n, dt); }

    // Replaces the hazards by these records, in order.
    void Set(const std::vector<std::string>& records) {
        // The keys are "1", "2" and so on in list order. An empty list gives an empty map, which
        // is how the tests end whatever hazards are running.
        OrderedMap<std::string, std::string> d;
        for (size_t i = 0; i < records.size(); ++i) d[std::to_string(i + 1)] = records[i];
        m->dangerController->Set(d);
    }

    // No more spawns and no falling block: the field stays as the test builds it.
    void Quiet() {
        // The spawn flags are set before the falling block is removed and before the frame below
        // runs, so that this frame does not answer the missing block with a new one.
        m->_isCreate = true;
        m->_isCreateCube = false;
        m->_isOnBirth = false;
        // Blocks already landed are kept, the base among them: later tests look up "base(Clone)"
        // after calling this. Destroyed nodes leave at the end of the frame, so walking by index
        // stays valid and the step that follows completes the removal.
        for (size_t i = 0; i < m->cubes->childCount(); ++i)
            if (auto* c = m->cubes->GetChild(i)->GetComponent<CubeController>(); c && !c->isDead)
                engine::Destroy(c->node());
        Step(1);
        // Cleared after the frame, so that a camera move still under way does not carry on. Tests
        // read Camera() once and lay out their bodies around that point.
        m->_mainIsMove = false;
    }

    Vec3 Camera() const { return m->CameraNode()->position(); }

    // A landed three-cell block at p; frozen ones are held where they are.
    CubeController* Place(Vec3 p, int type = kOrdinary, bool frozen = true) {
        // The shape is the same for each type; what differs is the colour, for gold, and cubeType,
        // which is set after Create. isDead marks the block as landed, so the hazards treat it as
        // part of the field and not as the one being steered.
        auto data = DataMgr::GetCubeData("cube_1_3");
        CubeController* c = GameMgr::Create(*data, type == kGold ? "金" : data->Color, m->cubes.get());
        c->cubeType = type;
        c->isDead = true;
        c->node()->SetPosition(p);
        c->SetConstraints(frozen ? kFreezeAllMotion : kFreezeNothing);
        // A free block loses its gravity so that any speed it gains comes from the hazard under
        // test. A frozen one does not need this, as its constraints hold it.
        if (!frozen && c->body) c->body->SetGravityScale(0);
        return c;
    }

    // A plain round body without gravity (anything with a body feels wind and black holes).
    engine::Rigidbody2D* Ball(Vec3 p, float radius = 0.3f) {
        // The ball hangs neither under cubes nor under nodes, so it does not disturb counts of
        // their children. Whoever makes it destroys it through the body's node when its place is
        // needed again.
        engine::Node* n = f.engine().CreateNode("Ball");
        n->SetPosition(p);
        auto* rb = n->AddComponent<engine::Rigidbody2D>();
        rb->SetGravityScale(0);
        n->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
        return rb;
    }

    // Destroyed, or about to be at the end of this frame.
    static bool Gone(const engine::Ref<engine::Node>& n) { return !n || n->isDestroying(); }

    // Looks at direct children with exactly this name and skips those already marked for
    // destruction, so a node destroyed in the current frame no longer counts even though it is
    // still attached.
    int CountChildren(engine::Node* parent, const std::string& name) const {
        int k = 0;
        for (size_t i = 0; i < parent->childCount(); ++i)
            if (parent->GetChild(i)->name == name && !parent->GetChild(i)->isDestroying()) ++k;
        return k;
    }

    // Must stay declared before the fixture: members are built in this order and the fixture's
    // constructor takes assets.path(). Destruction runs the other way, so the folder outlasts the
    // engine that reads from it.
    FixtureAssets assets;
    testing_support::GameFixture f;
    GameMgr* m = nullptr;
};

// Returns the beams in child order, and tests use the index as the position in the fan. Children
// without a BeamTrigger, such as the sun's ray picture, are passed over.
std::vector<BeamTrigger*> BeamsOf(engine::Node* owner) {
    std::vector<BeamTrigger*> out;
    for (size_t i = 0; i < owner->childCount(); ++i)
        if (auto* b = owner->GetChild(i)->GetComponent<BeamTrigger>()) out.push_back(b);
    return out;
}

int Clouds(const Field& fx) {
    int k = 0;
    for (const char* n : {"Cloud 1(Clone)", "Cloud 2(Clone)", "Cloud 3(Clone)"})
        k += fx.CountChildren(fx.m->nodes.get(), n);
    return k;
}

// A hazard that got no tip passes null here. That matches no filled slot and gives -1, the same
// answer as for a tip outside the row.
int SlotOf(const Field& fx, const DangerTip* t) {
    const auto& tips = fx.m->mainView->tips;
    for (size_t i = 0; i < tips.size(); ++i)
        if (tips[i].get() == t) return static_cast<int>(i);
    return -1;
}

// ------------------------------------------------------------------------------------------
// The scheduler

TEST(HazardTips, NewHazardsTakeOverOldSlotsInOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> before, after;
        std::vector<int> slots;   // slot of each new hazard (-1: none)
        std::vector<bool> shown;  // every slot of the row afterwards
    };
    // In the case with the unknown type, quake_1 makes no hazard, so dangers() holds two entries
    // and freeze_1 takes slot 1, not 2. In the first case rays_1 reuses slot 0, and slots 1 and 2
    // are hidden because their old owners ended without a successor.
    const std::vector<Case> cases = {
        {"3 old, 1 new", {"wind_1_1", "cloud_1", "freeze_1"}, {"rays_1"}, {0}, {true, false, false, false}},
        {"1 old, 3 new", {"wind_1_1"}, {"rays_1", "meteor_1", "lose_1"}, {0, 1, 2}, {true, true, true, false}},
        {"empty map", {"wind_1_1", "cloud_1"}, {}, {}, {false, false, false, false}},
        {"unknown type skipped", {}, {"wind_1_1", "quake_1", "freeze_1"}, {0, 1}, {true, true, false, false}},
        // Five old hazards: the fifth had no slot, so nothing is hidden for it.
        {"an old hazard without slot",
         {"wind_1_1", "cloud_1", "freeze_1", "rays_1", "meteor_1"},
         {"lose_1", "cloud_2"},
         {0, 1},
         {true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field fx;
        ASSERT_NE(fx.m, nullptr);
        fx.Set(c.before);
        fx.Set(c.after);
        const auto& dangers = fx.m->dangerController->dangers();
        // Stops the case when the counts differ, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(dangers.size(), c.slots.size());
        for (size_t i = 0; i < dangers.size(); ++i) {
            EXPECT_EQ(SlotOf(fx, dangers[i]->dangerTip), c.slots[i]) << "hazard " << i;
            if (dangers[i]->dangerTip) {
                // Holding the right slot is not enough: the slot must also have been relabelled
                // for its new hazard, or it would still carry the name of the old one.
                EXPECT_EQ(dangers[i]->dangerTip->key, dangers[i]->data->Des_name);
            }
        }
        const auto& tips = fx.m->mainView->tips;
        ASSERT_EQ(tips.size(), c.shown.size());
        for (size_t i = 0; i < tips.size(); ++i) EXPECT_EQ(tips[i]->isShow, c.shown[i]) << "slot " << i;
    }
}

TEST(HazardTiming, FirstCloudOnFirstTickFirstMeteorChanceAfterOneSecond) {
    Field fx;
    // The order matters below, where dangers()[0] is taken to be the cloud hazard. The meteor
    // record is built so that its first chance is certain to give a meteor, which turns the time
    // of that chance into something countable.
    fx.Set({"cloud_2", "meteor_sure"});
    EXPECT_EQ(HazardStats::Get().clouds, 0) << "nothing before the first tick";
    fx.Step(1, kTick);
    EXPECT_EQ(HazardStats::Get().clouds, 1);
    EXPECT_EQ(Clouds(fx), 1);
    const DangerBase& cloud = *fx.m->dangerController->dangers()[0];
    EXPECT_GE(cloud.timer, 5.0f) << "num1 1: the next one in 5 to 10 s";
    EXPECT_LE(cloud.timer, 10.0f);

    // One tick has already run, so this makes 63 and leaves the clock at 63/64 s, just short of
    // the meteor's first chance. The single tick after it brings the sum to exactly 1 s.
    fx.Step(62, kTick);  // 63 ticks: 63/64 s
    EXPECT_EQ(HazardStats::Get().meteors, 0);
    fx.Step(1, kTick);  // 64 ticks: 1 s
    EXPECT_EQ(HazardStats::Get().meteors, 1);
    EXPECT_EQ(fx.CountChildren(fx.m->nodes.get(), "Stone(Clone)"), 1);

    // Paused: the scheduler stands still.
    fx.m->SetPause(true);
    // Two full seconds, long enough for two more certain meteors if the scheduler were still
    // counting.
    fx.Step(128, kTick);
    EXPECT_EQ(HazardStats::Get().meteors, 1);
}

TEST(Clouds, ComeFromUpwindAndCrossToTheMirrorPoint) {
    struct Case {
        const char* what;
        float wind;      // 0: no wind
        int expectArea;  // -1: either
    };
    for (const Case& c : std::vector<Case>{{"wind left", -1, 1}, {"wind right", 1, 0}, {"no wind", 0, -1}}) {
        SCOPED_TRACE(c.what);
        Field fx;
        fx.Quiet();
        fx.Set(c.wind != 0 ? std::vector<std::string>{"wind_1_1"} : std::vector<std::string>{});
        // Pins the direction after the hazard has been started, so the case does not depend on
        // which way the wind was set when it began.
        if (c.wind != 0) fx.m->wind->Init({c.wind, 0, 0});
        int seen[2] = {0, 0};
        // Twenty-four clouds are drawn per case. With wind, each of them must come from the upwind
        // area; without wind, both areas must turn up at least once. The fixture's fixed seed
        // keeps the draws the same from run to run.
        for (int i = 0; i < 24; ++i) {
            const size_t before = fx.m->nodes->childCount();
            DangerCloud::CreateCloud();
            ASSERT_EQ(fx.m->nodes->childCount(), before + 1);
            // A new child is appended, so the cloud just made sits at the index that was the count
            // before the call.
            engine::Node* cloud = fx.m->nodes->GetChild(before);
            const Vec3 p = cloud->position();
            int area = -1;
            for (int a = 0; a < 2; ++a) {
                // The check uses the box around the area's polygon, not the polygon itself, so it
                // tells the two sides apart without proving that the point lies inside the
                // outline.
                engine::Rect2 r = fx.m->clouds[a]->GetComponent<engine::PolygonCollider2D>()->bounds();
                if (r.Contains(p.xy())) area = a;
            }
            ASSERT_NE(area, -1) << "inside a cloud area";
            ++seen[area];
            const float cx = fx.Camera().x;
            // The target is the start mirrored about the camera's x at the same height. With the
            // camera at 6 and a start at 16 the target is 2 × 6 - 16 = -4, which is 10 to the
            // other side.
            EXPECT_FLOAT_EQ(cloud->GetComponent<CloudView>()->targetPos.x, 2 * cx - p.x);
            EXPECT_FLOAT_EQ(cloud->GetComponent<CloudView>()->targetPos.y, p.y);
        }
        if (c.expectArea >= 0) {
            EXPECT_EQ(seen[c.expectArea], 24);
        } else {
            EXPECT_TRUE(seen[0] > 0 && seen[1] > 0);
        }
    }
}

TEST(Clouds, DriftInProportionToTheTargetAndGoWithinOneOfIt) {
    Field fx;
    fx.Quiet();
    engine::Node* cloud = engine::Instantiate("Prefabs/Cloud 2", fx.m->nodes.get());
    ASSERT_NE(cloud, nullptr);
    cloud->SetPosition({-10, 2, 0});
    auto* view = cloud->AddComponent<CloudView>();
    view->targetPos = {10, 2, 0};
    // The drift time is chosen by the time the first frame has run, so it can be read only after
    // this step. It lies between 10 and 19.
    fx.Step(1, kTick);
    ASSERT_GE(view->time, 10);
    ASSERT_LE(view->time, 19);
    const float t = view->time;
    const float x0 = cloud->position().x;
    fx.Step(64, kTick);
    // The speed comes from the target's x, not from the distance left. With time 10 the cloud
    // moves 10 / 10 = 1 unit per second, and so needs about twice its time for the 20 units from
    // -10 to 10.
    EXPECT_NEAR(cloud->position().x - x0, 10.0f / t, 1e-3f) << "targetPos.x / time per second";
    fx.m->SetPause(true);
    fx.Step(64, kTick);
    EXPECT_NEAR(cloud->position().x - x0, 10.0f / t, 1e-3f) << "paused: no drift";
    fx.m->SetPause(false);
    // 0.95 short of the target at x = 10, so inside the distance of one at which a cloud is
    // removed.
    cloud->SetPosition({9.05f, 2, 0});
    // The Ref turns empty once the node is destroyed, where the raw pointer would dangle. Gone
    // accepts both that and a node still waiting for the end of the frame.
    engine::Ref<engine::Node> ref(cloud);
    fx.Step(1, kTick);
    EXPECT_TRUE(Field::Gone(ref));
}

// Clouds drift against the camera: from either side they cross in about 2 × time and go,
// wherever the camera stands.
TEST(Clouds, CrossInTheSameTimeFromBothSidesWhereverTheCameraStands) {
    for (float camX : {0.0f, 6.0f, 12.0f}) {
        for (float wind : {-1.0f, 1.0f}) {  // blowing left, clouds come from the right
            SCOPED_TRACE("camera x " + std::to_string(camX) + (wind < 0 ? ", from the right" : ", from the left"));
            Field fx;
            fx.Quiet();
            const Vec3 cam = fx.Camera();
            // Moved before the cloud is created, since both the start and the mirrored target are
            // laid out around the camera's position at that moment.
            fx.m->CameraNode()->SetPosition({camX, cam.y, cam.z});
            fx.Set({"wind_1_1"});
            fx.m->wind->Init({wind, 0, 0});
            const size_t before = fx.m->nodes->childCount();
            DangerCloud::CreateCloud();
            ASSERT_EQ(fx.m->nodes->childCount(), before + 1);
            engine::Ref<engine::Node> cloud(fx.m->nodes->GetChild(before));
            const float startRel = cloud->position().x - camX;
            EXPECT_EQ(startRel > 0, wind < 0);
            fx.Step(1, kTick);
            const float t = cloud->GetComponent<CloudView>()->time;
            int frames = 1;
            float lastRel = startRel;
            // The cap is 60 s of ticks, above the 38 s that the longest time of 19 would take. The
            // position is saved before each step because the cloud may no longer exist after it.
            while (!Field::Gone(cloud) && frames < 64 * 60) {
                lastRel = cloud->position().x - camX;
                fx.Step(1, kTick);
                ++frames;
            }
            ASSERT_TRUE(Field::Gone(cloud)) << "gone within a minute";
            const float crossing = frames * kTick;
            // From startRel to -startRel is twice the starting distance at a speed of that
            // distance per t, so 2t in full. The cloud goes one unit early: starting 10 away it
            // covers 19 units in 1.9t, which falls between the two limits.
            EXPECT_GT(crossing, 1.8f * t);
            EXPECT_LT(crossing, 2.0f * t);
            // The last position seen is from the frame before the removal, so the tolerance is the
            // removal distance of one plus a little for that frame's travel.
            EXPECT_NEAR(lastRel, -startRel, 1.1f) << "went on the mirror side of the camera";
        }
    }
}

// However long a cloud hazard lasts away from x = 0, clouds keep going as new ones come.
TEST(Clouds, LiveCloudsStayFewOverALongRun) {
    Field fx;
    fx.Quiet();
    const Vec3 cam = fx.Camera();
    fx.m->CameraNode()->SetPosition({12, cam.y, cam.z});
    fx.Set({"cloud_2"});  // one every 5 to 10 s
    const float every = fx.m->dangerController->dangers()[0]->min;
    ASSERT_EQ(every, 5);
    int most = 0;
    for (int s = 0; s < 300; ++s) {  // five minutes
        // Eight frames of 0.125 s make one second exactly, so the loop covers 300 s and samples
        // the number of live clouds once a second.
        fx.Step(8, 0.125f);
        most = std::max(most, Clouds(fx));
    }
    // At the longest gap of 10 s, 300 s still bring 30 clouds. This makes sure the upper limits
    // below are not met merely because few clouds came.
    EXPECT_GE(HazardStats::Get().clouds, 30);
    // A cloud lives at most 3 × 19 s; a crossing takes under 2 × 19 s.
    EXPECT_LE(most, static_cast<int>(CloudView::kLifeTimes * 19 / every) + 1);
    EXPECT_LE(most, static_cast<int>(2 * 19 / every) + 1);
}

TEST(Clouds, BlockUnderACloudThatGoesIsOutOfIt) {
    Field fx;
    fx.Quiet();
    const Vec3 c = fx.Camera();
    CubeController* block = fx.Place({c.x - 3, c.y, 0});
    auto cloudOver = [&] {
        engine::Node* cloud = engine::Instantiate("Prefabs/Cloud 1", fx.m->nodes.get());
        cloud->SetPosition(block->node()->position());
        return cloud;
    };
    // Two clouds lie over the same block, so losing the first must not clear the flag while the
    // second still covers it. A plain switch on entering and leaving would fail here.
    engine::Node* first = cloudOver();
    engine::Node* second = cloudOver();
    fx.Step(1);
    ASSERT_TRUE(block->inCloud);
    engine::Destroy(first);
    fx.Step(2);
    EXPECT_TRUE(block->inCloud) << "still under the other cloud";
    engine::Destroy(second);
    fx.Step(2);
    EXPECT_FALSE(block->inCloud);
    fx.Step(50);
    EXPECT_FALSE(block->inCloud);
}

// ------------------------------------------------------------------------------------------
// Fields

// Sideways speed along the wind after `steps` physics steps from v0: the same push for every
// body, fading as the body nears the wind's speed.
float WindSpeedAfter(const WindTrigger& w, float v0, int steps) {
    // Adds up the push one physics step at a time, as the field applies it, so a body pushed twice
    // in a step or missed in one shows as a difference. Speeds count along the wind: callers with
    // a wind to the left multiply by its sign first.
    float v = v0;
    // The clamp gives full push to a body at rest or moving against the wind, half at half the top
    // speed, and none at or above it. It does not go negative, so the wind does not brake a faster
    // body.
    for (int i = 0; i < steps; ++i) v += w.Acceleration() * std::clamp(1 - v / w.TopSpeed(), 0.0f, 1.0f) * kStep;
    return v;
}

TEST(Fields, WindPushesEveryBodyEveryStepAndShowsItsEffect) {
    Field fx;
    fx.Quiet();
    fx.Set({"wind_2_2"});  // num1 6, effect 2
    WindTrigger* w = fx.m->wind.get();
    ASSERT_TRUE(w->node()->activeInHierarchy());
    EXPECT_EQ(w->index, 2);
    EXPECT_FLOAT_EQ(w->force, 6);
    for (float dir : {-1.0f, 1.0f}) {
        w->Init({dir, 0, 0});
        for (size_t i = 0; i < w->winds.size(); ++i) {
            engine::Node* e = w->winds[i].get();
            // index counts from 1 while winds counts from 0, so effect 2 is winds[1] and the
            // others stay off.
            EXPECT_EQ(e->activeSelf(), i == 1);
            if (i == 1) {
                EXPECT_EQ(e->localEulerAngles(), Vec3(dir < 0 ? 180.0f : 0.0f, 90, 0));
            }
        }
        const Vec3 c = fx.Camera();
        engine::Rigidbody2D* ball = fx.Ball({c.x, c.y, 0});
        CubeController* frozen = fx.Place({c.x + 3, c.y, 0});
        fx.Step(2);  // made, then in the area
        // Taken once the ball is already in the area. The first frames may hold a step without
        // push, so the gain is measured from here and not from zero.
        const float v0 = ball->velocity().x;
        fx.Step(5);
        EXPECT_NEAR(ball->velocity().x * dir, WindSpeedAfter(*w, v0 * dir, 5), 1e-3f);
        EXPECT_FLOAT_EQ(frozen->body->velocity().x, 0) << "a frozen block does not move";
        // Both bodies are removed before the other direction is tried, because the next pair is
        // placed at the same spots.
        engine::Destroy(ball->node());
        engine::Destroy(frozen->node());
        fx.Step(1);
    }
    // The sound of the effect shown follows the sound volume, also while paused.
    auto* src = w->winds[1]->GetComponent<engine::AudioSource>();
    ASSERT_NE(src, nullptr);
    // The volume is changed after the pause-free part of the test and read after one paused frame,
    // so it shows that the effect picks up the setting as it runs and not just when it starts.
    DataMgr::GameData->settings.sound = 0.3f;
    fx.m->SetPause(true);
    fx.Step(1);
    EXPECT_FLOAT_EQ(src->volume(), 0.3f);
}

// Bodies come and go by the hundred (the field forgets the gone ones now and then): every
// body in the area is still pushed exactly once a step.
TEST(Fields, WindPushesOnceAStepThroughHundredsOfBodiesComingAndGoing) {
    Field fx;
    fx.Quiet();
    fx.Set({"wind_2_2"});
    WindTrigger* w = fx.m->wind.get();
    w->Init({1, 0, 0});
    const Vec3 c = fx.Camera();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<engine::Rigidbody2D*> balls;
        // Fifteen columns by ten rows, 0.8 apart. With a radius of 0.2 neighbours keep a gap of
        // 0.4, and as all get the same push they keep it, so no contact disturbs the measured
        // speeds.
        for (int i = 0; i < 150; ++i)
            balls.push_back(fx.Ball(
                {c.x - 6 + 0.8f * static_cast<float>(i % 15), c.y - 4 + 0.8f * static_cast<float>(i / 15), 0}, 0.2f));
        fx.Step(2);  // made, then in the area
        std::vector<float> v0;
        for (auto* b : balls) v0.push_back(b->velocity().x);
        fx.Step(3);
        // A body registered twice would gain double the speed, and one left out would keep v0, so
        // comparing each ball by itself catches both.
        for (size_t i = 0; i < balls.size(); ++i)
            EXPECT_NEAR(balls[i]->velocity().x, WindSpeedAfter(*w, v0[i], 3), 1e-3f) << i;
        for (auto* b : balls) engine::Destroy(b->node());
        fx.Step(1);
    }
}

// A breeze, not a shove: small and large blocks alike get the same push, a landed block on
// a frozen one stays put under the strongest wind, and the wind's speed caps the drift.
TEST(Fields, WindGivesEveryBlockTheSameAccelerationAndLeavesLandedBlocksInPlace) {
    Field fx;
    fx.Quiet();
    fx.Set({"wind_5_3"});  // the strongest shipped wind
    WindTrigger* w = fx.m->wind.get();
    w->Init({1, 0, 0});
    const Vec3 c = fx.Camera();
    // Free blocks without gravity: one shrunk, one grown, one of another shape.
    struct Case {
        const char* cube;
        float scale;
    };
    std::vector<CubeController*> blocks;
    float x = c.x - 8;
    for (Case k : {Case{"cube_1_1", 0.8f}, Case{"cube_1_1", 2.0f}, Case{"cube_4_7", 1.66f}}) {
        auto data = DataMgr::GetCubeData(k.cube);
        CubeController* b = GameMgr::Create(*data, data->Color, fx.m->cubes.get());
        b->isDead = true;
        b->node()->SetLocalScale(b->node()->localScale() * k.scale);
        b->node()->SetPosition({x, c.y + 4, 0});
        b->SetConstraints(kFreezeNothing);
        b->body->SetGravityScale(0);
        blocks.push_back(b);
        x += 5;
    }
    fx.Step(2);
    std::vector<float> v0;
    for (auto* b : blocks) v0.push_back(b->body->velocity().x);
    fx.Step(5);
    // Grown from 0.8 to 2.0 the same shape has 2.5² = 6.25 times the area. Requiring more than
    // five times the mass makes the equal gains below meaningful: under an equal force the large
    // block would gain less than a fifth.
    ASSERT_GT(blocks[1]->body->mass(), 5 * blocks[0]->body->mass());
    for (size_t i = 0; i < blocks.size(); ++i) {
        const float dv = blocks[i]->body->velocity().x - v0[i];
        EXPECT_NEAR(dv, WindSpeedAfter(*w, v0[i], 5) - v0[i], 0.02f * dv) << i;
        EXPECT_NEAR(dv, blocks[0]->body->velocity().x - v0[0], 0.02f * dv) << i << ": same push whatever the size";
    }
    // Long in the wind, no block goes faster than the wind itself.
    fx.Step(150);
    for (auto* b : blocks) EXPECT_LE(b->body->velocity().x, w->TopSpeed() * 1.001f);

    // A small block resting on a frozen one stays where it landed.
    CubeController* floor = fx.Place({c.x, c.y - 6, 0});
    auto data = DataMgr::GetCubeData("cube_1_1");
    CubeController* small = GameMgr::Create(*data, data->Color, fx.m->cubes.get());
    small->isDead = true;
    small->node()->SetLocalScale(small->node()->localScale() * 0.8f);
    // Starts a little above the floor and falls onto it. Unlike the three blocks before, it keeps
    // its gravity, because its weight on the floor is what gives the friction.
    small->node()->SetPosition({c.x, floor->col2D->bounds().max.y + 0.3f, 0});
    small->SetConstraints(kFreezeNothing);
    fx.Step(50);  // settle
    const float settled = small->node()->position().x;
    // Three seconds of wind after one second of settling, so the small shift from landing is not
    // counted as drift.
    fx.Step(150);
    EXPECT_NEAR(small->node()->position().x, settled, 0.05f) << "friction holds it against the wind";
}

// The falling block under the strongest shipped wind, at the slowest fall that wind ships with:
// it drifts a few units over its fall, slowly enough that dragging keeps it on course.
TEST(Fields, FallingBlockDriftsABoundedDistanceUnderTheStrongestWind) {
    for (float scale : {1.0f, 1.66f, 2.0f}) {
        SCOPED_TRACE(scale);
        Field fx;  // loads the configuration
        std::shared_ptr<const DangerData> strongest;
        for (auto& d : JsonDataMgr::GetDatum<DangerData>())
            if (d->Type == "wind" && (!strongest || d->num.GetOr("num1", 0) > strongest->num.GetOr("num1", 0)))
                strongest = d;
        ASSERT_TRUE(strongest);
        // Zero stands for "no target found yet", which lets the first match through; after that,
        // slower ones replace it. A slower fall means more time in the wind, so this is the worst
        // case for the drift.
        float speed = 0;
        for (auto& t : DataMgr::Targets)
            for (auto& [k, number] : t->danger)
                if (number == strongest->Number && (speed == 0 || t->DownSpeed < speed)) speed = t->DownSpeed;
        ASSERT_GT(speed, 0) << strongest->Number << " is on no target";
        fx.Set({strongest->Number});
        fx.m->wind->Init({1, 0, 0});
        // The target is copied before it is changed, so the run gets its own fall speed and the
        // configured entry that curTarget points to keeps its values.
        auto target = std::make_shared<TargetData>(*fx.m->curTarget);
        target->DownSpeed = speed;
        target->Num = target->Num1 = 100000;
        fx.m->curTarget = target;
        DataMgr::GameData->player.scale = scale;
        // Fixes the shape and direction of the next block, so the only difference between the
        // passes is the scale set just before.
        fx.m->nextCubeData = std::make_unique<NextCubeData>(0, DataMgr::GetCubeData("cube_1_1"), "红", 1);
        // The tower's top where the camera keeps it, 4 below the camera, wide enough to land on.
        const Vec3 cam = fx.Camera();
        CubeController* top = fx.Place({cam.x, cam.y - 4, 0});
        top->node()->SetLocalScale({8, 2, 1});
        fx.m->CalcHeight();
        fx.f.StepUntil([&] { return fx.m->cubes->FindChild("c1") != nullptr; }, 100, kTick);
        engine::Node* n = fx.m->cubes->FindChild("c1");
        ASSERT_NE(n, nullptr);
        auto* c = n->GetComponent<CubeController>();
        const float x0 = c->node()->position().x;
        float fastest = 0;
        ASSERT_TRUE(fx.f.StepUntil(
            [&] {
                // Sampled every frame until the landing, since the highest sideways speed may come
                // at any point of the fall.
                fastest = std::max(fastest, std::fabs(c->body->velocity().x));
                return c->isDead;
            },
            2000, kTick))
            << "lands on the tower";
        const float drift = c->node()->position().x - x0;
        EXPECT_GT(drift, 1.0f) << "still a hazard";
        EXPECT_LT(drift, 5.0f);
        // A drag step moves the falling block up to 0.5: far more than the wind per frame.
        EXPECT_LT(fastest * kTick, 0.05f);
    }
}

TEST(Fields, IceGrowsPerSecondTwiceAsFastInsideACloud) {
    Field fx;
    fx.Quiet();
    fx.Set({"freeze_20"});
    const Vec3 c = fx.Camera();
    CubeController* block = fx.Place({c.x - 3, c.y, 0});
    CubeController* gold = fx.Place({c.x + 3, c.y, 0}, kGold);
    fx.Step(1);
    // Read after the first frame, so whatever that frame added is left out and the next 50 steps
    // show exactly the rate of 20 per second.
    const float t0 = block->temp;
    fx.Step(50);  // one second of physics steps
    EXPECT_NEAR(block->temp - t0, 20, 1e-3f);
    EXPECT_FALSE(block->inCloud);

    engine::Node* cloud = engine::Instantiate("Prefabs/Cloud 1", fx.m->nodes.get());
    cloud->SetPosition(block->node()->position());
    fx.Step(1);
    EXPECT_TRUE(block->inCloud);
    const float t1 = block->temp;
    fx.Step(50);
    EXPECT_NEAR(block->temp - t1, 40, 1e-3f);

    // Moves the cloud away instead of destroying it, so this covers the flag being cleared by
    // leaving, separate from the case where the cloud itself disappears.
    cloud->SetPosition({c.x - 30, c.y, 0});
    fx.Step(1);
    EXPECT_FALSE(block->inCloud) << "cleared on leaving";
    // The block stands a little above 60 by now, from one second at 20 and one at 40. Two more
    // seconds at 20 carry it just past 100, so the cap is really reached.
    fx.Step(100);
    EXPECT_FLOAT_EQ(block->temp, 100) << "capped";

    // One overlay per block, whatever its kind.
    EXPECT_EQ(fx.CountChildren(block->node(), "Ice(Clone)"), 1);
    EXPECT_EQ(fx.CountChildren(gold->node(), "Ice(Clone)"), 1);
    // Gold is covered with ice like the others but does not grow colder, so the overlay must not
    // be taken as a sign that temp is above zero.
    EXPECT_TRUE(gold->iceObj);
    EXPECT_FLOAT_EQ(gold->temp, 0);
}

// The overlay follows a turning block the cheap way: it must end as a full fit would lay it.
TEST(Fields, IceOverlayStaysUprightOverATurningBlock) {
    Field fx;
    fx.Quiet();
    fx.Set({"freeze_20"});
    const Vec3 c = fx.Camera();
    CubeController* block = fx.Place({c.x, c.y, 0});  // three cells in a row
    fx.Step(2);
    engine::Node* ice = block->iceObj.get();
    ASSERT_NE(ice, nullptr);
    auto* sprite = ice->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // The list mixes large turns with small ones such as 90 to 93 and 0 to 4, so an update that
    // skips small changes or handles just right angles would be found out.
    for (float turn : {90.0f, 93.0f, 180.0f, 270.0f, -90.0f, 0.0f, 4.0f}) {
        SCOPED_TRACE(turn);
        block->node()->SetLocalEulerAngles({0, 0, turn});
        fx.Step(1);
        // Size and place are saved first, because FitOverlay below lays the same overlay out again
        // and would overwrite what the cheap update had left.
        const engine::Vec2 size = sprite->size;
        const engine::Vec3 at = ice->localPosition();
        // The overlay is a child of the block, so turning it back by the block's own angle leaves
        // it level in the world: a block at 90 carries an overlay at -90.
        EXPECT_FLOAT_EQ(ice->localEulerAngles().z, -turn);
        FreezeTrigger::FitOverlay(ice, *block);
        EXPECT_FLOAT_EQ(sprite->size.x, size.x);
        EXPECT_FLOAT_EQ(sprite->size.y, size.y);
        EXPECT_EQ(ice->localPosition(), at);
    }
}

// ------------------------------------------------------------------------------------------
// Beams

// A beam at `from` aimed so that its ray (own direction plus the way to the camera) runs along w.
BeamTrigger* AimedBeam(Field& fx, Vec3 from, Vec2 w, float damage) {
    engine::Node* n = InstantiateTemplate(fx.m->beamPrefab->node(), fx.m->nodes.get());
    n->SetPosition(from);
    auto* beam = n->GetComponent<BeamTrigger>();
    // u is the unit vector from the beam to the camera. Handing over 2w - u as the beam's own
    // direction makes the sum (2w - u) + u = 2w, which points along w. The camera must stay where
    // it is afterwards, or the ray turns away.
    Vec2 u = (fx.Camera().xy() - from.xy()).Normalized();
    beam->SetPosition(Vec3(w * 2.0f - u, 0));
    beam->damage = damage;
    return beam;
}

TEST(Beams, DamageFallsWithDistanceAndABlockCoolsDownBetweenHits) {
    struct Case {
        float r;
        float factor;
    };
    // With damage 10 the health added equals the factor: 8 × 10 × 0.1 = 8. The pair 9.9 and 10
    // straddles a limit. As r is the distance to the block's centre, while its near edge is
    // closer, the factor of 4 at r = 10 shows that the centre decides and not the point hit.
    for (const Case& c : std::vector<Case>{{5, 8}, {9.9f, 8}, {10, 4}, {15, 4}, {25, 2}, {35, 1}}) {
        SCOPED_TRACE("r = " + std::to_string(c.r));
        Field fx;
        fx.Quiet();
        const Vec3 cam = fx.Camera();
        const Vec3 from{cam.x - 45, cam.y + 3, 0};
        CubeController* block = fx.Place({from.x + c.r, from.y, 0});
        BeamTrigger* beam = AimedBeam(fx, from, {1, 0}, 10);
        fx.Step(1, kTick);  // the block's body is made in this frame's physics step
        fx.Step(1, kTick);
        EXPECT_FLOAT_EQ(block->health, c.factor) << "factor × damage × 0.1";
        const Vec3 end = beam->line->GetPosition(1);
        EXPECT_NEAR(end.x, block->col2D->bounds().min.x, 1e-3f) << "the line ends where the block was hit";
        EXPECT_FLOAT_EQ(end.y, from.y);
        fx.Step(1, kTick);
        // Only 1/64 s after the hit, far less than the 0.1 s between hits, so the value must not
        // have moved.
        EXPECT_FLOAT_EQ(block->health, c.factor) << "cooling down";
    }

    // However many beams burn it, a block takes at most one hit per 0.1 s.
    Field fx;
    fx.Quiet();
    const Vec3 cam = fx.Camera();
    const Vec3 from{cam.x - 45, cam.y + 3, 0};
    CubeController* one = fx.Place({from.x + 35, from.y, 0});
    AimedBeam(fx, from, {1, 0}, 10);
    CubeController* two = fx.Place({from.x + 35, from.y - 4, 0});
    // Aimed at the second block, 35 across and 4 down. Its distance is about 35.2, in the same
    // damage tier as the first block, so the two totals can be compared directly.
    AimedBeam(fx, from, Vec2{35, -4}.Normalized(), 10);
    AimedBeam(fx, from, Vec2{35, -4}.Normalized(), 10);
    AimedBeam(fx, from, Vec2{35, -4}.Normalized(), 10);
    fx.Step(1, kTick);
    fx.Step(64, kTick);
    // At this distance a hit adds 1. A tick is 1/64 s, so 0.1 s has passed only after seven ticks,
    // which gives nine or ten hits in 64 ticks.
    EXPECT_GE(one->health, 9);
    EXPECT_LE(one->health, 10);
    EXPECT_FLOAT_EQ(two->health, one->health) << "three beams burn no faster than one";
}

TEST(Beams, SunFansTwentyOneBeamsAndEndingItRemovesThemOnly) {
    Field fx;
    fx.Quiet();
    fx.Set({"rays_3"});
    engine::Node* sun = fx.m->sun.get();
    std::vector<BeamTrigger*> beams = BeamsOf(sun);
    ASSERT_EQ(beams.size(), 21u);
    EXPECT_EQ(sun->childCount(), 22u) << "and the ray picture";
    const Vec2 at = sun->position().xy();
    for (size_t i : {size_t{0}, size_t{10}, size_t{20}}) {
        // The fan opens around the line from the sun to the world's origin: beam 0 is turned by
        // -15 degrees, beam 10 by 0 and beam 20 by 15. Dividing by the negative length turns the
        // vector back towards the origin and makes it a unit.
        Vec2 v = at.Rotated(-15 + 1.5f * static_cast<float>(i));
        Vec2 want = v * (-1 / v.Length());
        EXPECT_NEAR(beams[i]->dir.x, want.x, 1e-5f);
        EXPECT_NEAR(beams[i]->dir.y, want.y, 1e-5f);
        EXPECT_FLOAT_EQ(beams[i]->damage, 3);
    }
    CubeController* burnt = fx.m->cubes->FindChild("base(Clone)")->GetComponent<CubeController>();
    // Set by hand as damage already taken, so the check at the end can tell that ending the sun
    // neither heals the block nor burns it further.
    burnt->health = 5;
    fx.Set({});
    fx.Step(1);
    EXPECT_EQ(sun->childCount(), 0u);
    EXPECT_FLOAT_EQ(burnt->health, 5) << "damage done stays";
}

// ------------------------------------------------------------------------------------------
// Meteors

TEST(Meteors, BlastPushesAndHurtsOnceSkippingGoldAndPlatforms) {
    for (bool big : {true, false}) {
        SCOPED_TRACE(big ? "big" : "small");
        Field fx;
        fx.Quiet();
        const Vec3 c = fx.Camera();
        const Vec3 at{c.x, c.y + 2, 0};
        CubeController* landed = fx.Place({at.x - 0.5f, at.y, 0}, kOrdinary, false);
        CubeController* jelly = fx.Place({at.x + 0.5f, at.y + 0.8f, 0}, kJelly, false);
        CubeController* gold = fx.Place({at.x, at.y - 0.8f, 0}, kGold, false);
        CubeController* platform = fx.Place({at.x, at.y + 1.6f, 0}, kStable, false);
        // Eight units off, outside the blast, as a control beside the gold block and the platform,
        // which are well inside it and are spared because of their type.
        CubeController* far = fx.Place({at.x + 8, at.y, 0}, kOrdinary, false);
        CubeController* falling = fx.Place({at.x - 1, at.y - 1.6f, 0}, kOrdinary, false);
        // Turns this one into a falling block: not landed, and with its vertical motion frozen so
        // that it stays beside the blast and can still be pushed sideways.
        falling->isDead = false;
        falling->SetConstraints(kFreezeY);
        fx.Step(1);

        engine::Node* sn = engine::Instantiate("Prefabs/Stone", fx.m->nodes.get());
        auto* stone = sn->GetComponent<StoneTrigger>();
        stone->isBig = big;
        stone->dir = {1, 0, 0};
        stone->CreateBoom(at);
        // The stone is destroyed right after the call, as in play, so the delayed blast must not
        // depend on the stone still being there.
        engine::Destroy(sn);
        fx.Step(1);
        EXPECT_FLOAT_EQ(landed->health, 0) << "the blast waits a frame";
        fx.Step(1);
        const float hurt = big ? 40 : 20;
        EXPECT_FLOAT_EQ(landed->health, hurt);
        // The push is an impulse of 10 along the flight direction, so the speed gained is 10
        // divided by the mass. The falling block below gets half of it, 5. Big and small blasts
        // differ in damage, not in push.
        EXPECT_NEAR(landed->body->velocity().x, 10 / landed->body->mass(), 1e-4f);
        EXPECT_FLOAT_EQ(falling->health, hurt);
        EXPECT_NEAR(falling->body->velocity().x, 5 / falling->body->mass(), 1e-4f);
        EXPECT_FLOAT_EQ(jelly->health, 0) << "jelly takes no damage";
        EXPECT_NEAR(jelly->body->velocity().x, 10 / jelly->body->mass(), 1e-4f) << "but is pushed";
        for (CubeController* untouched : {gold, platform, far}) {
            EXPECT_FLOAT_EQ(untouched->health, 0);
            EXPECT_FLOAT_EQ(untouched->body->velocity().x, 0);
        }
        fx.Step(20);
        EXPECT_FLOAT_EQ(landed->health, hurt) << "once";
        EXPECT_EQ(HazardStats::Get().explosions, 1);
        // With the 22 frames before, this comes to 122 × 0.02 = 2.44 s, past the 2 s the effect
        // stays.
        fx.Step(100);
        EXPECT_EQ(fx.CountChildren(fx.m->nodes.get(), big ? "BoomBig(Clone)" : "BoomSmall(Clone)"), 0)
            << "gone 2 s after it appeared";
    }
}

TEST(Meteors, FlyAtTheTopBlockAndExplodeOnTheFirstBlockMet) {
    Field fx;
    fx.Quiet();
    const Vec3 c = fx.Camera();
    CubeController* top = fx.Place({c.x + 2, c.y, 0});
    top->isStatic = true;  // frozen for good: part of the tower though nothing is under it here
    engine::Node* sn = engine::Instantiate("Prefabs/Stone", fx.m->nodes.get());
    auto* stone = sn->GetComponent<StoneTrigger>();
    const Vec3 start{c.x - 6, c.y + 8, 0};
    stone->SetPosition(start);
    // The top block lies 8 right and 8 below the start, so the aim is (0.707, -0.707). Its angle
    // is -45 degrees, and the particle is turned by a further 180 to 135, so its trail points back
    // along the path.
    const Vec3 aim = (top->node()->position() - start).Normalized();
    EXPECT_NEAR(stone->dir.x, aim.x, 1e-5f);
    EXPECT_NEAR(stone->dir.y, aim.y, 1e-5f);
    EXPECT_NEAR(stone->particle->node()->localEulerAngles().z, std::atan2(aim.y, aim.x) * engine::kRad2Deg + 180,
                1e-3f);
    fx.Step(1, kTick);
    EXPECT_NEAR(Vec3::Distance(sn->position(), start), 5 * kTick, 1e-4f) << "5 units per second";
    engine::Ref<engine::Node> ref(sn);
    // The stone has about 11.3 units to fly at 5 per second, some 2.3 s or 113 frames, so 400
    // leaves ample room.
    ASSERT_TRUE(fx.f.StepUntil([&] { return HazardStats::Get().explosions == 1; }, 400, kStep));
    EXPECT_TRUE(Field::Gone(ref));
}

// ------------------------------------------------------------------------------------------
// Stars and black holes

TEST(Stars, AtMostTwoAliveAndTheyLeaveBelowTheDeleteLine) {
    Field fx;
    fx.Quiet();
    fx.Set({"rays2_3"});
    EXPECT_GE(fx.m->cubeCountStar, 10);
    EXPECT_LE(fx.m->cubeCountStar, 39);
    EXPECT_FLOAT_EQ(DangerRay::per, 1.5f);
    for (int i = 0; i < 3; ++i) DangerRay::CreateStar();
    EXPECT_EQ(fx.m->starCount, 2);
    EXPECT_EQ(fx.CountChildren(fx.m->cubes.get(), "Star(Clone)"), 2) << "the third is refused";

    engine::Node* star = fx.m->cubes->FindChild("Star(Clone)");
    auto beams = BeamsOf(star);
    ASSERT_EQ(beams.size(), 21u);
    // The beams took the hazard's strength when the star was made, so it stands here before any
    // frame has run.
    for (auto* b : beams) EXPECT_FLOAT_EQ(b->damage, 1.5f);
    EXPECT_TRUE(star->GetComponent<StarTrigger>()->ray);
    // From -15 to 45 degrees.
    for (auto [i, angle] : {std::pair{0, -15.0f}, std::pair{20, 45.0f}}) {
        Vec2 v = star->position().xy().Rotated(angle);
        EXPECT_NEAR(beams[i]->dir.x, -v.x / v.Length(), 1e-5f);
        EXPECT_NEAR(beams[i]->dir.y, -v.y / v.Length(), 1e-5f);
    }

    fx.Step(1);
    const Vec3 to = fx.Camera() - star->position();
    // The added 90 degrees make the star's lower side face the camera: with the camera straight
    // below, the angle is -90 + 90 = 0 and the star is upright.
    EXPECT_NEAR(star->localEulerAngles().z, std::atan2(to.y, to.x) * engine::kRad2Deg + 90, 1e-3f)
        << "faces the camera";

    // One below the line is enough to remove the star. Its place in starCount has to be given back
    // as well, or CreateStar would refuse the next one.
    star->SetPosition({0, fx.m->GetDeleteY() - 1, 0});
    fx.Step(1);
    EXPECT_EQ(fx.m->starCount, 1);
    EXPECT_EQ(fx.CountChildren(fx.m->cubes.get(), "Star(Clone)"), 1);
    DangerRay::CreateStar();
    EXPECT_EQ(fx.m->starCount, 2);
}

TEST(BlackHoles, AtMostTwoAlive) {
    Field fx;
    fx.Quiet();
    fx.Set({"black_hole_3"});
    EXPECT_FLOAT_EQ(DangerHole::per, 1.5f);
    for (int i = 0; i < 3; ++i) DangerHole::CreateHole();
    EXPECT_EQ(fx.m->holeCount, 2);
    EXPECT_EQ(fx.CountChildren(fx.m->cubes.get(), "BlackHole(Clone)"), 2);
}

// A black hole at a chosen place with strength 1 and nothing else around.
struct HoleField : Field {
    HoleField() {
        Quiet();
        Set({"black_hole_2"});
        hole = engine::Instantiate("Prefabs/BlackHole", m->cubes.get());
        // Twenty units left of the camera, away from the scene's blocks. The z is then reset
        // because the camera has a depth of its own that the hole must not take over.
        at = Camera() + Vec3{-20, 0, 0};
        at.z = 0;
        hole->SetPosition(at);
        // The hole is made straight from the prefab and not through CreateHole, so it has to be
        // counted by hand. Without this the count would be off by one when the hole leaves.
        m->holeCount = 1;
    }
    engine::Node* hole = nullptr;
    Vec3 at;
};

TEST(BlackHoles, PullByDistanceTiersShrinkInProportionAndSwallowBelowOne) {
    HoleField fx;
    struct Case {
        Vec3 offset;
        float radius, factor;
    };
    // The last one's centre lies past the range; its outline reaches in.
    const std::vector<Case> cases = {
        {{5, 0, 0}, 0.3f, 8}, {{0, 15, 0}, 0.3f, 4}, {{-25, 0, 0}, 0.3f, 2}, {{0, -30.5f, 0}, 1.0f, 1}};
    std::vector<engine::Rigidbody2D*> balls;
    for (auto& c : cases) balls.push_back(fx.Ball(fx.at + c.offset, c.radius));
    fx.Step(2);
    std::vector<Vec2> v0;
    for (auto* b : balls) v0.push_back(b->velocity());
    fx.Step(5);
    for (size_t i = 0; i < cases.size(); ++i) {
        Vec2 towards = (-cases[i].offset.xy()).Normalized();
        Vec2 dv = balls[i]->velocity() - v0[i];
        // For the nearest ball this is 8 × 5 × 0.02 = 0.8 units per second. The balls differ in
        // size and so in mass, yet the same formula holds for each, because the pull is an
        // acceleration.
        const float want = cases[i].factor * 5 * kStep;
        EXPECT_NEAR(Vec2::Dot(dv, towards), want, want * 0.015f) << "case " << i;
    }
    for (auto* b : balls) engine::Destroy(b->node());
    fx.Step(1);

    // Shrinking: measured from where the body first came within 10.
    engine::Rigidbody2D* ball = fx.Ball(fx.at + Vec3{9, 0, 0});
    fx.Step(2);
    auto* hd = ball->node()->GetComponent<HoleDis>();
    ASSERT_NE(hd, nullptr);
    EXPECT_NEAR(hd->dis, 9, 0.01f);
    // Placed by the distance the body itself stored, not by 9, since the pull has already moved it
    // a little. At dis / 2 the scale must be one half.
    ball->node()->SetPosition(fx.at + Vec3{hd->dis / 2, 0, 0});
    fx.Step(1);
    EXPECT_NEAR(ball->node()->localScale().x, 0.5f, 0.01f) << "half the distance, half the size";
    // Under one unit from the centre, where a body is swallowed. The counter is read before the
    // step, so the check needs just the difference of one.
    ball->node()->SetPosition(fx.at + Vec3{0.9f, 0, 0});
    const int swallowed = HazardStats::Get().swallowed;
    engine::Ref<engine::Node> ref(ball->node());
    fx.Step(1);
    EXPECT_TRUE(Field::Gone(ref));
    EXPECT_EQ(HazardStats::Get().swallowed, swallowed + 1);
}

TEST(BlackHoles, TheControlledBlockFallsPastUntouched) {
    HoleField fx;
    // 0.9 from the centre, a distance at which any other body would be swallowed, so its survival
    // comes from being the controlled block and not from being out of reach.
    CubeController* falling = fx.Place(fx.at + Vec3{0, 0.9f, 0}, kOrdinary, false);
    falling->isDead = false;
    falling->SetConstraints(kFreezeY);
    CubeController* landed = fx.Place(fx.at + Vec3{-5, 0, 0}, kOrdinary, false);
    // This is what marks the block as controlled. The landed block beside it is left out of the
    // panel and serves as the control that the hole is pulling at all.
    TouchPanel::Instance->cube = falling;
    const Vec3 scale = falling->node()->localScale();
    engine::Ref<engine::Node> ref(falling->node());
    fx.Step(5);
    ASSERT_FALSE(Field::Gone(ref)) << "not swallowed";
    EXPECT_EQ(falling->node()->localScale(), scale) << "not shrunk";
    EXPECT_FLOAT_EQ(falling->body->velocity().x, 0) << "not pulled";
    EXPECT_GT(landed->body->velocity().x, 0) << "another block is";
}

TEST(BlackHoles, LeaveBelowTheDeleteLineOnlyWhileSomethingIsInRange) {
    HoleField fx;
    fx.hole->SetPosition({fx.at.x - 60, fx.m->GetDeleteY() - 5, 0});  // far from everything
    engine::Ref<engine::Node> ref(fx.hole);
    fx.Step(3);
    EXPECT_FALSE(Field::Gone(ref));
    EXPECT_EQ(fx.m->holeCount, 1);
    // Two bodies enter the range together. Each of them leads the hole to check the line, so a
    // removal counted per body would bring holeCount to -1.
    fx.Ball(fx.hole->position() + Vec3{12, 0, 0});
    fx.Ball(fx.hole->position() + Vec3{-12, 0, 0});
    fx.Step(2);
    EXPECT_TRUE(Field::Gone(ref));
    EXPECT_EQ(fx.m->holeCount, 0) << "counted once however many bodies are in range";
}

// ------------------------------------------------------------------------------------------
// Ending hazards

// Everything a hazard may leave switched on, by name.
std::vector<std::pair<std::string, float>> Snapshot(Field& fx) {
    // The names are the ones used in each case's owns list, and the order is fixed, so two
    // snapshots can be compared entry by entry.
    return {{"wind", fx.m->wind->node()->activeSelf() ? 1.0f : 0.0f},
            {"freeze", fx.m->freeze->node()->activeSelf() ? 1.0f : 0.0f},
            {"sun", static_cast<float>(fx.m->sun->childCount())},
            {"rate", fx.m->NoRuleRate},
            {"toStar", static_cast<float>(fx.m->cubeCountStar)},
            {"toHole", static_cast<float>(fx.m->cubeCountHole)},
            {"starPer", DangerRay::per},
            {"holePer", DangerHole::per}};
}

TEST(HazardClose, EndingAHazardUndoesItsOwnEffectOnly) {
    struct Case {
        const char* record;
        std::vector<std::string> owns;    // what ending it may change
        std::function<void(Field&)> run;  // while it runs
        std::function<void(Field&)> off;  // after it ended
    };
    const std::vector<Case> cases = {
        {"wind_1_1", {"wind"}, [](Field&) {}, [](Field& fx) { EXPECT_FALSE(fx.m->wind->node()->activeSelf()); }},
        {"freeze_20",
         {"freeze"},
         [](Field& fx) { fx.Step(10); },
         [](Field& fx) {
             EXPECT_FALSE(fx.m->freeze->node()->activeSelf());
             auto* base = fx.m->cubes->FindChild("base(Clone)")->GetComponent<CubeController>();
             EXPECT_GT(base->temp, 0) << "ice stays";
             EXPECT_TRUE(base->iceObj);
         }},
        {"cloud_1",
         {},
         [](Field& fx) { fx.Step(1); },
         [](Field& fx) { EXPECT_EQ(Clouds(fx), 1) << "drifting clouds stay"; }},
        {"rays_1",
         {"sun"},
         [](Field& fx) { EXPECT_EQ(fx.m->sun->childCount(), 22u); },
         [](Field& fx) { EXPECT_EQ(fx.m->sun->childCount(), 0u); }},
        {"meteor_sure",
         {},
         [](Field& fx) { fx.Step(60); },
         [](Field& fx) {
             // Sixty frames of 0.02 s are 1.2 s, enough for one certain meteor and too short for a
             // second.
             EXPECT_EQ(fx.CountChildren(fx.m->nodes.get(), "Stone(Clone)"), 1) << "a meteor in flight flies on";
         }},
        {"rays2_2",
         {"toStar", "starPer"},
         [](Field&) { DangerRay::CreateStar(); },
         [](Field& fx) {
             // The shared strength falls back to 0 and the countdown to -1, while the living
             // star's beams keep 1: the strength was handed to them at creation and is not looked
             // up again.
             EXPECT_FLOAT_EQ(DangerRay::per, 0);
             EXPECT_EQ(fx.m->cubeCountStar, -1);
             engine::Node* star = fx.m->cubes->FindChild("Star(Clone)");
             ASSERT_NE(star, nullptr) << "stars stay";
             EXPECT_FLOAT_EQ(BeamsOf(star).at(0)->damage, 1) << "with their strength";
         }},
        {"black_hole_1",
         {"toHole", "holePer"},
         [](Field&) { DangerHole::CreateHole(); },
         [](Field& fx) {
             EXPECT_FLOAT_EQ(DangerHole::per, 0);
             EXPECT_EQ(fx.m->cubeCountHole, -1);
             EXPECT_EQ(fx.CountChildren(fx.m->cubes.get(), "BlackHole(Clone)"), 1) << "holes stay";
         }},
        {"lose_2",
         {"rate"},
         [](Field& fx) { EXPECT_FLOAT_EQ(fx.m->NoRuleRate, 0.25f); },
         [](Field& fx) { EXPECT_FLOAT_EQ(fx.m->NoRuleRate, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Field fx;
        fx.Quiet();
        fx.Set({c.record});
        c.run(fx);
        // State that other hazards would own, set by hand; ending this one must leave it.
        auto own = [&](const std::string& k) { return std::find(c.owns.begin(), c.owns.end(), k) != c.owns.end(); };
        // These values are set after the hazard has started, so its own start cannot overwrite
        // them. They differ from the idle values, such as 7 against -1 or 0.4 against 0, so an
        // ending that resets too much shows up.
        if (!own("wind")) fx.m->wind->node()->SetActive(true);
        if (!own("freeze")) fx.m->freeze->node()->SetActive(true);
        if (!own("rate")) fx.m->NoRuleRate = 0.4f;
        if (!own("toStar")) fx.m->cubeCountStar = 7;
        if (!own("toHole")) fx.m->cubeCountHole = 7;
        if (!own("starPer")) DangerRay::per = 0.7f;
        if (!own("holePer")) DangerHole::per = 0.7f;
        if (!own("sun")) fx.m->sun->AddChild("Kept");
        const auto before = Snapshot(fx);
        fx.Set({});
        const auto after = Snapshot(fx);
        for (size_t i = 0; i < before.size(); ++i)
            if (!own(before[i].first)) {
                EXPECT_EQ(after[i].second, before[i].second) << before[i].first;
            }
        // Destroyed children leave at the end of a frame, so the sun's beams are counted after
        // this step. The shared values above are compared before it, which requires Set itself to
        // leave them alone.
        fx.Step(1);
        c.off(fx);
    }
}

}  // namespace
