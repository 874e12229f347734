// Software-rendered frames at 540x960 and where the drawing time goes: a 200-block tower with
// every hazard at once, and the idle title screen. Counters: draw_ms (the renderer's part of the
// frame) and the shares of it spent on text, sprites (world sprites and UI images), particles and
// shapes (lines, rects); the rest is clearing, sorting and canvas work.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "engine/render/SdlRenderer.h"
#include "game/hazards/BeamTrigger.h"
#include "game/hazards/DangerController.h"
#include "game/hazards/DangerHole.h"
#include "game/hazards/DangerRay.h"

namespace {

engine::SdlRenderer* Sdl(engine::Engine& e) { return dynamic_cast<engine::SdlRenderer*>(e.Get<engine::Renderer>()); }

void TimedFrames(benchmark::State& st, engine::Engine& eng, float dt) {
    engine::SdlRenderer* r = Sdl(eng);
    if (!r) {
        st.SkipWithError("no software renderer");
        return;
    }
    r->SetDrawEvery(1);
    r->SetDrawTiming(true);
    r->drawTimes() = {};
    for (auto _ : st) eng.Step(dt);
    const engine::DrawTimes t = r->drawTimes();
    r->SetDrawTiming(false);
    if (t.frames == 0 || t.totalNs == 0) return;
    const double total = static_cast<double>(t.totalNs);
    st.counters["draw_ms"] = total / 1e6 / static_cast<double>(t.frames);
    st.counters["text_pct"] = 100.0 * static_cast<double>(t.textNs) / total;
    st.counters["sprite_pct"] = 100.0 * static_cast<double>(t.spriteNs) / total;
    st.counters["particle_pct"] = 100.0 * static_cast<double>(t.particleNs) / total;
    st.counters["shape_pct"] = 100.0 * static_cast<double>(t.shapeNs) / total;
}

// Every hazard at once over a settled tower; beams cost what they cost but do no damage, so each
// measured frame draws the same tower.
void BM_RenderTowerWithHazards(benchmark::State& st) {
    benchsupport::Game g(true);
    // Set-up frames are not drawn: only the measured ones are.
    if (auto* r = Sdl(*g.eng)) r->SetDrawEvery(1 << 30);
    g.BuildTower(static_cast<int>(st.range(0)));
    game::OrderedMap<std::string, std::string> records;
    const char* kinds[] = {"wind_1_1", "cloud_4", "freeze_1", "rays_1", "meteor_1", "rays2_1", "black_hole_1"};
    for (size_t i = 0; i < std::size(kinds); ++i) records[std::to_string(i + 1)] = kinds[i];
    g.m->dangerController->Set(records);
    for (int i = 0; i < 2; ++i) {
        game::DangerRay::CreateStar();
        game::DangerHole::CreateHole();
    }
    game::DangerHole::per = 0;
    std::vector<game::BeamTrigger*> beams;
    g.m->cubes->GetComponentsInChildren(beams);
    g.m->sun->GetComponentsInChildren(beams);
    for (auto* b : beams) b->damage = 0;
    g.Step(200);  // clouds drift in, the first meteors fall
    if (auto* r = Sdl(*g.eng)) r->SetDrawEvery(1);
    g.Step(2);
    TimedFrames(st, *g.eng, benchsupport::kStep);
    st.counters["blocks"] = static_cast<double>(g.m->cubes->childCount());
}
BENCHMARK(BM_RenderTowerWithHazards)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The title screen with nothing happening: what an idle frame costs.
void BM_RenderIdleTitle(benchmark::State& st) {
    benchsupport::Game g(true);
    g.eng->scenes().LoadSceneNow("Login");
    for (int i = 0; i < 120; ++i) g.eng->Step(1.0f / 60.0f);
    TimedFrames(st, *g.eng, 1.0f / 60.0f);
}
BENCHMARK(BM_RenderIdleTitle)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
