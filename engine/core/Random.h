#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The game's one seedable random source.
class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed) { _rng.seed(seed); }
    // Uniform float in [a, b], both bounds possible.
    float Float(float a, float b);
    // Uniform whole number in [a, b], both included.
    int Int(int a, int b);
    // Uniform float in [0, 1], both included.
    float Value() { return Float(0.0f, 1.0f); }
    // Where the sequence stands (the next draw, without taking it): runs that should be equal
    // compare this.
    uint64_t Fingerprint() const {
        std::mt19937_64 copy = _rng;
        return copy();
    }

private:
    std::mt19937_64 _rng;
};

namespace Random {
float Float(float a, float b);
int Int(int a, int b);
float Value();
}  // namespace Random

}  // namespace engine
