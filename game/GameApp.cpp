#include "game/GameApp.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "game/GameComponents.h"

namespace game {

void Init(engine::Engine& e, const AppConfig& cfg) {
    (void)cfg;
    RegisterGameComponents(e.registry());
}

int CheckDataCommand() { return 0; }

void AddToReport(void* report) { (void)report; }

void Shutdown() {}

}  // namespace game
