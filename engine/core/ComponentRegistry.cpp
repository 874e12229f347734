/*
 * Calls each module's registration function in turn; a name registered twice keeps the later
 * entry. A new module needs both a declaration and a call here.
 */
#include "engine/core/ComponentRegistry.h"

namespace engine {

// Each module registers its own components.
void RegisterPhysicsComponents(ComponentRegistry& reg);
void RegisterRenderComponents(ComponentRegistry& reg);
void RegisterUiComponents(ComponentRegistry& reg);
void RegisterAudioComponents(ComponentRegistry& reg);
void RegisterInputComponents(ComponentRegistry& reg);

void RegisterEngineComponents(ComponentRegistry& reg) {
    RegisterPhysicsComponents(reg);
    RegisterRenderComponents(reg);
    RegisterUiComponents(reg);
    RegisterAudioComponents(reg);
    RegisterInputComponents(reg);
}

}  // namespace engine
