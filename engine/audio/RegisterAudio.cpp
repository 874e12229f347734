#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& reg) { (void)reg; }

}  // namespace engine
