/*
 * Passes the joint component's lifecycle on to the physics world, which is asked to enable,
 * disable or forget it. The world is looked up on enable and then kept; while there is none, these
 * calls do nothing. Changing the connected body of a registered joint is a disable followed by an
 * enable.
 */
#include "engine/physics/FixedJoint2D.h"

#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using namespace physics_detail;

FixedJoint2D::~FixedJoint2D() {
    if (_world) _world->Forget(this);
}

void FixedJoint2D::OnEnable() {
    if (!_world) _world = CurrentWorld();
    if (_world) _world->Enable(this);
}

void FixedJoint2D::OnDisable() {
    if (_world) _world->Disable(this);
}

void FixedJoint2D::OnDestroy() {
    if (_world) _world->Forget(this);
}

void FixedJoint2D::SetConnectedBody(Rigidbody2D* rb) {
    if (rb == _connected.get()) return;
    _connected = rb;
    // Re-weld to the new body at the next step.
    if (_world && _allIndex >= 0) {
        _world->Disable(this);
        if (isActiveAndEnabled()) _world->Enable(this);
    }
}

Rigidbody2D* FixedJoint2D::attachedRigidbody() const {
    if (!node()) return nullptr;
    // Searches this node only, not its ancestors, and passes over disabled or destroyed bodies.
    for (auto& c : node()->components())
        if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()))
            if (rb->enabled() && !rb->isDestroyed()) return rb;
    return nullptr;
}

void FixedJoint2D::Deserialize(PropReader& r) {
    r.Read("connectedBody", _connected);
    r.Read("breakForce", _breakForce);
    r.Read("breakTorque", _breakTorque);
    // The negated comparison also refuses NaN, while infinity, the default, passes.
    if (!(_breakForce >= 0) || !(_breakTorque >= 0)) r.Fail("breakForce and breakTorque must be 0 or more");
}

}  // namespace engine
