/*
 * Keeps one shared set of counters, created on first use.
 */
#include "game/hazards/HazardStats.h"

namespace game {

HazardStats& HazardStats::Get() {
    static HazardStats stats;
    return stats;
}

}  // namespace game
