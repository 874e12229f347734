#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

// Spins the node about its vertical axis at 100 degrees a second.
class Rotate : public engine::Component {
    ENGINE_COMPONENT(Rotate)
public:
    static constexpr float kSpeed = 100.0f;
    engine::Vec3 angle{0, 0, 0};
    void Start() override;
    void Update() override;
};

}  // namespace game
