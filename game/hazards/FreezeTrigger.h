#pragma once
#include "engine/core/Component.h"

namespace game {

class FreezeTrigger : public engine::Component {
    ENGINE_COMPONENT(FreezeTrigger)
};

}  // namespace game
