// A tower of composite-outline blocks stepped through the engine (one frame = one physics step,
// no other components) against the same bodies in a bare Box2D world, timed in the same run.
// Counters: wrapper_us and bare_us per step, ratio = wrapper / bare (goal: at most 1.10).
// The wrapper's own cost is one transformVersion read per body, the write-back of awake bodies
// and the engine frame; it saves Box2D's per-step force clearing when no force was applied.
// <phase>_us: the world's own profile of the timed steps, per step and phase (solve_us is
// Box2D's share of wrapper_us).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr float kCell = 0.64f;
constexpr float kScale = 2.0f;

// Polyominoes of 2 to 5 cells, each with a full bottom row.
const std::vector<std::vector<Vec2>> kShapes = {
    {{0, 0}, {1, 0}},                          // domino
    {{0, 0}, {1, 0}, {2, 0}},                  // I3
    {{0, 0}, {1, 0}, {0, 1}},                  // L3
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}},          // O
    {{0, 0}, {1, 0}, {2, 0}, {1, 1}},          // T
    {{0, 0}, {1, 0}, {2, 0}, {0, 1}},          // L4
    {{0, 0}, {1, 0}, {2, 0}, {3, 0}},          // I4
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}},  // P
    {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}},  // U
    {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}},  // L5
    {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}},  // T5
};

// Corner tiles of quarter squares merged by a composite, the way the game assembles a block.
Node* MakeBlock(Engine& e, Node* parent, const std::vector<Vec2>& cells, Vec2 pos) {
    Node* block = e.CreateNode("block", parent);
    auto has = [&](Vec2 c) { return std::find(cells.begin(), cells.end(), c) != cells.end(); };
    const Vec2 around[] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
    std::vector<Vec2> corners;
    for (Vec2 c : cells)
        for (Vec2 d : around)
            if (std::find(corners.begin(), corners.end(), c + d) == corners.end()) corners.push_back(c + d);
    for (Vec2 v : corners) {
        Node* tile = block->AddChild("tile");
        tile->SetLocalPosition({v.x * kCell, v.y * kCell, 0});
        for (Vec2 d : around) {
            if (!has(v + d)) continue;
            auto* q = tile->AddComponent<BoxCollider2D>();
            q->SetSize({kCell / 2, kCell / 2});
            q->SetOffset({d.x * kCell / 2, d.y * kCell / 2});
            q->SetUsedByComposite(true);
        }
    }
    block->SetLocalScale({kScale, kScale, 1});
    block->SetPosition({pos.x, pos.y, 0});
    block->AddComponent<CompositeCollider2D>();
    return block;
}

// Columns of stacked blocks on a static ground; the lowest 80% of each column frozen.
void BuildTower(Engine& e, int count) {
    const int perColumn = 25;
    const int columns = std::max(1, (count + perColumn - 1) / perColumn);
    const float pitch = 5 * kCell * kScale + 0.6f;
    Node* ground = e.CreateNode("ground");
    ground->SetPosition({(columns - 1) * pitch * 0.5f, -0.5f, 0});
    ground->AddComponent<BoxCollider2D>()->SetSize({columns * pitch + 10, 1});
    Node* cubes = e.CreateNode("cubes");
    int made = 0;
    for (int col = 0; col < columns && made < count; ++col) {
        int inColumn = std::min(perColumn, count - made);
        float y = 0;
        for (int i = 0; i < inColumn; ++i, ++made) {
            const auto& cells = kShapes[static_cast<size_t>(made * 7 + col) % kShapes.size()];
            float w = 0, h = 0;
            for (Vec2 c : cells) {
                w = std::max(w, c.x + 1);
                h = std::max(h, c.y + 1);
            }
            float size = kCell * kScale;
            Vec2 pos{col * pitch - (w - 1) * size * 0.5f, y + size * 0.5f + 0.005f};
            Node* b = MakeBlock(e, cubes, cells, pos);
            if (i < inColumn * 8 / 10)
                b->GetComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::FreezeAll);
            y += h * size + 0.01f;
        }
    }
    e.physics().Flush();
}

