/*
 * Colours text with a two-colour gradient by rewriting its vertices. Deserialize reads the colours
 * and direction, and ModifyMesh gives each vertex the start or end colour from the row that
 * StartCorners picks for that direction.
 */
#include "game/ui/TextGradient.h"

#include <stdexcept>
#include <string>

#include "engine/core/PropReader.h"

namespace game {

namespace {
// Per direction, vertex 0-5 of a character (top left, top right, bottom right, bottom right,
// bottom left, top left): true = start colour.
constexpr bool kStart[4][6] = {
    {true, true, false, false, false, true},   // Vertical
    {true, false, false, false, true, true},   // Horizontal
    {true, false, true, true, false, true},    // LeftUpToRightDown
    {false, true, false, false, true, false},  // LeftDownToRightUp
};
}  // namespace

const bool* TextGradient::StartCorners(GradientDirection d) {
    int i = static_cast<int>(d);
    if (i < 0 || i > 3) throw std::out_of_range("TextGradient: direction " + std::to_string(i));
    return kStart[i];
}

void TextGradient::Deserialize(engine::PropReader& r) {
    engine::Color c;
    // A colour that is not given keeps its present value, and so does the direction below.
    if (r.Read("startColor", c)) startColor = engine::Color32::From(c);
    if (r.Read("endColor", c)) endColor = engine::Color32::From(c);
    static const char* kNames[] = {"Vertical", "Horizontal", "LeftUpToRightDown", "LeftDownToRightUp"};
    std::string name;
    if (!r.Read("direction", name)) return;  // numbers arrive as their text
    // Accepts the name or its index as text, so "2" and "LeftUpToRightDown" mean the same.
    for (int i = 0; i < 4; ++i)
        if (name == kNames[i] || name == std::to_string(i)) {
            direction = static_cast<GradientDirection>(i);
            return;
        }
    r.Fail("TextGradient: unknown direction \"" + name + "\"");
}

void TextGradient::ModifyVertexColor(std::vector<engine::Vertex>& vertexList, size_t index, engine::Color32 color) {
    engine::Vertex v = vertexList[index];
    v.color = color;
    vertexList[index] = v;
}

void TextGradient::ModifyMesh(std::vector<engine::Vertex>& vh) {
    if (!isActiveAndEnabled()) return;
    _vertexBuffers.assign(vh.begin(), vh.end());
    const bool* start = StartCorners(direction);
    const size_t count = _vertexBuffers.size();
    // Each step covers one character, and k picks its corner in the six-entry row. Vertex 7 is k =
    // 1 of the second character, a top right corner, which takes startColor when the direction is
    // Vertical. The i + k test stops at the end of an incomplete last group.
    for (size_t i = 0; i < count; i += DefaultVertexNumPerFont)
        for (size_t k = 0; k < static_cast<size_t>(DefaultVertexNumPerFont) && i + k < count; ++k)
            ModifyVertexColor(_vertexBuffers, i + k, start[k] ? startColor : endColor);
    vh.clear();
    vh.insert(vh.end(), _vertexBuffers.begin(), _vertexBuffers.end());
}

}  // namespace game
