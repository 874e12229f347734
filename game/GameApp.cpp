/*
 * Brings the game up on an existing engine and describes its state for reports. Init registers the
 * components, loads the JSON documents, calls DataMgr::Load and then adds at most one bot.
 * CheckDataCommand is a separate path that needs no engine. AddToReport reads the shared state
 * behind DataMgr::GameData, GameMgr::Instance and UiMgr::Instance, leaves out the tower and tip
 * figures when their manager is absent, and ends with StateHash, which walks the node trees.
 */
#include "game/GameApp.h"

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/GameComponents.h"
#include "game/blocks/CubeController.h"
#include "game/blocks/TouchPanel.h"
#include "game/config/DataCheck.h"
#include "game/config/DataMgr.h"
#include "game/config/JsonDataMgr.h"
#include "game/hazards/HazardReport.h"
#include "game/play/AutoPlayer.h"
#include "game/play/ClimbStats.h"
#include "game/play/GameMgr.h"
#include "game/play/Monkey.h"
#include "game/save/GameData.h"
#include "game/save/SaveData.h"
#include "game/ui/UiBasePop.h"
#include "game/ui/UiMgr.h"

namespace game {

void Init(engine::Engine& e, const AppConfig& cfg) {
    RegisterGameComponents(e.registry());
    TouchPanel::devKeys = cfg.devKeys;
    // The splash scene loads these in a normal start; other first scenes need them too.
    JsonDataMgr::LoadResources();
    JsonDataMgr::RequireComplete();  // a broken or missing document stops the start, naming it
    DataMgr::Load();
    // GameData is dereferenced here, so this has to stay after DataMgr::Load.
    if (cfg.startScene == "Main") DataMgr::GameData->Init();
    // Monkey wins when both flags are set, so the two bots are not added together.
    if (cfg.monkey)
        e.AddSubsystem(std::make_unique<Monkey>());
    else if (cfg.autoplay)
        e.AddSubsystem(std::make_unique<AutoPlayer>(cfg.autoplayRuns, cfg.autoplayAssist));
}

int CheckDataCommand() {
    // RequireComplete is not called on this path: problems are to be listed by CheckData, not stop
    // the command at the first one.
    JsonDataMgr::LoadResources();
    auto problems = CheckData();
    for (auto& p : problems) fmt::print("{}\n", p);
    if (problems.empty()) {
        fmt::print("data check: no problems in {} documents\n", JsonDataMgr::Data.size());
        return 0;
    }
    fmt::print("data check: {} problem(s)\n", problems.size());
    return 1;
}

namespace {

// The run in play: the player's progress and the blocks in the tower.
nlohmann::ordered_json PlayReport(const PlayerData& p) {
    // An ordered_json keeps insertion order, so the keys appear in the report as they are assigned
    // here.
    nlohmann::ordered_json play;
    play["curHeight"] = p.curHeight;
    // A curHeight of 1200 is reported as a height of 12.
    play["height"] = static_cast<double>(p.curHeight / 100);
    play["unit"] = p.curHeightUnit;
    play["targetIndex"] = p.targetIndex;
    play["surplus"] = p.surplus;
    play["size"] = p.size;
    play["scale"] = p.scale;
    // Without a GameMgr the keys below are missing altogether, which tells "no play field" apart
    // from a tower with 0 blocks.
    if (GameMgr* m = GameMgr::Instance) {
        int blocks = 0, landed = 0, frozen = 0;
        if (m->cubes)
            for (size_t i = 0; i < m->cubes->childCount(); ++i) {
                auto* c = m->cubes->GetChild(i)->GetComponent<CubeController>();
                // Children of the cubes node that carry no CubeController are not counted as
                // blocks.
                if (!c) continue;
                ++blocks;
                // The two tallies overlap: a block that is both isDead and isStatic counts in
                // each, so landed plus frozen can exceed blocks.
                landed += c->isDead ? 1 : 0;
                frozen += c->isStatic ? 1 : 0;
            }
        play["target"] = m->curTarget ? m->curTarget->Number : "";
        play["blocks"] = blocks;
        play["landed"] = landed;
        play["frozen"] = frozen;
        play["isPause"] = m->isPause;
        play["rewardFlowOpen"] = GameMgr::_isOnNext;
    }
    return play;
}

// What a restart would find on disk.
nlohmann::ordered_json SavedReport() {
    nlohmann::ordered_json saved;
    // With an error_code the filesystem calls report failure through it instead of throwing, so a
    // disk error does not abort the report.
    std::error_code ec;
    const std::string path = SaveData::PathFor("Save");
    saved["path"] = path;
    saved["exists"] = std::filesystem::exists(path, ec);
    if (saved["exists"].get<bool>()) {
        saved["bytes"] = std::filesystem::file_size(path, ec);
        // The "readable" key is written only when the file exists but does not load; on success
        // its absence is the sign.
        if (auto onDisk = SaveData::Load<GameData>("Save")) {
            saved["gold"] = onDisk->gold;
            saved["targetIndex"] = onDisk->player.targetIndex;
            saved["snapshotBlocks"] =
                onDisk->scene && onDisk->scene->cubes ? onDisk->scene->cubes->components.size() : 0;
        } else {
            saved["readable"] = false;
        }
    }
    return saved;
}

// Where the physics steps spent their time (wall-clock: the one part of the report that
// differs between a run and its replay).
nlohmann::ordered_json PhysicsProfileReport(const engine::PhysicsProfile& prof) {
    nlohmann::ordered_json phases;
    for (size_t i = 0; i < engine::kPhysicsPhases; ++i) {
        const auto phase = static_cast<engine::PhysicsPhase>(i);
        phases[engine::PhaseName(phase)] = {{"seconds", prof[phase].seconds}, {"items", prof[phase].items}};
    }
    // nlohmann turns a braced list into an object when each element is a pair starting with a
    // string, as here.
    return {{"steps", prof.steps},
            {"seconds", prof.seconds()},
            {"phases", phases},
            {"areaQueries", prof.areaQueries},
            {"settledAreas", prof.settledAreas}};
}

}  // namespace

void AddToReport(void* reportPtr) {
    auto& report = *static_cast<nlohmann::ordered_json*>(reportPtr);
    // Before the game data exists the report is left untouched, with no stateHash either.
    if (!DataMgr::GameData) return;
    auto& gd = *DataMgr::GameData;
    report["play"] = PlayReport(gd.player);
    report["climb"] = ClimbStats::Get().ToJson();
    // Starts as an explicit array so that having no open views gives [] and not null.
    nlohmann::ordered_json views = nlohmann::ordered_json::array();
    if (UiMgr* ui = UiMgr::Instance) {
        // Looks at direct children only; a UiBasePop nested deeper is not listed.
        for (size_t i = 0; i < ui->node()->childCount(); ++i) {
            engine::Node* v = ui->node()->GetChild(i);
            if (v->GetComponent<UiBasePop>()) views.push_back(v->name);
        }
        report["tipsShown"] = ui->tipsShown;
        report["tipsWaiting"] = ui->Tips.size();
    }
    report["views"] = views;
    report["gold"] = gd.gold;
    report["ads"] = {
        {"adCount", gd.adCount}, {"allAdCount", gd.allAdCount}, {"loginDate", gd.loginDate}, {"curTime", gd.curTime}};
    report["curLevel"] = gd.curLevel;
    report["save"] = SavedReport();
    AddHazardsToReport(&report);
    if (engine::Engine* e = engine::Engine::Current())
        report["physicsProfile"] = PhysicsProfileReport(e->physics().profile());
    // Same seed and frame time: same hash.
    if (engine::Engine* e = engine::Engine::Current()) report["stateHash"] = fmt::format("{:016x}", StateHash(*e));
}

// XORs in each byte and then multiplies, with unsigned wrap-around, so the order of the bytes
// matters. Changing the start value, the fields or the walk order changes every hash, and hashes
// are comparable only between runs that share all of them.
uint64_t StateHash(engine::Engine& e) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    // Hashes the exact bits, so the smallest rounding difference shows, and 0.0 and -0.0 count as
    // different.
    auto mixFloat = [&mix](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        mix(&bits, sizeof bits);
    };
    const uint64_t draw = e.random().Fingerprint();
    mix(&draw, sizeof draw);
    mix(e.scenes().activeName().data(), e.scenes().activeName().size());
    auto walk = [&](engine::Node* root) {
        if (!root) return;
        root->Walk([&](engine::Node* n) {
            mix(n->name.data(), n->name.size());
            const bool on = n->activeSelf();
            mix(&on, sizeof on);
            // Only x, y and the z rotation go in; a change of scale or depth alone leaves the hash
            // as it was.
            const engine::Vec3 p = n->localPosition();
            mixFloat(p.x);
            mixFloat(p.y);
            mixFloat(n->localEulerAngles().z);
        });
    };
    if (engine::Scene* s = e.scenes().active()) walk(s->root());
    // Nodes kept outside the active scene are hashed too, after it; walk accepts a null root.
    walk(e.scenes().survivorsRoot());
    return h;
}

void Shutdown() {}

}  // namespace game
