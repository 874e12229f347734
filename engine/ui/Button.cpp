/*
 * Tracks a press from pointer down to pointer up through _pressAccepted, while a click checks
 * interactability afresh.
 */
#include "engine/ui/Button.h"

#include "engine/core/PropReader.h"

namespace engine {

void Button::Click() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    // Remembered so that a button disabled in mid-press still gets its release, and a refused
    // press gets none.
    _pressAccepted = IsInteractable();
    if (!_pressAccepted) return;
    onPressStart.Invoke();
    OnPress(e);
}

void Button::OnPointerUp(const PointerEvent& e) {
    Selectable::OnPointerUp(e);
    if (!_pressAccepted) return;
    _pressAccepted = false;
    onPressEnd.Invoke();
    OnRelease(e);
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::Deserialize(PropReader& p) {
    Selectable::Deserialize(p);
    // Listeners hold an index and look the binding up at click time.
    if (ReadActionBindings(p, "onClick", _bindings))
        for (size_t i = 0; i < _bindings.size(); ++i)
            onClick.AddPersistentListener([this, i] { SendBinding(_bindings[i], "", "Button onClick"); });
}

}  // namespace engine
