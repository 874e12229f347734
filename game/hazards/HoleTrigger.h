#pragma once
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class HoleDis;

// A black hole: pulls the bodies in its range, shrinks those that come close and swallows them.
class HoleTrigger : public engine::Component {
    ENGINE_COMPONENT(HoleTrigger)
public:
    float gravity = 10;
    float radius = 10;
    float strength = 1;

    // Pull factor (times the body's mass) at distance m: 8, 4, 2 or 1.
    static float PullFactor(float m);

    // When it is created.
    void Awake() override;
    // Every physics step, before the world steps.
    void FixedUpdate() override;
    // After every physics step, with the bodies in the hole's range.
    void OnTriggerBodies2D(engine::Collider2D* area, const std::vector<engine::Rigidbody2D*>& bodies) override;
    void Deserialize(engine::PropReader& r) override;

private:
    // One body: pulled, shrunk as it comes close, swallowed at the centre.
    void Pull(engine::Rigidbody2D* body);
    engine::Vec3 _at;                                          // where the hole is during this step
    float _deleteY = -std::numeric_limits<float>::infinity();  // and the delete line
    bool _gone = false;
};

// Put on a body the first time it comes within 10 of a black hole: where it was and how big.
class HoleDis : public engine::Component {
    ENGINE_COMPONENT(HoleDis)
public:
    float dis = 0;
    engine::Vec3 scale;
};

}  // namespace game
