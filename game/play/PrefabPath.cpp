/*
 * Loads the three fields Init sets, each under its own name.
 */
#include "game/play/PrefabPath.h"

#include "engine/core/PropReader.h"

namespace game {

void PrefabPath::Deserialize(engine::PropReader& r) {
    r.Read("type", type);
    r.Read("path", path);
    r.Read("color", color);
}

}  // namespace game
