#pragma once
#include "engine/core/Component.h"

namespace game {

// The target line: a landed block staying in it reaches the target.
class LineTrigger : public engine::Component {
    ENGINE_COMPONENT(LineTrigger)
public:
    engine::Collider2D* col2D = nullptr;
    void Awake() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
};

}  // namespace game
