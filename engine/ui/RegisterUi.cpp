#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& reg) { (void)reg; }

}  // namespace engine
