#pragma once
// A headless game for the benchmarks: the "Main" scene with a run that never stops for a reward
// choice, and a tower of landed blocks built on a wide floor.
#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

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
#include "game/play/GameMgr.h"
#include "game/play/LineTrigger.h"
#include "game/save/GameData.h"

namespace benchsupport {

namespace fs = std::filesystem;
constexpr float kStep = 0.02f;

// Dynamic bodies Box2D still simulates (not asleep).
inline int AwakeDynamic(b2World* w) {
    int n = 0;
    for (b2Body* b = w->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody && b->IsAwake()) ++n;
    return n;
}

struct Game {
    std::unique_ptr<engine::Engine> eng;
    fs::path data;
    game::GameMgr* m = nullptr;

    explicit Game(bool render = false, bool autoplay = false, uint64_t seed = 1) {
        engine::Log::SetQuiet(true);
        data = fs::temp_directory_path() / ("stratostack-bench-hz-" + std::to_string(::getpid()));
        fs::create_directories(data);
        engine::Platform::SetDataDirOverride(data.string());
        engine::EngineOptions o;
        o.assetsDir = STRATOSTACK_BENCH_ASSETS;
        o.seed = seed;
        eng = std::make_unique<engine::Engine>(o);
        game::DataMgr::GameData.reset();
        game::AppConfig cfg;
        cfg.startScene = "Main";
        cfg.autoplay = autoplay;
        game::Init(*eng, cfg);
        game::DataMgr::GameData->isShowHelp = true;
        if (render) {
            engine::RendererOptions ro;
            ro.headless = true;
            engine::CreateRenderer(*eng, ro);
        }
        eng->scenes().LoadSceneNow("Main");
        eng->Step(kStep);
        m = game::GameMgr::Instance;
        // A long run that never stops for a reward choice (its view would pause the field).
        game::DataMgr::GameData->player.surplus = 500;
        game::GameMgr::_isOnNext = true;
    }
    ~Game() {
        eng.reset();
        std::error_code ec;
        fs::remove_all(data, ec);
        engine::Platform::SetDataDirOverride("");
    }
    void Step(int n) {
        for (int i = 0; i < n; ++i) eng->Step(kStep);
    }

    // Landed blocks in columns on a wide floor; those below the static line frozen as the game does.
    void BuildTower(int n) {
        engine::Node* floor = eng->CreateNode("Floor");
        floor->SetPosition({0, -6.0f, 0});
        floor->AddComponent<engine::BoxCollider2D>()->SetSize({200, 1});
        const int columns = 14;
        const int rows = (n + columns - 1) / columns;
        // The whole tower stays above the delete line (camera y - 30) with room to spare.
        const float spacing = std::min(2.7f, 24.0f / static_cast<float>(rows));
        const float scale = spacing / 2.7f * 2.0f;
        float top = 0;
        auto& cubes = game::DataMgr::Cubes;
        for (int i = 0; i < n; ++i) {
            const auto& d = *cubes[static_cast<size_t>(i) % 12];
            auto* c = game::GameMgr::Create(d, d.Color, m->cubes.get());
            c->cubeType = 0;
            c->colorStr = d.Color;
            int col = i % columns, row = i / columns;
            float y = -5.0f + spacing * 0.5f + static_cast<float>(row) * spacing;
            c->node()->SetLocalScale({scale, scale, scale});
            c->node()->SetPosition({(static_cast<float>(col) - columns / 2.0f) * spacing, y, 0});
            c->isDead = true;
            top = std::max(top, y);
            c->SetConstraints(game::kFreezeNothing);
        }
        // No spawns: the measured frames keep the same tower.
        m->_isCreate = true;
        m->_isCreateCube = false;
        m->_isOnBirth = false;
        for (size_t i = 0; i < m->cubes->childCount(); ++i) {
            auto* c = m->cubes->GetChild(i)->GetComponent<game::CubeController>();
            if (c && !c->isDead) engine::Destroy(c->node());
        }
        if (engine::Node* cam = m->CameraNode()) cam->SetPosition({0, top + 4, -20});
        // As in play, the target line waits above the tower (reaching it would open the
        // reward choice): a target far out of reach keeps it there.
        auto far = std::make_shared<game::TargetData>(*m->curTarget);
        far->Num = far->Num1 = 1000000;
        m->curTarget = far;
        if (m->targetLine) m->targetLine->node()->SetPosition({0, top + 12, 0});
        m->_mainIsMove = false;
        for (size_t i = 0; i < m->cubes->childCount(); ++i) {
            auto* c = m->cubes->GetChild(i)->GetComponent<game::CubeController>();
            if (c && c->node()->position().y < m->GetStaticY()) {
                c->isStatic = true;
                c->SetConstraints(game::kFreezeAllMotion);
            }
        }
        Step(120);  // let the top settle
    }

    // Microseconds per frame; `bareMicros` gets the Box2D step inside them (b2World times
    // itself), the bare step of exactly these bodies.
    double FrameMicros(int frames, double* bareMicros = nullptr) {
        b2World* w = eng->physics().nativeWorld();
        double bare = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            eng->Step(kStep);
            bare += w->GetProfile().step * 1000.0;
        }
        auto t1 = std::chrono::steady_clock::now();
        if (bareMicros) *bareMicros = bare / frames;
        return std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;
    }
};

}  // namespace benchsupport
