/*
 * Turns a block's cell list into corner tiles and parses the strings that describe cells and tile
 * numbers. GetCubeDataTrue visits the four corners of each cell, asks Occupancy which neighbouring
 * cells are filled and picks the first tile with the same pattern. Both walk Direction, whose
 * order ties the pattern's positions to the tile keys.
 */
#include "game/play/CubeUtils.h"

#include <algorithm>
#include <charconv>

namespace game {

// The order matters: Occupancy numbers its results by iteration, and GetCubeDataTrue compares
// result j with exist[j + 1].
const OrderedMap<int, engine::Vec2> CubeUtils::Direction = {
    {1, {-0.5f, 0.5f}}, {2, {0.5f, 0.5f}}, {3, {-0.5f, -0.5f}}, {4, {0.5f, -0.5f}}};

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<float> ParseNumber(std::string_view s) {
    s = Trim(s);
    // from_chars accepts a minus sign but no leading plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole piece must be consumed, so "1.5x" is rejected rather than read as 1.5.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<engine::Vec2> CubeUtils::TryGetPosByData(const std::string& str) {
    std::string_view all(str);
    size_t comma = all.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view rest = all.substr(comma + 1);
    auto x = ParseNumber(all.substr(0, comma));
    auto y = ParseNumber(rest.substr(0, rest.find(',')));
    if (!x || !y) return std::nullopt;
    return engine::Vec2{*x, *y};
}

engine::Vec2 CubeUtils::GetPosByData(const std::string& str) {
    std::string_view all(str);
    size_t comma = all.find(',');
    // Without a comma y has no text and becomes 0, so "3" gives (3, 0).
    std::string_view rest = comma == std::string_view::npos ? std::string_view{} : all.substr(comma + 1);
    float x = ParseNumber(all.substr(0, comma)).value_or(0.0f);
    float y = ParseNumber(rest.substr(0, rest.find(','))).value_or(0.0f);
    return {x, y};
}

std::array<bool, 4> CubeUtils::Occupancy(const std::vector<engine::Vec2>& posList, engine::Vec2 corner) {
    std::array<bool, 4> occ{};
    size_t i = 0;
    for (const auto& [key, offset] : Direction) {
        (void)key;
        engine::Vec2 cell = corner + offset;
        occ[i++] = std::find(posList.begin(), posList.end(), cell) != posList.end();
    }
    return occ;
}

// For a single cell at (0, 0), the corner (-0.5, 0.5) has that cell at its down-right, so its
// pattern is false, false, false, true. A corner that no tile matches gets no entry.
TileMap CubeUtils::GetCubeDataTrue(const std::vector<engine::Vec2>& posList, const Table<CuteData>& cutes, int dir) {
    TileMap map;
    for (const engine::Vec2& p : posList) {
        for (const auto& [key, offset] : Direction) {
            (void)key;
            engine::Vec2 v = p + offset;
            if (map.contains(v)) continue;  // the occupancy of a corner is the same from every cell
            std::array<bool, 4> occ = Occupancy(posList, v);
            for (const auto& c : cutes) {
                if (c->Dir != dir) continue;
                bool match = true;
                for (int j = 0; j < 4 && match; ++j) {
                    // A tile with no entry for a key does not match, even where the cell is empty.
                    const bool* e = c->exist.Get(j + 1);
                    match = e && *e == occ[j];
                }
                if (match) {
                    map.insert(v, c);
                    break;
                }
            }
        }
    }
    return map;
}

// With key 4, "a_2_c_d" becomes "a_4_c": the second part is replaced and everything after the
// third is dropped.
std::optional<std::string> CubeUtils::VariantNumber(const std::string& number, int key) {
    size_t a = number.find('_');
    if (a == std::string::npos) return std::nullopt;
    size_t b = number.find('_', a + 1);
    if (b == std::string::npos) return std::nullopt;
    size_t c = number.find('_', b + 1);
    std::string third = number.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
    return number.substr(0, a) + "_" + std::to_string(key) + "_" + third;
}

}  // namespace game
