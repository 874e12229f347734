#pragma once
// Rigidbody2D puts its node under the physics: a Box2D body moved by gravity, forces and
// contacts, whose place is written back to the node after every physics step. Its mass comes
// from the colliders on its node and below (density 1). Constraints:
//   FreezeRotation    Box2D fixed rotation;
//   FreezePositionX/Y that coordinate is put back and its velocity zeroed after each step;
//   FreezeAll         the body becomes kinematic with zero velocity: nothing pushes it, but
//                     dynamic bodies still collide with it (and trigger areas still see it);
//                     clearing the flags gives back the chosen body type.
// The Box2D body is made at the next physics step, so components may be added in any order;
// until then the settings (velocity, forces, sleep) are kept and applied when it is made.
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsTypes.h"

class b2Body;

namespace engine {

class Rigidbody2D : public Component {
    ENGINE_COMPONENT(Rigidbody2D)
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return _bodyType; }
    void SetBodyType(RigidbodyType2D t);

    RigidbodyConstraints2D constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints2D c);
    void SetConstraints(int flags) { SetConstraints(static_cast<RigidbodyConstraints2D>(flags & 7)); }

    // A body that is not simulated keeps its place and touches nothing.
    bool simulated() const { return _simulated; }
    void SetSimulated(bool s);

    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float g);

    // World units per second.
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degPerSecond);

    // Total mass of the colliders (density 1); also for frozen (kinematic) bodies.
    float mass() const;

    // Where the body is (its node's place until the body exists); rotation in degrees.
    Vec2 position() const;
    float rotation() const;

    // Surface for every collider of this body that has none of its own.
    const std::optional<PhysicsMaterial2D>& sharedMaterial() const { return _material; }
    void SetSharedMaterial(const std::optional<PhysicsMaterial2D>& m);

    // Force: acts during the coming physics step only (call it every step for a steady push).
    // Impulse: changes the velocity at once. Ignored by kinematic, frozen and static bodies.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // Sleep keeps the body still (Box2D zeroes its velocity; the velocity is remembered and
    // given back by WakeUp). A body put to sleep by Sleep() stays asleep through forces and
    // code moves until WakeUp(); a touch from an awake body still wakes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    // Whether the world lists this body among its moved bodies (PhysicsWorld::movedBodies).
    void SetWatchMoves(bool on) { _watchMoves = on; }
    bool watchMoves() const { return _watchMoves; }
    bool IsAwake() const { return !IsSleeping(); }

    // The Box2D body, or null before the first physics step after it was enabled. Read from it;
    // forces must go through AddForce/AddTorque (the world clears forces only after those).
    b2Body* nativeBody() const { return _link.body; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // "bodyType": "Dynamic" | "Kinematic" | "Static", "constraints": int, "gravityScale",
    // "simulated", "material": {"friction", "bounciness"}.
    void Deserialize(PropReader& r) override;

private:
    friend class physics_detail::World;
    bool frozenAll() const {
        return HasFlag(_constraints, RigidbodyConstraints2D::FreezeAll) && _bodyType == RigidbodyType2D::Dynamic;
    }

    physics_detail::World* _world = nullptr;
    physics_detail::BodyLink _link;
    RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
    RigidbodyConstraints2D _constraints = RigidbodyConstraints2D::None;
    float _gravityScale = 1;
    bool _simulated = true;
    std::optional<PhysicsMaterial2D> _material;

    // Kept while there is no body.
    Vec2 _velocity;
    float _angularVelocity = 0;  // degrees per second
    bool _startAsleep = false;

    // Accumulated for a body that does not exist yet.
    Vec2 _pendingForce, _pendingImpulse;
    float _pendingTorque = 0, _pendingAngularImpulse = 0;
    bool _hasPending = false;

    // Sleep() called: velocity to give back on WakeUp().
    bool _sleptByCall = false;
    bool _watchMoves = false;
    Vec2 _sleepVelocity;
    float _sleepAngular = 0;

    Vec2 _preStep;        // frozen axes: the place before the step
    int _axisIndex = -1;  // slot in World::_axisFrozen
    int _allIndex = -1;
    int _queueIndex = -1;  // slot in the world's dirty list
};

}  // namespace engine
