#pragma once
#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace engine {

class Renderer;

// How canvas units map to output pixels. Prefab properties: uiScaleMode
// ("ScaleWithScreenSize" | "ConstantPixelSize"), referenceResolution ([w, h]),
// matchWidthOrHeight (0 = match the width, 1 = the height, between: blended in log space),
// scaleFactor (ConstantPixelSize only).
class CanvasScaler : public Component {
    ENGINE_COMPONENT(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;

    // Pixels per canvas unit for an output of `screen` pixels.
    float ScaleFactorFor(Vec2 screen) const;
    void Deserialize(PropReader& p) override;
};

// A screen-space UI layer covering the whole output. It draws its subtree in hierarchy order
// (a later child over an earlier one), above the world; canvases stack by sortingOrder.
// A canvas nested in another draws on its own. Prefab properties: sortingOrder.
class Canvas : public Component, public OverlayDrawable {
    ENGINE_COMPONENT(Canvas)
public:
    int sortingOrder = 0;

    // From the CanvasScaler on the same node; 1 without one.
    float scaleFactor() const;
    // Registration order, for canvases of the same sortingOrder (later is on top).
    uint64_t order() const { return _seq; }

    int overlayOrder() const override { return sortingOrder; }
    void DrawOverlay(Renderer& r) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Deserialize(PropReader& p) override;
    ~Canvas() override;

private:
    void Attach();
    void Detach();
    Renderer* _renderer = nullptr;
    bool _attached = false;
    uint64_t _seq = 0;
};

}  // namespace engine
