#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {
class Label;
class Animator;
}  // namespace engine

namespace game {

// One floating message: hidden for `start` seconds, then shown for one second. While a popup
// is open the tip rises in a band free of the popup's controls, nearest its own place; it
// waits, hidden, while there is no such band.
class TipView : public engine::Component {
    ENGINE_COMPONENT(TipView)
public:
    engine::Ref<engine::Label> text;
    engine::Animator* _animator = nullptr;
    float _timer = 0;
    float _startTime = 0;
    void Init(const std::string& msg, float start);
    void Update() override;
    void Deserialize(engine::PropReader& r) override;

    // Screen rect the tip sweeps over its whole rise from where it is placed now.
    engine::ScreenRect SweepRect() const;

private:
    // Puts the tip where its rise covers no control of an open popup; false when nowhere is free.
    bool Place();
    float SweepAt(float anchoredY, engine::ScreenRect& out) const;
    bool _placed = false;
    bool _waiting = false;
    float _homeY = 0;                  // the layout's height of the tip
    float _riseMin = 0, _riseMax = 0;  // what the animation adds to the height
};

}  // namespace game
