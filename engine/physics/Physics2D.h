#pragma once
// Physics queries against the current engine's world, and the registration of the physics
// components. Queries see bodies where the last physics step left them (plus colliders added
// since) and never return trigger colliders. A layer mask tests 1 << node->layer of the
// collider's node.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class ComponentRegistry;
class Collider2D;

// Registers Rigidbody2D, BoxCollider2D, CircleCollider2D, PolygonCollider2D,
// CompositeCollider2D and FixedJoint2D.
void RegisterPhysicsComponents(ComponentRegistry& reg);

namespace Physics2D {

// Closest solid collider along the ray (dir need not be unit length); a ray that starts
// inside a shape does not hit that shape. `likely`, a collider the ray probably hits first
// (what a ray that moves little hit last time), gives the same answer sooner.
RaycastHit2D Raycast(Vec2 origin, Vec2 dir, float distance = std::numeric_limits<float>::infinity(),
                     uint32_t layerMask = kDefaultLayerMask, const Collider2D* likely = nullptr);
// The same, for a ray that is cast every frame: `memo` keeps what it found (see RaycastMemo).
RaycastHit2D Raycast(Vec2 origin, Vec2 dir, float distance, uint32_t layerMask, RaycastMemo& memo);
// Solid colliders containing the point.
std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask = kDefaultLayerMask);
// Solid colliders overlapping a box of size around centre, turned by angle degrees.
std::vector<Collider2D*> OverlapBoxAll(Vec2 centre, Vec2 size, float angle = 0, uint32_t layerMask = kDefaultLayerMask);

Vec2 gravity();
void SetGravity(Vec2 g);

}  // namespace Physics2D

}  // namespace engine
