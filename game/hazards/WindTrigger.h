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
// It blows as a breeze does: every body, small or large, gets the same sideways acceleration,
// which fades as the body nears the wind's own speed, so a falling block drifts steadily
// rather than being flung off the screen.
class WindTrigger : public engine::Component {
    ENGINE_COMPONENT(WindTrigger)
public:
    // The authored strengths were set against four cells at scale 2 (a run's starting size):
    // such a block is pushed from rest as it always was, and so is every other block now.
    static constexpr float kReferenceMass = 4 * 1.28f * 1.28f;
    // The wind's speed is what its push gives a body at rest in this time.
    static constexpr float kTopSpeedTime = 0.5f;

    float force = 5;
    engine::Vec3 dir{-1, 0, 0};
    int index = 0;  // 1-based wind effect to show
    std::vector<engine::Ref<engine::Node>> winds;

    // Stores the direction and shows the effect of `index`, turned to blow that way.
    void Init(engine::Vec3 d);
    // Sideways acceleration of a body at rest, and the speed past which the wind stops pushing.
    float Acceleration() const { return force / kReferenceMass; }
    float TopSpeed() const { return Acceleration() * kTopSpeedTime; }

    // After every physics step, with the bodies in the area.
    void OnTriggerBodies2D(engine::Collider2D* area, const std::vector<engine::Rigidbody2D*>& bodies) override;
    // Every frame, also while the play field is paused.
    void Update() override;
    void Deserialize(engine::PropReader& r) override;
};

}  // namespace game
