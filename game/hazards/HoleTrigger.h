#pragma once
#include "engine/core/Component.h"

namespace game {

// A black hole: pulls, shrinks and swallows bodies in its trigger area.
class HoleTrigger : public engine::Component {
    ENGINE_COMPONENT(HoleTrigger)
public:
    float gravity = 10;
    float radius = 10;
    float strength = 1;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void Deserialize(engine::PropReader& r) override;
};

}  // namespace game
