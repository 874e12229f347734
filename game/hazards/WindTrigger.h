#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/hazards/HazardUtils.h"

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

    // Every physics step, before the world steps.
    void FixedUpdate() override;
    // After every physics step, for each collider in the area.
    void OnTriggerStay2D(engine::Collider2D* other) override;
    // Every frame, also while the play field is paused.
    void Update() override;
    void Deserialize(engine::PropReader& r) override;

private:
    // Bodies already pushed in this step (a body with several colliders is pushed once).
    BodyCache _bodies;
};

}  // namespace game
