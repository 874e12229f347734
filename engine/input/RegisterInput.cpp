/*
 * Registers no component types; the function leaves the registry untouched.
 */
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterInputComponents(ComponentRegistry& reg) { (void)reg; }

}  // namespace engine
