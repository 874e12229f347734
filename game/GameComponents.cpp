#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& reg) { (void)reg; }

}  // namespace game
