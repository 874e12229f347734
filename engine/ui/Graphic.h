#pragma once
#include "engine/core/Component.h"
#include "engine/render/ColorTarget.h"
#include "engine/ui/UiLayout.h"

namespace engine {

// Anything a canvas draws while it walks its subtree in hierarchy order.
class UiDrawable {
public:
    virtual ~UiDrawable() = default;
    // Before the node's children.
    virtual void DrawUi(Renderer& r, const UiFrame& f) = 0;
    // After the node's children (carets, overlays).
    virtual void DrawUiAfterChildren(Renderer& r, const UiFrame& f) {
        (void)r;
        (void)f;
    }
};

// Base of the visible UI elements. `color` is the element's own colour (what animations and
// game code set); the tint is the selectable state's multiplier (pressed, disabled) on top.
// Prefab properties: color ([r, g, b, a] 0..1 or "#rrggbb[aa]"), raycastTarget (bool).
class Graphic : public Component, public UiDrawable, public ColorTarget {
public:
    Color color = Color::White();
    // Whether the element catches pointer presses (and hides what is below it).
    bool raycastTarget = true;

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
    const Color& tint() const { return _tint; }
    void SetTint(const Color& c) { _tint = c; }
    // color x tint, what is drawn.
    Color drawColor() const { return {color.r * _tint.r, color.g * _tint.g, color.b * _tint.b, color.a * _tint.a}; }

    void Deserialize(PropReader& p) override;

private:
    Color _tint = Color::White();
};

}  // namespace engine
