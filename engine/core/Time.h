#pragma once
#include <cstdint>

namespace engine {

// Frame clock. During physics steps deltaTime is the fixed step.
struct TimeState {
    float deltaTime = 0;
    float frameDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    double time = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

namespace Time {
float deltaTime();
float fixedDeltaTime();
double time();
uint64_t frameCount();
}  // namespace Time

}  // namespace engine
