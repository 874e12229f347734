// One whole game frame (logic + physics, no rendering) with a tower of landed blocks, beside a
// bare Box2D step of the very same bodies, and a frame drawn by the software renderer.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>

#include "bench/BenchGame.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

// A settled tower: the frames measured are play (no reward choice, no spawns).
struct Tower : benchsupport::Game {
    explicit Tower(int blocks, bool render = false) : benchsupport::Game(render) {
        BuildTower(blocks);
        Step(120);
        m->SetPause(false);
    }
    double blocks() const { return static_cast<double>(m->cubes->childCount()); }
};

void BM_GameFrame(benchmark::State& st) {
    Tower t(static_cast<int>(st.range(0)));
    for (auto _ : st) t.eng->Step(benchsupport::kStep);  // exactly one physics step per frame
    st.counters["blocks"] = t.blocks();
}

void BM_BareBox2DStep(benchmark::State& st) {
    Tower t(static_cast<int>(st.range(0)));
    b2World* w = t.eng->physics().nativeWorld();
    for (auto _ : st) w->Step(benchsupport::kStep, 8, 3);
    st.counters["blocks"] = t.blocks();
}

// The game frame against the Box2D step inside it: b2World::Step times itself (b2Profile), so
// the bare step is of exactly the same bodies in exactly the same state. Mode 0: a settled
// tower (everything asleep); mode 1: the tower in play, new blocks falling and landing on top.
void BM_FrameVsBare(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    const bool live = st.range(1) != 0;
    Tower t(n);
    if (live) {
        t.m->_isCreate = false;
        t.m->CreateCube();
        t.Step(200);  // the first block reaches the top
    }
    b2World* w = t.eng->physics().nativeWorld();
    using Clock = std::chrono::steady_clock;
    for (auto _ : st) {
        double gameNs = 0, bareNs = 0;
        // A fixed count of frames, so every build measures the same stretch of play (the tower
        // in play climbs, and the delete line takes its bottom).
        const int count = live ? 3000 : 20000;
        int frames = 0;
        while (frames < count) {
            auto t0 = Clock::now();
            t.eng->Step(benchsupport::kStep);  // one fixed step per frame
            auto t1 = Clock::now();
            gameNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
            bareNs += static_cast<double>(w->GetProfile().step) * 1e6;
            ++frames;
        }
        st.counters["game_us"] = gameNs / frames / 1000.0;
        st.counters["bare_us"] = bareNs / frames / 1000.0;
        st.counters["ratio"] = gameNs / bareNs;
        st.counters["awake"] = benchsupport::AwakeDynamic(w);
        st.counters["blocks"] = t.blocks();
    }
}

void BM_RenderedFrame540x960(benchmark::State& st) {
    Tower t(200, true);
    for (auto _ : st) t.eng->Step(benchsupport::kStep);
}

BENCHMARK(BM_GameFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBox2DStep)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameVsBare)
    ->ArgNames({"blocks", "live"})
    ->ArgsProduct({{50, 200, 1000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderedFrame540x960)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
