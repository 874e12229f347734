#pragma once
#include <string>
#include <vector>

namespace game {

// Checks the loaded configuration (run JsonDataMgr::LoadResources first) and the localisation
// tables for everything the game takes for granted: references between records, the shapes and
// their tiles, the unit ladder, the specially used rewards and upgrades, and a text in both
// languages for everything shown. One line per problem: "file: record: field: problem".
std::vector<std::string> CheckData();

// The fixed texts the screens show or queue (localisation keys).
const std::vector<std::string>& FixedUiTexts();

}  // namespace game
