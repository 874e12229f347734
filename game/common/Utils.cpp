#include "game/common/Utils.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/platform/Platform.h"

namespace game {

std::string Utils::RootPath() { return engine::Platform::DataDir(); }

double Utils::DecimalValue(float v) {
    if (!std::isfinite(v)) return v;
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    if (ec == std::errc()) std::from_chars(buf, end, d);
    return d;
}

double Utils::CutDecimal(double v, int decimals) {
    decimals = std::clamp(decimals, 0, 6);
    const double scale = std::pow(10.0, decimals);
    // Whole millionths are exact in an int64 up to ~9e12; past that float noise is below the
    // shown digits anyway.
    if (!std::isfinite(v) || std::fabs(v) >= 9e12) return std::trunc(v * scale) / scale;
    const int64_t micro = std::llround(v * 1e6);
    const int64_t step = std::llround(1e6 / scale);
    return static_cast<double>(micro / step) / scale + 0.0;  // toward zero; no "-0"
}

std::string Utils::ShownNumber(double v, int decimals) { return fmt::format("{}", CutDecimal(v, decimals)); }

}  // namespace game
