#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Label;
class Animator;
}  // namespace engine

namespace game {

// One floating message: hidden for `start` seconds, then shown for one second.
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
};

}  // namespace game
