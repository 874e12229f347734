// One whole game frame (logic + physics, no rendering) over a tower of 200 landed blocks with
// every hazard at once: wind, clouds, the freezing field, the sun's 21 beams, meteors, two stars
// (21 beams each) and two black holes, against the same tower without hazards timed in the same
// run. Counters: plain_us and hazards_us per frame, vs_plain = hazards / plain, bare_us = the
// Box2D step inside the hazard frames and ratio = hazards / bare.
//
// `bench_hazards --shots DIR` instead plays one short run per hazard with the software renderer
// and writes DIR/<hazard>.png and DIR/<hazard>.json (what the run report says about hazards).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "game/GameApp.h"
#include "game/blocks/CubeController.h"
#include "game/config/DataMgr.h"
#include "game/hazards/BeamTrigger.h"
#include "game/hazards/DangerController.h"
#include "game/hazards/DangerHole.h"
#include "game/hazards/DangerRay.h"
#include "game/hazards/HazardReport.h"
#include "game/hazards/HazardStats.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"
#include "game/ui/MainView.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::kStep;

void SetHazards(const std::vector<std::string>& records) {
    game::OrderedMap<std::string, std::string> d;
    for (size_t i = 0; i < records.size(); ++i) d[std::to_string(i + 1)] = records[i];
    game::GameMgr::Instance->dangerController->Set(d);
}

struct Game : benchsupport::Game {
    using benchsupport::Game::Game;

    // The hazards of `mask` (bits in kinds order, all = every hazard at once); beams and pulls
    // keep their cost but leave the tower standing, so every measured frame sees the same tower.
    void Hazards(unsigned mask) {
        static const char* kRecords[] = {"wind_1_1", "cloud_4", "freeze_1",    "rays_1",
                                         "meteor_1", "rays2_1", "black_hole_1"};
        std::vector<std::string> records;
        for (unsigned i = 0; i < 7; ++i)
            if (mask & (1u << i)) records.push_back(kRecords[i]);
        SetHazards(records);
        for (int i = 0; i < 2; ++i) {
            if (mask & (1u << 5)) game::DangerRay::CreateStar();
            if (mask & (1u << 6)) game::DangerHole::CreateHole();
        }
        game::DangerHole::per = 0;
        std::vector<game::BeamTrigger*> beams;
        m->cubes->GetComponentsInChildren(beams);
        m->sun->GetComponentsInChildren(beams);
        for (auto* b : beams) b->damage = 0;
        Step(100);  // clouds come in, shrinking settles
    }
};

// range(0): blocks; range(1): which hazards (bits: wind, clouds, freeze, sun, meteors, stars,
// black holes). Both towers settle alike and are timed over the same frames, so the ratio
// compares like with like (the tower sleeps more the longer it stands).
constexpr int kSettle = 300, kFrames = 1500;

void BM_TowerFrameWithHazards(benchmark::State& st) {
    const int blocks = static_cast<int>(st.range(0));
    const unsigned mask = static_cast<unsigned>(st.range(1));
    for (auto _ : st) {
        double plain = 0, hz = 0, bare = 0;
        size_t beams = 0, left = 0;
        if (!getenv("NOPLAIN")) {
            Game g;
            g.BuildTower(blocks);
            g.Step(kSettle);
            if (g.m->isPause) st.SkipWithError("the play field is paused");
            plain = g.FrameMicros(kFrames);
        }
        {
            Game g;
            g.BuildTower(blocks);
            g.Hazards(mask);
            g.Step(kSettle - 100);
            if (g.m->isPause) st.SkipWithError("the play field is paused");
            std::vector<game::BeamTrigger*> all;
            g.m->cubes->GetComponentsInChildren(all);
            g.m->sun->GetComponentsInChildren(all);
            beams = all.size();
            const size_t remembered = g.eng->physics().raysRemembered();
            const int frames = getenv("NOPLAIN") ? 6000 : kFrames;
            hz = g.FrameMicros(frames, &bare);
            // Share of the beams' rays answered from their memos.
            st.counters["rays_kept"] = beams ? static_cast<double>(g.eng->physics().raysRemembered() - remembered) /
                                                   (static_cast<double>(beams) * frames)
                                             : 0;
            left = g.m->cubes->childCount();
            st.counters["fixtures"] = static_cast<double>(g.eng->physics().fixtureCount());
            st.counters["bodies"] = static_cast<double>(g.eng->physics().bodyCount());
        }
        st.counters["plain_us"] = plain;
        st.counters["hazards_us"] = hz;
        st.counters["vs_plain"] = plain > 0 ? hz / plain : 0;
        st.counters["game_us"] = hz;
        st.counters["bare_us"] = bare;
        st.counters["ratio"] = bare > 0 ? hz / bare : 0;  // against the bare step of the same bodies
        st.counters["beams"] = static_cast<double>(beams);
        st.counters["children"] = static_cast<double>(left);
    }
}

