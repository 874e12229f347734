/*
 * Gathers a snapshot of the hazards into one JSON object and stores it in the report under
 * "hazards". Live values come from the play-field manager and its fields, totals from the shared
 * HazardStats counters. It only reads game state.
 */
#include "game/hazards/HazardReport.h"

#include <nlohmann/json.hpp>

#include "engine/core/Node.h"
#include "game/hazards/DangerController.h"
#include "game/hazards/DangerHole.h"
#include "game/hazards/DangerRay.h"
#include "game/hazards/FreezeTrigger.h"
#include "game/hazards/HazardStats.h"
#include "game/hazards/WindTrigger.h"
#include "game/play/GameMgr.h"

namespace game {

// The pointer is cast unchecked, so it must really point to an ordered_json; null does nothing.
void AddHazardsToReport(void* reportPtr) {
    if (!reportPtr) return;
    auto& report = *static_cast<nlohmann::ordered_json*>(reportPtr);
    nlohmann::ordered_json h;
    // Made an array explicitly: a default json value would print as null when no hazard is active.
    nlohmann::ordered_json active = nlohmann::ordered_json::array();
    GameMgr* m = GameMgr::Instance;
    if (m && m->dangerController)
        for (auto& d : m->dangerController->dangers())
            active.push_back({{"type", d->data->Type}, {"number", d->data->Number}});
    h["active"] = active;
    // Without a manager these keys are left out rather than reported as zero.
    if (m) {
        // A wind field that is switched off has no "wind" key; "freeze" below works the same way.
        if (m->wind && m->wind->node()->activeInHierarchy())
            h["wind"] = {{"force", m->wind->force}, {"dir", m->wind->dir.x}, {"index", m->wind->index}};
        if (m->freeze && m->freeze->node()->activeInHierarchy()) h["freeze"] = {{"temp", m->freeze->temp}};
        h["starsAlive"] = m->starCount;
        h["holesAlive"] = m->holeCount;
        h["spawnsToStar"] = m->cubeCountStar;
        h["spawnsToHole"] = m->cubeCountHole;
        h["irregularRate"] = m->NoRuleRate;
    }
    h["starStrength"] = DangerRay::per;
    h["holeStrength"] = DangerHole::per;
    const HazardStats& s = HazardStats::Get();
    h["cloudsMade"] = s.clouds;
    h["meteorsMade"] = s.meteors;
    h["explosions"] = s.explosions;
    h["beamHits"] = s.beamHits;
    h["starsMade"] = s.stars;
    h["holesMade"] = s.holes;
    h["swallowed"] = s.swallowed;
    report["hazards"] = h;
}

}  // namespace game
