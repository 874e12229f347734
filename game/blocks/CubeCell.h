#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/common/OrderedMap.h"
#include "game/config/DataBase.h"

namespace game {

// Rotation angles of the keys 1-4 (any other key counts as 1).
float BlockAngle(int key);    // 0, -90, 180, 90
float PictureAngle(int key);  // the counter-rotation: 0, 90, 180, -90

// A block's rotation key and per-key width factors.
class CubeCell : public engine::Component {
    ENGINE_COMPONENT(CubeCell)
public:
    OrderedMap<int32_t, float> Cells;
    int index = 1;
    // The middle of the cells' bounding box in the block's own units. The block's pivot is the
    // centre of cell (0,0), so a block of even width or height has its middle half a cell off.
    engine::Vec2 middle;
    void Init(const CubeData& data);
    // Under the cells' middle at the block's own height: where the drop guide stands.
    engine::Vec3 GuidePosition() const;
    float GetCell() const { return Cells.GetOr(index, 0.0f); }
    // The key change of one +90 degree turn: 1 -> 4 -> 3 -> 2 -> 1.
    void Next() {
        index -= 1;
        if (index <= 0) index = 4;
    }
};

// The tile record a block's tile currently shows.
class CuteView : public engine::Component {
    ENGINE_COMPONENT(CuteView)
public:
    std::shared_ptr<const CuteData> data;
    void Init(std::shared_ptr<const CuteData> d) { data = std::move(d); }
};

}  // namespace game
