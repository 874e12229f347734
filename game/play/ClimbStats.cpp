/*
 * Keeps one process-wide set of climb figures that game code writes directly or through the
 * per-run reset and the idle clock, and turns them into JSON for the report.
 */
#include "game/play/ClimbStats.h"

#include <algorithm>
#include <cmath>

namespace game {

ClimbStats& ClimbStats::Get() {
    static ClimbStats s;
    return s;
}

void ClimbStats::StartRun() {
    landedInRun = false;
    towerLost = false;
    idleNow = 0;
}

void ClimbStats::Idle(bool idle, double dt) {
    // One busy frame ends the streak: idle 0.5, idle 0.5, busy, idle 0.2 leaves idleNow at 0.2 and
    // the longest at 1.0.
    idleNow = idle ? idleNow + dt : 0;
    longestIdleSeconds = std::max(longestIdleSeconds, idleNow);
}

nlohmann::ordered_json ClimbStats::ToJson() const {
    auto finiteOrNull = [](double v) -> nlohmann::ordered_json {
        if (!std::isfinite(v)) return nullptr;
        return v;
    };
    nlohmann::ordered_json j;
    j["highestTargetIndex"] = highestTargetIndex;
    j["minShownHeight"] = finiteOrNull(minShownHeight);
    j["spawnWidthFracMin"] = finiteOrNull(spawnWidthFracMin);
    // The maximum starts at a finite 0, so the spawn count has to tell an unmeasured value from a
    // real one.
    j["spawnWidthFracMax"] = spawns ? nlohmann::ordered_json(spawnWidthFracMax) : nlohmann::ordered_json(nullptr);
    j["longestIdleSeconds"] = longestIdleSeconds;
    j["towerVanished"] = towerVanished;
    j["largestRiseCells"] = largestRiseCells;
    j["spawns"] = spawns;
    j["lastTargetSeconds"] = lastTargetSeconds;
    return j;
}

}  // namespace game
