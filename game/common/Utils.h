#pragma once
#include <string>

namespace game {

class Utils {
public:
    // The persistent data folder, where the save file lives (no trailing separator).
    // Asked anew each time so a test's temporary data folder is always the one used.
    static std::string RootPath();
    // The decimal a float stands for: the shortest one that reads back as it (1.28f, stored as
    // 1.2799999..., gives 1.28).
    static double DecimalValue(float v);
    // A number as the player sees it: rounded to a millionth first (which clears what noise is
    // left after arithmetic on decimal values), then cut to `decimals` places (0-6), in
    // shortest form ("1.28", "54", "80.5").
    static std::string ShownNumber(double v, int decimals);
    // The same number cut to `decimals` places, as a value (whole amounts: decimals 0).
    static double CutDecimal(double v, int decimals);
};

}  // namespace game
