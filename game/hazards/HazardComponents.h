#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
// Registers the hazards' component types (the scene and the hazard prefabs name them).
void RegisterHazardComponents(engine::ComponentRegistry& reg);
}  // namespace game
