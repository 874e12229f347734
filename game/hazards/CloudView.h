#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

// A drifting cloud: crosses to the far side of the view and goes away there.
class CloudView : public engine::Component {
    ENGINE_COMPONENT(CloudView)
public:
    float time = 0;  // crossing time factor, 10-19 s
    engine::Vec3 targetPos;

    // When it first becomes active.
    void Start() override;
    // Every frame unless the play field is paused.
    void Update() override;
};

// A cloud's area: blocks inside it ice twice as fast.
class CloudTrigger : public engine::Component {
    ENGINE_COMPONENT(CloudTrigger)
public:
    // When a collider enters / leaves the cloud's area.
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

}  // namespace game
