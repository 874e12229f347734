#pragma once

namespace game {

// What the hazards did in the current play scene (the run report reads it). A new hazard
// scheduler, made with each play-field manager, starts it from zero.
struct HazardStats {
    int clouds = 0;      // clouds made
    int meteors = 0;     // meteors made
    int explosions = 0;  // meteor explosions
    int beamHits = 0;    // beam hits that did damage
    int stars = 0;       // stars made
    int holes = 0;       // black holes made
    int swallowed = 0;   // bodies swallowed by black holes

    static HazardStats& Get();
    static void Reset() { Get() = HazardStats{}; }
};

}  // namespace game
