#pragma once
#include "engine/core/Component.h"

namespace game {

class WindTrigger : public engine::Component {
    ENGINE_COMPONENT(WindTrigger)
};

}  // namespace game
