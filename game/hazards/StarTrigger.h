#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// A star beside the tower: fires a fan of beams and keeps facing the view's centre.
class StarTrigger : public engine::Component {
    ENGINE_COMPONENT(StarTrigger)
public:
    engine::Ref<engine::Node> ray;  // the ray picture

    // Makes the 21 beams with strength p and the ray picture.
    void Init(float p);

    // Every frame unless the play field is paused.
    void Update() override;

private:
    bool _gone = false;
};

}  // namespace game
