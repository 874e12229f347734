#pragma once
// Where a physics step spends its time: seconds and work items per phase, summed over steps.
// One steady-clock read after each phase that had work (none per body), so keeping it costs
// next to nothing; a phase without work adds its moment to the next one that had.
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// The phases of one step, in the order they run.
enum class PhysicsPhase : uint8_t {
    SyncIn,         // bodies placed where code moved their nodes; items: bodies placed
    Build,          // waiting bodies, fixtures, composites and joints built; items: components built
    Solve,          // Box2D's step with frozen axes held; items: bodies in the world
    SyncOut,        // awake bodies written back, moved places noted, lost bodies dropped; items: written back
    Joints,         // fixed joints past their limits broken; items: joints checked
    Triggers,       // trigger areas looked at; items: areas with a shape
    Collisions,     // collision enters delivered; items: contact events
    TriggerEvents,  // trigger enters, stays, exits and whole-body lists delivered; items: events and lists
    Count,
};

inline constexpr size_t kPhysicsPhases = static_cast<size_t>(PhysicsPhase::Count);

// The phase's name as the run report and the benchmarks print it.
constexpr const char* PhaseName(PhysicsPhase p) {
    constexpr const char* kNames[] = {"syncIn", "build",    "solve",      "syncOut",
                                      "joints", "triggers", "collisions", "triggerEvents"};
    return kNames[static_cast<size_t>(p)];
}

struct PhysicsProfile {
    struct Phase {
        double seconds = 0;
        uint64_t items = 0;
    };
    uint64_t steps = 0;
    std::array<Phase, kPhysicsPhases> phases{};
    uint64_t areaQueries = 0;   // broadphase queries the trigger areas made
    uint64_t settledAreas = 0;  // areas answered from what moved instead of a query

    Phase& operator[](PhysicsPhase p) { return phases[static_cast<size_t>(p)]; }
    const Phase& operator[](PhysicsPhase p) const { return phases[static_cast<size_t>(p)]; }
    double seconds() const {
        double s = 0;
        for (const Phase& p : phases) s += p.seconds;
        return s;
    }
};

}  // namespace engine
