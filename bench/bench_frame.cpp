// One whole game frame (logic + physics, no rendering) with a tower of landed blocks, beside a
// bare Box2D step of the very same bodies, and a frame drawn by the software renderer.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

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

void BM_RenderedFrame540x960(benchmark::State& st) {
    Tower t(200, true);
    for (auto _ : st) t.eng->Step(benchsupport::kStep);
}

BENCHMARK(BM_GameFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBox2DStep)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderedFrame540x960)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
