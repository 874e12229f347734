/*
 * Keeps a graphic's tint in step with a control's state. Pointer callbacks and OnDisable change
 * the pressed flag and apply the tint at once, while LateUpdate reapplies it for fields written
 * directly.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Node.h"
#include "engine/core/PropReader.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = node()->GetComponent<Graphic>();
    UpdateTint();
}

void Selectable::UpdateTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (transition == Transition::None) {
        g->SetTint(Color::White());
        return;
    }
    // Disabled wins over pressed, so a control switched off in mid-press shows disabledColor.
    g->SetTint(!interactable ? disabledColor : _pressed ? pressedColor : normalColor);
}

void Selectable::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    _pressed = true;
    UpdateTint();
}

// Not gated by IsInteractable: a control that stopped being interactable during the press must
// still drop its pressed state.
void Selectable::OnPointerUp(const PointerEvent&) {
    _pressed = false;
    UpdateTint();
}

void Selectable::OnDisable() {
    _pressed = false;
    UpdateTint();
}

void Selectable::LateUpdate() {
    // interactable is a plain field; pick up changes once a frame.
    UpdateTint();
}

void Selectable::Deserialize(PropReader& p) {
    p.Read("interactable", interactable);
    std::string t;
    if (p.Read("transition", t)) {
        if (t == "ColorTint")
            transition = Transition::ColorTint;
        else if (t == "None")
            transition = Transition::None;
        else
            p.Fail("transition must be ColorTint or None");
    }
    p.Read("normalColor", normalColor);
    p.Read("pressedColor", pressedColor);
    p.Read("disabledColor", disabledColor);
    p.Read("targetGraphic", targetGraphic);
}

}  // namespace engine
