#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips the node's children (drawing and pointer hits) to its rect.
// Prefab properties: showMaskGraphic (default true: the node's own graphic still draws).
class Mask : public Component {
    ENGINE_COMPONENT(Mask)
public:
    bool showMaskGraphic = true;
    void Deserialize(PropReader& p) override;
};

}  // namespace engine
