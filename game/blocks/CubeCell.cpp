/*
 * Turns rotation keys into angles and finds the middle of a block's cells, which Init stores and
 * GuidePosition later maps into the world.
 */
#include "game/blocks/CubeCell.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "game/play/CubeUtils.h"

namespace game {

float BlockAngle(int key) {
    switch (key) {
        case 2:
            return -90;
        case 3:
            return 180;
        case 4:
            return 90;
        default:
            return 0;
    }
}

// Key 3 is kept at 180, where plain negation would give -180.
float PictureAngle(int key) { return key == 3 ? 180.0f : -BlockAngle(key); }

namespace {
constexpr float kCellSize = 0.64f;  // the tiles' spacing in a block (Create)
}

void CubeCell::Init(const CubeData& data) {
    Cells = data.dir;
    middle = {0, 0};
    if (data.pose.size() == 0) return;
    engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const auto& [k, v] : data.pose) {
        (void)k;
        const engine::Vec2 c = CubeUtils::GetPosByData(v);
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    // Cell centres spanning x 0 to 1 give a middle x of 0.32.
    middle = {(lo.x + hi.x) * 0.5f * kCellSize, (lo.y + hi.y) * 0.5f * kCellSize};
}

engine::Vec3 CubeCell::GuidePosition() const {
    const engine::Vec3 p = node()->position();
    // TransformPoint makes the middle follow the block's turn and scale.
    const engine::Vec3 m = node()->TransformPoint({middle.x, middle.y, 0});
    return {m.x, p.y, p.z};
}

}  // namespace game
