/*
 * Compares recorded objects field by field, including their nested components, with the block type
 * matched by content so that separately loaded copies can still be equal.
 */
#include "game/save/MainSceneData.h"

namespace game {

bool ComponentData::operator==(const ComponentData& o) const {
    bool sameCube = cubeData == o.cubeData || (cubeData && o.cubeData && *cubeData == *o.cubeData);
    return sameCube && position == o.position && rotation == o.rotation && scale == o.scale &&
           components == o.components && name == o.name && prefab == o.prefab && color == o.color &&
           dirIndex == o.dirIndex && temp == o.temp && cubeType == o.cubeType && constraints2D == o.constraints2D;
}

}  // namespace game
