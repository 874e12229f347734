/*
 * Maps a pointer position or a set value to a number in the range and shows it by moving anchors.
 * A press or drag becomes a fraction of the track in SetFromPointer, then a value in
 * SetNormalizedValue, and ends in Set, which limits it, updates the visuals and notifies. Loading
 * writes the value directly, so no listener runs, and Start places the fill and handle.
 */
#include "engine/ui/Slider.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace engine {

// Also works when minValue is above maxValue: with 10 and 0, a value of 4 gives (4 - 10) / (0 -
// 10) = 0.6. An empty range gives 0 instead of dividing by zero.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return Clamp01((_value - minValue) / (maxValue - minValue));
}

void Slider::Set(float v, bool notify) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // The visuals are refreshed even for an equal value, since the range or direction may have
    // changed since the last call.
    if (v == _value) {
        UpdateVisuals();
        return;
    }
    _value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(_value);
}

// Only the anchors along the slide axis are written. At n = 0.3 the fill spans 0..0.3 with the
// handle at 0.3; reversed, the fill spans 0.7..1 with the handle at 0.7.
void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    auto set = [](Vec2& v, int a, float x) { (a == 0 ? v.x : v.y) = x; };
    if (Node* f = fillRect.get())
        if (auto* rt = f->GetComponent<RectTransform>()) {
            set(rt->anchorMin, axis, reverse ? 1 - n : 0);
            set(rt->anchorMax, axis, reverse ? 1 : n);
        }
    if (Node* h = handleRect.get())
        if (auto* rt = h->GetComponent<RectTransform>()) {
            float at = reverse ? 1 - n : n;
            set(rt->anchorMin, axis, at);
            set(rt->anchorMax, axis, at);
        }
}

void Slider::SetFromPointer(Vec2 pos) {
    Node* track = node();
    if (handleRect && handleRect->parent())
        track = handleRect->parent();
    else if (fillRect && fillRect->parent())
        track = fillRect->parent();
    ScreenRect r;
    if (!GetUiScreenRect(track, r)) return;
    // Screen y grows downward, so BottomToTop is the vertical case that subtracts from 1. For
    // LeftToRight, a track at x = 100 with width 200 and a pointer at 150 give 0.25. Positions off
    // the track are clamped by SetNormalizedValue.
    float n = 0;
    switch (direction) {
        case Direction::LeftToRight:
            n = r.w > 0 ? (pos.x - r.x) / r.w : 0;
            break;
        case Direction::RightToLeft:
            n = r.w > 0 ? 1 - (pos.x - r.x) / r.w : 0;
            break;
        case Direction::BottomToTop:
            n = r.h > 0 ? 1 - (pos.y - r.y) / r.h : 0;
            break;
        case Direction::TopToBottom:
            n = r.h > 0 ? (pos.y - r.y) / r.h : 0;
            break;
    }
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::Deserialize(PropReader& p) {
    Selectable::Deserialize(p);
    p.Read("minValue", minValue);
    p.Read("maxValue", maxValue);
    p.Read("wholeNumbers", wholeNumbers);
    std::string d;
    if (p.Read("direction", d)) {
        if (d == "LeftToRight")
            direction = Direction::LeftToRight;
        else if (d == "RightToLeft")
            direction = Direction::RightToLeft;
        else if (d == "BottomToTop")
            direction = Direction::BottomToTop;
        else if (d == "TopToBottom")
            direction = Direction::TopToBottom;
        else
            p.Fail("direction must be LeftToRight, RightToLeft, BottomToTop or TopToBottom");
    }
    // The range has to be read before this point, as it supplies both the default and the limits.
    float v = minValue;
    p.Read("value", v);
    _value = Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    p.Read("fillRect", fillRect);
    p.Read("handleRect", handleRect);
    // Each listener keeps an index and looks its binding up when the event runs, so _bindings must
    // keep its order and size afterwards.
    if (ReadActionBindings(p, "onValueChanged", _bindings))
        for (size_t i = 0; i < _bindings.size(); ++i)
            onValueChanged.AddPersistentListener(
                [this, i](float v) { SendBinding(_bindings[i], fmt::format("{}", v), "Slider onValueChanged"); });
}

}  // namespace engine
