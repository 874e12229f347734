#pragma once
// The 2D physics world of an engine: Box2D with gravity (0, -9.81), 8 velocity and 3 position
// iterations, sleeping on. Engine::Step calls Step once per fixed 0.02 s step, after every
// FixedUpdate. One step:
//   1. bodies whose own node was moved, turned or rescaled by code (seen through
//      Node::transformVersion of the body's node only; moving a parent does not move its
//      bodies) are placed there, a changed world scale rebuilds their fixtures;
//   2. bodies, fixtures, composites and joints added or changed since are built;
//   3. Box2D steps; frozen axes are restored; awake bodies write their place back to their nodes;
//   4. fixed joints past their break force or torque break;
//   5. collision enters, then trigger exits / enters / stays are delivered to components.
// OnCollisionEnter2D goes to the components of each side's rigidbody node (and of the collider's
// own node when that differs), once when two colliders start touching however many fixtures
// touch; Collision2D.other is the other collider's rigidbody node (its own node without one),
// normal points from the other collider towards the receiver. Switching a body's type (freezing)
// or rebuilding its fixtures (rescaling) is not a new touch for colliders that stay in contact.
// Box2D's callbacks only record; bodies are made and destroyed outside Box2D's step.
// Each step's phases are timed into profile() (see PhysicsProfile.h).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsChecks.h"
#include "engine/physics/PhysicsProfile.h"
#include "engine/physics/PhysicsTypes.h"

class b2World;

namespace engine {

class Engine;
class Rigidbody2D;

namespace physics_detail {
class World;
}

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& e);
    ~PhysicsWorld();
    // One fixed step of dt seconds (see above).
    void Step(float dt);
    // Builds the bodies, fixtures and joints that wait for the next step now.
    void Flush();

    Vec2 gravity() const;
    void SetGravity(Vec2 g);

    // Counts for tests and the run report.
    size_t bodyCount() const;
    size_t fixtureCount() const;
    size_t triggerCount() const;
    // Ray casts a RaycastMemo answered without a search.
    size_t raysRemembered() const;

    // Bodies that watch their moves (Rigidbody2D::SetWatchMoves) placed by code or awake after
    // one of this frame's steps (Box2D moved them, or may still): code that only cares about
    // what moved looks here instead of at every body.
    const std::vector<Ref<Rigidbody2D>>& movedBodies() const;

    // Seconds and work per phase, summed over the steps since the world began or the last reset.
    const PhysicsProfile& profile() const;
    void ResetProfile();

#if STRATOSTACK_PHYSICS_CHECKS
    // Debug and sanitizer builds: the world's caches (moved places, settled areas, ray memos)
    // checked against fresh queries; call right after a step. Returns what disagrees.
    std::vector<std::string> Validate();
#endif

    // The Box2D world itself, for benchmarks and tools (do not keep its bodies).
    b2World* nativeWorld();
    physics_detail::World& impl() { return *_impl; }

private:
    std::unique_ptr<physics_detail::World> _impl;
    Engine& _engine;
};

}  // namespace engine
