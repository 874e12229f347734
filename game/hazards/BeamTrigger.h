#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Collider2D;
class LineRenderer;
}  // namespace engine

namespace game {

class CubeController;

// One beam of the sun or of a star: a ray towards the tower that burns the first block it meets.
class BeamTrigger : public engine::Component {
    ENGINE_COMPONENT(BeamTrigger)
public:
    engine::LineRenderer* line = nullptr;  // point 0 the beam's start, point 1 the last block hit
    engine::Vec3 dir;
    float damage = 0;

    static constexpr float kLength = 60;
    // Damage factor for a block r units from the beam's start: 8, 4, 2 or 1.
    static float Factor(float r);

    void SetPosition(engine::Vec3 d);

    // When it is created.
    void Awake() override;
    // Every frame unless the play field is paused.
    void Update() override;
    void Deserialize(engine::PropReader& r) override;

private:
    engine::RaycastMemo _ray;
    engine::Ref<engine::Collider2D> _hitBlockOf;  // the collider _hitBlock was found for
    engine::Ref<CubeController> _hitBlock;
};

}  // namespace game
