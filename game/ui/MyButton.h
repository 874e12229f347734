#pragma once
#include <functional>

#include "engine/ui/Button.h"

namespace game {

// A button with press and release sounds and a grey disabled look under which it still clicks.
class MyButton : public engine::Button {
    ENGINE_COMPONENT(MyButton)
public:
    bool _isAble = true;
    // Switches the look and replaces every click listener with `callback`; nothing at all
    // happens when the look is already `f`.
    void SetEnable(bool f, std::function<void()> callback);
    void OnPress(const engine::PointerEvent& e) override;
    void OnRelease(const engine::PointerEvent& e) override;
};

// A popup button: a water-drop sound when pressed.
class MyButtonPop : public engine::Button {
    ENGINE_COMPONENT(MyButtonPop)
public:
    void OnPress(const engine::PointerEvent& e) override;
};

}  // namespace game
