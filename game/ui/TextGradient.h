#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"

namespace game {

enum class GradientDirection : int32_t { Vertical = 0, Horizontal = 1, LeftUpToRightDown = 2, LeftDownToRightUp = 3 };

// Colours every character of a label with a two-colour gradient of its own.
// Prefab properties: startColor, endColor (colours), direction ("Vertical", "Horizontal",
// "LeftUpToRightDown", "LeftDownToRightUp" or 0-3).
class TextGradient : public engine::MeshEffect {
    ENGINE_COMPONENT(TextGradient)
public:
    static constexpr int DefaultVertexNumPerFont = 6;
    engine::Color32 startColor{255, 255, 255, 255};
    engine::Color32 endColor{0, 0, 0, 255};
    GradientDirection direction = GradientDirection::Vertical;

    void ModifyMesh(std::vector<engine::Vertex>& vh) override;
    void Deserialize(engine::PropReader& r) override;
    // Whether each of a character's six vertices takes the start colour (else the end colour);
    // throws std::out_of_range for a value outside the four directions.
    static const bool* StartCorners(GradientDirection d);

private:
    static void ModifyVertexColor(std::vector<engine::Vertex>& vertexList, size_t index, engine::Color32 color);
    std::vector<engine::Vertex> _vertexBuffers;
};

}  // namespace game
