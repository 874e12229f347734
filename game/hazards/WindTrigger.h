#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

// The wind field: pushes every body in its area and shows one of its wind effects.
class WindTrigger : public engine::Component {
    ENGINE_COMPONENT(WindTrigger)
public:
    float force = 5;
    engine::Vec3 dir{-1, 0, 0};
    int index = 0;  // 1-based wind effect to show
    std::vector<engine::Ref<engine::Node>> winds;

    // Stores the direction and shows the effect of `index`, turned to blow that way.
    void Init(engine::Vec3 d);

    // After every physics step, with the bodies in the area.
    void OnTriggerBodies2D(engine::Collider2D* area, const std::vector<engine::Rigidbody2D*>& bodies) override;
    // Every frame, also while the play field is paused.
    void Update() override;
    void Deserialize(engine::PropReader& r) override;
};

}  // namespace game
