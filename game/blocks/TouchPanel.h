#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class CubeController;

// What a press is doing, decided by its first displacement and kept until the finger lifts.
enum class Gesture { None, Move, Turn, FastDrop };

// Full-screen input panel of the play scene: drag moves the block, swipe up turns it,
// swipe down drops it fast until the finger lifts; keys do the same.
class TouchPanel : public engine::Component {
    ENGINE_COMPONENT(TouchPanel)
public:
    static TouchPanel* Instance;
    // The "1" key doubles the block size: a developer shortcut, on only with --dev-keys.
    static inline bool devKeys = false;
    float powerPer0 = 1, powerPer1 = 2, powerPer2 = 3;
    float dis0 = 10, disX1 = 45, disX2 = 90;
    engine::Ref<CubeController> cube;
    float _time = 0;
    Gesture actionType = Gesture::None;
    engine::Ref<engine::Node> circle;
    engine::Vec2 _oldPos;
    bool _isKeep = false;

    void SetAction(Gesture action);
    // The keyboard commands; none while a text field has the keys.
    void Test();
    // The gesture of a displacement.
    static Gesture DecideGesture(engine::Vec2 v);

    ~TouchPanel() override;
    void Awake() override;
    void Update() override;
    bool TakesPointer() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
};

// The fast-drop button: the block falls three times as fast while it is held.
class ButtonDown : public engine::Component {
    ENGINE_COMPONENT(ButtonDown)
public:
    bool TakesPointer() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
};

}  // namespace game
