#pragma once

namespace game {
// Adds the hazards' state and counters to the run report (an nlohmann::ordered_json object).
void AddHazardsToReport(void* report);
}  // namespace game
