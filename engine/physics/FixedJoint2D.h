#pragma once
// FixedJoint2D welds its node's Rigidbody2D to connectedBody (or to its place in the world when
// there is none). After every physics step the joint's reaction force and torque are compared
// with breakForce and breakTorque (infinite by default); past either the joint breaks: the
// Box2D joint goes, a debug line is logged and the component removes itself. The joint also
// goes when either body does. The welded bodies do not collide with each other.
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsInternal.h"

class b2Joint;

namespace engine {

class Rigidbody2D;

class FixedJoint2D : public Component {
    ENGINE_COMPONENT(FixedJoint2D)
public:
    ~FixedJoint2D() override;

    Rigidbody2D* connectedBody() const { return _connected.get(); }
    void SetConnectedBody(Rigidbody2D* rb);
    float breakForce() const { return _breakForce; }
    void SetBreakForce(float f) { _breakForce = f; }
    float breakTorque() const { return _breakTorque; }
    void SetBreakTorque(float t) { _breakTorque = t; }

    // The body on this node that the joint holds.
    Rigidbody2D* attachedRigidbody() const;
    // Whether the Box2D joint exists now (made at the next physics step).
    bool isJoined() const { return _joint != nullptr; }
    bool isBroken() const { return _broken; }
    // Reaction of the last physics step.
    float reactionForce() const { return _lastForce; }
    float reactionTorque() const { return _lastTorque; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // "connectedBody": "@path" (a node with a Rigidbody2D), "breakForce", "breakTorque".
    void Deserialize(PropReader& r) override;

private:
    friend class physics_detail::World;
    physics_detail::World* _world = nullptr;
    b2Joint* _joint = nullptr;
    Ref<Rigidbody2D> _connected;
    float _breakForce = std::numeric_limits<float>::infinity();
    float _breakTorque = std::numeric_limits<float>::infinity();
    float _lastForce = 0, _lastTorque = 0;
    bool _broken = false;
    int _queueIndex = -1;  // slot in the world's dirty list
    int _liveIndex = -1;   // slot in the world's breakable joints
    int _allIndex = -1;
};

}  // namespace engine
