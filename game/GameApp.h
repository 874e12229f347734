#pragma once
#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace game {

struct AppConfig {
    bool autoplay = false;
    bool monkey = false;          // soak runs: random input on every screen
    bool autoplayAssist = false;  // the bot's block budget never runs out (tests and tuning)
    int autoplayRuns = 1;         // runs the autoplay plays before it stays on the result; 0: endless
    std::string startScene;       // the first scene; starting straight in "Main" starts a fresh run
    bool devKeys = false;         // developer shortcuts on the keyboard (the "1" size key)
};

// Game-wide set-up once the engine exists: registers the game's components.
void Init(engine::Engine& e, const AppConfig& cfg);
// --check-data: loads the shipped data, prints every problem; returns the exit status.
int CheckDataCommand();
// Adds the game's state to the run report; `report` is an nlohmann::ordered_json object.
void AddToReport(void* report);
// A hash of what a run has come to (the scene's nodes with their places, the random source):
// two runs with the same seed and frame time must agree on it frame by frame.
uint64_t StateHash(engine::Engine& e);
void Shutdown();

}  // namespace game
