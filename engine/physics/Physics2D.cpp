/*
 * Registers the physics components and forwards queries to the world that CurrentWorld() gives at
 * the time of the call. No world is kept here, so it is looked up on each call. Without one,
 * queries return an empty result and a gravity change is dropped.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry& reg) {
    reg.Register<Rigidbody2D>();
    reg.Register<BoxCollider2D>();
    reg.Register<CircleCollider2D>();
    reg.Register<PolygonCollider2D>();
    reg.Register<CompositeCollider2D>();
    reg.Register<FixedJoint2D>();
}

namespace Physics2D {

RaycastHit2D Raycast(Vec2 origin, Vec2 dir, float distance, uint32_t layerMask, const Collider2D* likely) {
    auto* w = physics_detail::CurrentWorld();
    return w ? w->Raycast(origin, dir, distance, layerMask, likely) : RaycastHit2D{};
}

// Without a world the memo is left untouched.
RaycastHit2D Raycast(Vec2 origin, Vec2 dir, float distance, uint32_t layerMask, RaycastMemo& memo) {
    auto* w = physics_detail::CurrentWorld();
    return w ? w->Raycast(origin, dir, distance, layerMask, memo) : RaycastHit2D{};
}

// An empty list can mean that nothing was hit or that there is no world.
std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask) {
    auto* w = physics_detail::CurrentWorld();
    return w ? w->OverlapPointAll(point, layerMask) : std::vector<Collider2D*>{};
}

std::vector<Collider2D*> OverlapBoxAll(Vec2 centre, Vec2 size, float angle, uint32_t layerMask) {
    auto* w = physics_detail::CurrentWorld();
    return w ? w->OverlapBoxAll(centre, size, angle, layerMask) : std::vector<Collider2D*>{};
}

Vec2 gravity() {
    auto* w = physics_detail::CurrentWorld();
    return w ? w->gravity() : Vec2{0, -9.81f};
}

// Without a world the value is not stored for a later one, and gravity() keeps answering (0,
// -9.81).
void SetGravity(Vec2 g) {
    if (auto* w = physics_detail::CurrentWorld()) w->SetGravity(g);
}

}  // namespace Physics2D

}  // namespace engine
