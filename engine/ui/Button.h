#pragma once
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A push button. onPressStart / onPressEnd run when a press on it starts and ends, onClick
// when the press is released over it (only while interactable). Replace the click wholesale
// with `onClick = ButtonEvent();` (drops the layout's bindings too); RemoveAllListeners keeps
// the layout's bindings. Derived buttons hook OnPress / OnRelease (after the button's own
// handling), e.g. to play a sound.
// Prefab properties: the Selectable ones, plus
//   "onClick": [{"target": "@Path/To/Node", "method": "OnStart", "arg": "optional text"}]
// which at click time sends `method` to the target node's components (Component::OnMessage).
class Button : public Selectable {
    ENGINE_COMPONENT(Button)
public:
    ButtonEvent onClick;
    ButtonEvent onPressStart;
    ButtonEvent onPressEnd;

    // Runs the click as if released over the button (respects interactable).
    void Click();

    virtual void OnPress(const PointerEvent& e) { (void)e; }
    virtual void OnRelease(const PointerEvent& e) { (void)e; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    void Deserialize(PropReader& p) override;

private:
    std::vector<ActionBinding> _bindings;
    bool _pressAccepted = false;
};

}  // namespace engine
