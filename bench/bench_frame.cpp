// One whole game frame (logic + physics, no rendering) with a tower of landed blocks, beside a
// bare Box2D step of the very same bodies, and a frame drawn by the software renderer.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/res/Resources.h"
#include "game/GameApp.h"
#include "game/blocks/CubeController.h"
#include "game/config/DataMgr.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"

namespace {

namespace fs = std::filesystem;

struct Game {
    std::unique_ptr<engine::Engine> eng;
    fs::path data;
    explicit Game(int blocks, bool render = false) {
        engine::Log::SetQuiet(true);
        data = fs::temp_directory_path() / ("stratostack-bench-" + std::to_string(::getpid()));
        fs::create_directories(data);
        engine::Platform::SetDataDirOverride(data.string());
        engine::EngineOptions o;
        o.assetsDir = STRATOSTACK_BENCH_ASSETS;
        eng = std::make_unique<engine::Engine>(o);
        game::DataMgr::GameData.reset();
        game::AppConfig cfg;
        cfg.startScene = "Main";
        game::Init(*eng, cfg);
        if (render) {
            engine::RendererOptions ro;
            ro.headless = true;
            engine::CreateRenderer(*eng, ro);
        }
        game::DataMgr::GameData->isShowHelp = true;  // no first-run help popup
        eng->scenes().LoadSceneNow("Main");
        eng->Step(0.02f);
        // The measured frames are play, not a reward choice: targets are not reached here.
        game::GameMgr::_isOnNext = true;
        BuildTower(blocks);
        for (int i = 0; i < 120; ++i) eng->Step(0.02f);  // let the top settle
        game::GameMgr::Instance->SetPause(false);
    }
    ~Game() {
        eng.reset();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    // Landed blocks stacked in columns; those below the static line frozen as the game does.
    void BuildTower(int n) {
        game::GameMgr* m = game::GameMgr::Instance;
        auto& cubes = game::DataMgr::Cubes;
        // The game shrinks the tower as it grows; keep every block above the delete line.
        const int columns = std::min(25, std::max(4, n / 2));
        const int rows = (n + columns - 1) / columns;
        const float spacing = std::min(2.7f, 22.0f / static_cast<float>(rows));
        const float scale = spacing / 2.7f * 2.0f;
        float top = 0;
        // A floor as wide as the tower so the blocks rest on something.
        engine::Node* floor = eng->CreateNode("Floor");
        floor->SetPosition({0, -6.0f, 0});
        auto* box = floor->AddComponent<engine::BoxCollider2D>();
        box->SetSize({200, 1});
        for (int i = 0; i < n; ++i) {
            const auto& data = *cubes[static_cast<size_t>(i) % 12];  // small shapes of the first levels
            auto* c = game::GameMgr::Create(data, data.Color, m->cubes.get());
            c->cubeType = 0;
            c->colorStr = data.Color;
            int col = i % columns, row = i / columns;
            float y = -5.0f + spacing * 0.5f + row * spacing;
            c->node()->SetLocalScale({scale, scale, scale});
            c->node()->SetPosition({(col - columns / 2) * spacing, y, 0});
            c->isDead = true;
            top = std::max(top, y);
            c->SetConstraints(game::kFreezeNothing);
        }
        // No more spawns: the measured frames keep the same tower.
        m->_isCreate = true;
        m->_isCreateCube = false;
        m->_isOnBirth = false;
        for (size_t i = 0; i < m->cubes->childCount(); ++i) {
            auto* c = m->cubes->GetChild(i)->GetComponent<game::CubeController>();
            if (c && !c->isDead) engine::Destroy(c->node());
        }
        // The camera follows the top, so everything 13 below it is frozen.
        if (engine::Node* cam = m->CameraNode()) cam->SetPosition({0, top + 4, -20});
        for (size_t i = 0; i < m->cubes->childCount(); ++i) {
            auto* c = m->cubes->GetChild(i)->GetComponent<game::CubeController>();
            if (c && c->node()->position().y < m->GetStaticY()) {
                c->isStatic = true;
                c->SetConstraints(game::kFreezeAllMotion);
            }
        }
    }
};

void BM_GameFrame(benchmark::State& st) {
    Game g(static_cast<int>(st.range(0)));
    for (auto _ : st) g.eng->Step(0.02f);  // exactly one physics step per frame
    st.counters["blocks"] = static_cast<double>(game::GameMgr::Instance->cubes->childCount());
}

void BM_BareBox2DStep(benchmark::State& st) {
    Game g(static_cast<int>(st.range(0)));
    b2World* w = g.eng->physics().nativeWorld();
    for (auto _ : st) w->Step(0.02f, 8, 3);
    st.counters["blocks"] = static_cast<double>(game::GameMgr::Instance->cubes->childCount());
}

void BM_RenderedFrame540x960(benchmark::State& st) {
    Game g(200, true);
    for (auto _ : st) g.eng->Step(0.02f);
}

BENCHMARK(BM_GameFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBox2DStep)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderedFrame540x960)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
