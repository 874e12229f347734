#pragma once
#include "engine/ui/Label.h"

namespace engine {

// A plain top-to-bottom colour ramp per character, multiplied into the label's colours.
// Prefab properties: top, bottom (colours).
class VertexGradient : public MeshEffect {
    ENGINE_COMPONENT(VertexGradient)
public:
    Color top = Color::White();
    Color bottom{0.6f, 0.6f, 0.6f, 1};

    void ModifyMesh(std::vector<Vertex>& vertices) override;
    void Deserialize(PropReader& p) override;
};

}  // namespace engine
