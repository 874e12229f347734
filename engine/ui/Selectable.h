#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Base of the controls that take presses: an interactable flag and a colour tint of the
// target graphic (the Graphic on the same node unless one is named) for the normal, pressed
// and disabled states. The tint multiplies the graphic's own colour, which stays the game's.
// Prefab properties: interactable, transition ("ColorTint" | "None"), normalColor,
// pressedColor, disabledColor, targetGraphic ("@path" to a node with a Graphic).
class Selectable : public Component {
public:
    bool interactable = true;
    enum class Transition { None, ColorTint };
    Transition transition = Transition::ColorTint;
    Color normalColor = Color::White();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    bool isPressed() const { return _pressed; }

    bool TakesPointer() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Deserialize(PropReader& p) override;

protected:
    // Applies the tint of the current state now.
    void UpdateTint();
    bool _pressed = false;
};

}  // namespace engine
