#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// Rect layout of a UI node inside its parent's rect. Anchors and pivot are fractions of the
// parent rect with y up (0,0 is bottom-left); anchoredPosition (pivot relative to the anchor
// reference point) and sizeDelta (size beyond the anchors' span) are in canvas units.
// Prefab properties: anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta ([x, y] each;
// sizeDelta defaults to 100 x 100, and to 0 along an axis whose anchors are apart).
class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Fills the parent (anchors 0..1, no offsets).
    void Stretch();
    // Current rect on screen in output pixels (zero rect when not under a canvas).
    ScreenRect GetScreenRect() const;

    void Deserialize(PropReader& p) override;
};

}  // namespace engine
