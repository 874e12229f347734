#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A value between minValue and maxValue (0..1 by default) set by pressing or dragging along
// the track (the handle's parent rect, else the fill's parent, else the slider's own rect).
// The fill's anchors stretch to the value; the handle's anchors sit at it.
// onValueChanged runs when the value changes; SetValueWithoutNotify does not run it.
// Prefab properties: the Selectable ones, value, minValue, maxValue, wholeNumbers,
// direction ("LeftToRight" | "RightToLeft" | "BottomToTop" | "TopToBottom"),
// fillRect ("@path"), handleRect ("@path"),
// "onValueChanged": [{"target": "@Node", "method": "OnX"}] (sends the value as text).
class Slider : public Selectable {
    ENGINE_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    SliderEvent onValueChanged;
    Ref<Node> fillRect, handleRect;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;

    float value() const { return _value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * Clamp01(n)); }

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void Start() override { UpdateVisuals(); }
    void Deserialize(PropReader& p) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 pos);
    float _value = 0;
    std::vector<ActionBinding> _bindings;
};

}  // namespace engine
