#pragma once
#include <string>

namespace game {

class Utils {
public:
    // The persistent data folder, where the save file lives (no trailing separator).
    // Asked anew each time so a test's temporary data folder is always the one used.
    static std::string RootPath();
};

}  // namespace game
