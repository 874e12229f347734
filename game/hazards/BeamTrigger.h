#pragma once
#include "engine/core/Component.h"

namespace game {

class BeamTrigger : public engine::Component {
    ENGINE_COMPONENT(BeamTrigger)
};

}  // namespace game
