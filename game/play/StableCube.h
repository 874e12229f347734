#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class StableCube;

// A stable platform sliding in from the side until it reaches the centre line or touches a block.
class StableCube : public engine::Component {
    ENGINE_COMPONENT(StableCube)
public:
    engine::Vec3 dir;
    float horizontalMove = 3;
    float oldX = 0;
    bool isStatic = false;
    void Awake() override;
    void Update() override;
    void Deserialize(engine::PropReader& r) override;
};

// The platform's trigger child: a block staying in it stops the platform for good.
class StableCollider : public engine::Component {
    ENGINE_COMPONENT(StableCollider)
public:
    StableCube* stable = nullptr;
    void OnTriggerStay2D(engine::Collider2D* other) override;
};

}  // namespace game
