#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {

float RandomSource::Float(float a, float b) {
    // 24 random bits over 2^24 steps so both ends are reachable.
    uint64_t bits = _rng() >> 40;
    float t = static_cast<float>(bits) / 16777215.0f;
    return a + (b - a) * t;
}

int RandomSource::Int(int a, int b) {
    if (b < a) std::swap(a, b);
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
    // Rejection keeps the draw unbiased.
    uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t r;
    do {
        r = _rng();
    } while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

namespace Random {
float Float(float a, float b) { return Engine::Current()->random().Float(a, b); }
int Int(int a, int b) { return Engine::Current()->random().Int(a, b); }
float Value() { return Engine::Current()->random().Value(); }
}  // namespace Random

}  // namespace engine
