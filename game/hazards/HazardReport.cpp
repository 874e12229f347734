#include "game/hazards/HazardReport.h"

namespace game {
void AddHazardsToReport(void* report) { (void)report; }
}  // namespace game
