#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& reg) { (void)reg; }

}  // namespace engine