// Every hazard at once, then each alone.
BENCHMARK(BM_TowerFrameWithHazards)
    ->ArgNames({"blocks", "hazards"})
    ->Args({200, 127})
    ->Args({200, 1})
    ->Args({200, 2})
    ->Args({200, 4})
    ->Args({200, 8})
    ->Args({200, 16})
    ->Args({200, 32})
    ->Args({200, 64})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------------------------------
// Screenshots

struct Shot {
    const char* name;
    std::vector<std::string> records;
    const char* scene;
    int frames;
    int stars, holes;   // made at once (they otherwise wait 10-39 spawns)
    bool boom = false;  // then wait for an explosion and catch it
};

int Shots(const fs::path& dir, const std::vector<std::string>& only) {
    fs::create_directories(dir);
    const std::vector<Shot> shots = {
        {"wind", {"wind_5_3"}, "scene_2", 420, 0, 0},
        {"cloud", {"cloud_4"}, "scene_2", 300, 0, 0},
        {"freeze", {"freeze_3"}, "scene_3", 700, 0, 0},
        {"sun", {"rays_4"}, "scene_4", 600, 0, 0},
        {"meteor", {"meteor_4"}, "scene_4", 300, 0, 0, true},
        {"star", {"rays2_4"}, "scene_5", 600, 2, 0},
        {"hole", {"black_hole_4"}, "scene_6", 600, 0, 2},
        {"lose", {"lose_4"}, "scene_4", 900, 0, 0},
        {"all",
         {"wind_4_3", "cloud_4", "freeze_2", "rays_2", "meteor_3", "rays2_2", "black_hole_2"},
         "scene_5",
         700,
         2,
         2},
    };
    int failed = 0;
    for (const Shot& s : shots) {
        if (!only.empty() && std::find(only.begin(), only.end(), s.name) == only.end()) continue;
        Game g(true, true, 7);
        if (!g.m) return 1;
        // A long run: plenty of blocks and no reward choice.
        if (g.m->mainView) g.m->mainView->InitScene(s.scene);
        g.Step(200);  // the first blocks land
        SetHazards(s.records);
        // Stars and black holes stay where they were made while the camera climbs: make them
        // late enough to be in the picture.
        const int late = std::min(s.frames, 150);
        g.Step(s.frames - late);
        for (int i = 0; i < s.stars; ++i) game::DangerRay::CreateStar();
        for (int i = 0; i < s.holes; ++i) game::DangerHole::CreateHole();
        g.Step(late);
        if (s.boom) {
            const int seen = game::HazardStats::Get().explosions;
            for (int i = 0; i < 1500 && game::HazardStats::Get().explosions == seen; ++i) g.Step(1);
            g.Step(4);
        }
        auto* r = g.eng->Get<engine::Renderer>();
        const fs::path png = dir / (std::string(s.name) + ".png");
        if (!r || !r->SaveScreenshot(png.string())) {
            fprintf(stderr, "%s: no screenshot\n", s.name);
            ++failed;
        }
        nlohmann::ordered_json report;
        game::AddHazardsToReport(&report);
        std::ofstream(dir / (std::string(s.name) + ".json")) << report.dump(1) << "\n";
        printf("%s: %s\n", png.c_str(), report["hazards"].dump().c_str());
    }
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--shots")
            return Shots(argv[i + 1], std::vector<std::string>(argv + i + 2, argv + argc));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
