#pragma once
#include <limits>
#include <nlohmann/json.hpp>

namespace game {

// How the climb played, from program start to exit, for --report: the figures that tell a
// playable climb from a broken one (a vanished tower, a negative height, blocks too big to
// place, a field waiting with nothing to do, a height that jumps).
struct ClimbStats {
    int highestTargetIndex = -1;
    double minShownHeight = std::numeric_limits<double>::infinity();  // after a run's first landing
    double spawnWidthFracMin = std::numeric_limits<double>::infinity();
    double spawnWidthFracMax = 0;
    double longestIdleSeconds = 0;
    int towerVanished = 0;
    double largestRiseCells = 0;
    long spawns = 0;
    double seconds = 0;             // game time in play
    double lastTargetSeconds = -1;  // when the last target became the current one

    // Per run.
    bool landedInRun = false;
    bool towerLost = false;  // no landed block is left (counted once until one lands again)
    double idleNow = 0;

    static ClimbStats& Get();
    void StartRun();
    void Idle(bool idle, double dt);
    nlohmann::ordered_json ToJson() const;
};

}  // namespace game
