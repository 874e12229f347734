#pragma once
// Small value types shared by the 2D physics components and queries.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider2D;

// Layer 0 only: what ray casts hit unless told otherwise.
inline constexpr uint32_t kDefaultLayerMask = 1u;

// Surface of a collider. Box2D mixes two surfaces as sqrt(f1 * f2) friction and max bounciness.
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0;
    bool operator==(const PhysicsMaterial2D&) const = default;
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// Bit values are stored in save files: keep them.
enum class RigidbodyConstraints2D : int {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class ForceMode2D {
    Force,    // continuous: acts during the coming physics step only
    Impulse,  // instant change of momentum
};

// Result of a ray cast; collider is null when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;  // from the origin, world units
    float fraction = 0;  // of the cast distance
    explicit operator bool() const { return collider != nullptr; }
};

// What a ray asked again and again (a beam that stands still) found last time. While nothing
// that could touch it has moved, appeared or gone, the same ray gets the same answer without a
// search; otherwise it looks first at what it hit before. Starts empty; any ray may use it.
struct RaycastMemo {
    Vec2 origin, dir;
    float distance = 0;
    uint32_t layerMask = 0;
    RaycastHit2D hit;
    Ref<Collider2D> collider;  // hit.collider, for telling it is still there
    uint64_t world = 0;        // 0: nothing remembered
    uint64_t step = 0;
    uint64_t epoch = 0;
};

}  // namespace engine
