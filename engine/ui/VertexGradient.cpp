/*
 * Tints text by multiplying each quad's vertex colours by the top or bottom colour, six vertices
 * at a time.
 */
#include "engine/ui/VertexGradient.h"

#include "engine/core/PropReader.h"

namespace engine {

void VertexGradient::ModifyMesh(std::vector<Vertex>& vertices) {
    if (!isActiveAndEnabled()) return;
    auto mul = [](Color32& c, const Color& k) {
        // Clamping to 0..1 keeps the product within a byte; the cast drops the fraction, so 201
        // times 0.5 gives 100.
        c.r = static_cast<unsigned char>(c.r * Clamp01(k.r));
        c.g = static_cast<unsigned char>(c.g * Clamp01(k.g));
        c.b = static_cast<unsigned char>(c.b * Clamp01(k.b));
        c.a = static_cast<unsigned char>(c.a * Clamp01(k.a));
    };
    // Corners 0, 1, 5 are the top edge of each character's quad; 2, 3, 4 the bottom.
    static constexpr bool kTop[6] = {true, true, false, false, false, true};
    // An incomplete last group of vertices is left untouched.
    for (size_t i = 0; i + 6 <= vertices.size(); i += 6)
        for (size_t k = 0; k < 6; ++k) mul(vertices[i + k].color, kTop[k] ? top : bottom);
}

void VertexGradient::Deserialize(PropReader& p) {
    p.Read("top", top);
    p.Read("bottom", bottom);
}

}  // namespace engine
