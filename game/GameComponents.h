#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
// Registers every game component type with the engine (called by the app and the tests).
void RegisterGameComponents(engine::ComponentRegistry& reg);
}  // namespace game