// The same bodies and fixtures, created in the same order, in a world of their own.
std::unique_ptr<b2World> CloneWorld(b2World* src) {
    auto dst = std::make_unique<b2World>(src->GetGravity());
    dst->SetAllowSleeping(true);
    std::vector<b2Body*> bodies;
    for (b2Body* b = src->GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
    std::reverse(bodies.begin(), bodies.end());  // Box2D lists newest first
    for (b2Body* b : bodies) {
        b2BodyDef bd;
        bd.type = b->GetType();
        bd.position = b->GetPosition();
        bd.angle = b->GetAngle();
        bd.linearVelocity = b->GetLinearVelocity();
        bd.angularVelocity = b->GetAngularVelocity();
        bd.fixedRotation = b->IsFixedRotation();
        bd.gravityScale = b->GetGravityScale();
        bd.awake = b->IsAwake();
        b2Body* nb = dst->CreateBody(&bd);
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        std::reverse(fixtures.begin(), fixtures.end());
        for (b2Fixture* f : fixtures) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.filter = f->GetFilterData();
            nb->CreateFixture(&fd);
        }
    }
    return dst;
}

using benchsupport::AwakeDynamic;

// Arg 0: blocks; arg 1: warm-up steps before timing.
void BM_Tower(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine e;
    e.scenes().NewEmptyScene("Bench");
    BuildTower(e, static_cast<int>(state.range(0)));
    auto bare = CloneWorld(e.physics().nativeWorld());
    // Let both settle the way a tower in play does (frozen blocks asleep, the top at rest).
    const int warmup = static_cast<int>(state.range(1));
    for (int i = 0; i < warmup; ++i) {
        e.Step(kStep);
        bare->Step(kStep, 8, 3);
    }

    const int awakeAtStart = AwakeDynamic(bare.get());
    using Clock = std::chrono::steady_clock;
    double wrapperNs = 0, bareNs = 0;
    e.physics().ResetProfile();
    for (auto _ : state) {
        auto t0 = Clock::now();
        e.Step(kStep);
        auto t1 = Clock::now();
        bare->Step(kStep, 8, 3);
        auto t2 = Clock::now();
        double w = std::chrono::duration<double, std::nano>(t1 - t0).count();
        wrapperNs += w;
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        state.SetIterationTime(w * 1e-9);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["wrapper_us"] = wrapperNs / n / 1000.0;
    state.counters["bare_us"] = bareNs / n / 1000.0;
    state.counters["ratio"] = wrapperNs / bareNs;
    state.counters["fixtures"] = static_cast<double>(e.physics().fixtureCount());
    state.counters["awake_at_start"] = awakeAtStart;
    state.counters["awake_end_wrapper"] = AwakeDynamic(e.physics().nativeWorld());
    state.counters["awake_end_bare"] = AwakeDynamic(bare.get());
    const PhysicsProfile& prof = e.physics().profile();
    const double steps = static_cast<double>(std::max<uint64_t>(prof.steps, 1));
    for (size_t i = 0; i < kPhysicsPhases; ++i) {
        const auto phase = static_cast<PhysicsPhase>(i);
        state.counters[std::string(PhaseName(phase)) + "_us"] = prof[phase].seconds / steps * 1e6;
    }
}

// Landing: the first 2 s after the tower is built, its dynamic top (20%) falling into place.
BENCHMARK(BM_Tower)
    ->Name("Landing")
    ->ArgsProduct({{50, 200, 1000}, {0}})
    ->UseManualTime()
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
// Settled: after 30 s, frozen blocks and the resting top asleep.
BENCHMARK(BM_Tower)
    ->Name("Settled")
    ->ArgsProduct({{50, 200, 1000}, {1500}})
    ->UseManualTime()
    ->Iterations(2000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
