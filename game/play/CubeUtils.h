#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/common/OrderedMap.h"
#include "game/config/DataBase.h"

namespace game {

// Corner point (cell units, half-integer coordinates) → the tile drawn there, in the order the
// tiling reached the corners.
using TileMap = OrderedMap<engine::Vec2, std::shared_ptr<const CuteData>>;

// Block shapes: cells to corner tiles, marching-squares style.
class CubeUtils {
public:
    // Key → offset: 1 up-left, 2 up-right, 3 down-left, 4 down-right. From a cell centre these
    // are its corners; from a corner point, the centres of the four cells meeting there.
    static const OrderedMap<int, engine::Vec2> Direction;

    // "x,y" → (x, y); pieces after the second are ignored. A piece that is not a number reads as 0.
    static engine::Vec2 GetPosByData(const std::string& str);
    // The same, but none unless the first two pieces are both decimal numbers.
    static std::optional<engine::Vec2> TryGetPosByData(const std::string& str);

    // For every corner of every cell (cell order, then corners 1–4): the first tile of cutes
    // with Dir == dir whose exist[1..4] equals the corner's occupancy. A corner is decided once.
    static TileMap GetCubeDataTrue(const std::vector<engine::Vec2>& posList, const Table<CuteData>& cutes, int dir);

    // The occupancy of the four cells around a corner, in key order 1–4.
    // The number of a tile's variant for rotation key `key`: first part + "_" + key + "_" + third
    // part of `number`; none when `number` has fewer than three parts.
    static std::optional<std::string> VariantNumber(const std::string& number, int key);
    static std::array<bool, 4> Occupancy(const std::vector<engine::Vec2>& posList, engine::Vec2 corner);
};

}  // namespace game
