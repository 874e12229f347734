// Joints and guards: what keeps a bad number from spreading. A live fixed joint is on the joint
// list and checked after every step (past its force or torque it breaks, the line saying so is
// written while its bodies still exist); bodies whose masses are too far apart are never welded;
// an awake body flung out of the world, or with non-finite motion, is taken out of the step at
// once and destroyed at the frame's end.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/WorldDetail.h"

namespace engine::physics_detail {

namespace {

// How far a body may go before it counts as lost (flung out by a solver blow-up): far beyond
// any play, well inside where Box2D's float arithmetic still holds.
constexpr float kWorldBound = 1e5f;
// Bodies whose masses differ more than this are not welded: the solver cannot hold them and
// answers with forces in the millions.
constexpr float kMaxWeldMassRatio = 100.0f;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Joints

void World::Enable(FixedJoint2D* j) {
    AddIndexed(_allJoints, j, j->_allIndex);
    Queue(j);
}

void World::Disable(FixedJoint2D* j) {
    RemoveIndexed(_dirtyJoints, j->_queueIndex, [](FixedJoint2D* x) -> int& { return x->_queueIndex; });
    if (b2Joint* bj = j->_joint) {
        RemoveIndexed(_joints, j->_liveIndex, [](FixedJoint2D* x) -> int& { return x->_liveIndex; });
        j->_joint = nullptr;
        _world->DestroyJoint(bj);
    }
}

void World::Forget(FixedJoint2D* j) {
    Disable(j);
    RemoveIndexed(_allJoints, j->_allIndex, [](FixedJoint2D* x) -> int& { return x->_allIndex; });
    j->_world = nullptr;
}

void World::SyncJoint(FixedJoint2D* j) {
    if (!j->isActiveAndEnabled() || j->_broken || j->_joint) return;
    Rigidbody2D* own = j->attachedRigidbody();
    if (!own || !own->isActiveAndEnabled() || own->_world != this) {
        Log::Debug("FixedJoint2D on {} has no Rigidbody2D to hold", j->node()->Path());
        return;
    }
    if (!own->_link.body) CreateBody(own);
    b2Body* other = nullptr;
    if (Rigidbody2D* cb = j->_connected.get()) {
        if (!cb->isActiveAndEnabled() || cb->_world != this) return;  // nothing to hold on to
        if (!cb->_link.body) CreateBody(cb);
        other = cb->_link.body;
    } else {
        if (!_ground) {
            b2BodyDef bd;
            _ground = _world->CreateBody(&bd);
        }
        other = _ground;
    }
    b2Body* self = own->_link.body;
    if (!self || !other || other == self) return;
    if (self->GetType() == b2_dynamicBody && other->GetType() == b2_dynamicBody) {
        // (A frozen or static partner holds whatever hangs on it, like the ground.)
        const float ma = self->GetMass(), mb = other->GetMass();
        if (!(std::min(ma, mb) > 0) || std::max(ma, mb) > kMaxWeldMassRatio * std::min(ma, mb)) {
            Log::Debug("FixedJoint2D on {} not made: masses {} and {} are too far apart", j->node()->Path(), ma, mb);
            j->_broken = true;
            _engine.Destroy(j);
            return;
        }
    }
    b2WeldJointDef jd;
    jd.Initialize(self, other, self->GetPosition());
    jd.collideConnected = false;
    jd.userData.pointer = reinterpret_cast<uintptr_t>(j);
    j->_joint = _world->CreateJoint(&jd);
    AddIndexed(_joints, j, j->_liveIndex);
}

void World::CheckJoints(float dt) {
    const float inv = 1.0f / dt;
    for (size_t i = 0; i < _joints.size();) {
        FixedJoint2D* j = _joints[i];
        b2Joint* bj = j->_joint;
        j->_lastForce = bj->GetReactionForce(inv).Length();
        j->_lastTorque = std::fabs(bj->GetReactionTorque(inv));
        if (j->_lastForce <= j->_breakForce && j->_lastTorque <= j->_breakTorque) {
            ++i;
            continue;
        }
        RemoveIndexed(_joints, j->_liveIndex, [](FixedJoint2D* x) -> int& { return x->_liveIndex; });
        j->_joint = nullptr;
        j->_broken = true;
        Log::Debug("FixedJoint2D on {} broke (force {:.1f} of {}, torque {:.1f} of {}, masses {} and {})",
                   j->node()->Path(), j->_lastForce, j->_breakForce, j->_lastTorque, j->_breakTorque,
                   bj->GetBodyA()->GetMass(), bj->GetBodyB()->GetMass());
        _world->DestroyJoint(bj);  // after the line: it reads the joint's bodies
        _engine.Destroy(j);
    }
}

void World::OnJointGone(b2Joint* bj) {
    auto* j = reinterpret_cast<FixedJoint2D*>(bj->GetUserData().pointer);
    if (!j || j->_joint != bj) return;
    RemoveIndexed(_joints, j->_liveIndex, [](FixedJoint2D* x) -> int& { return x->_liveIndex; });
    j->_joint = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Lost bodies

void World::DropLostBodies() {
    for (const Mover& m : _movers) {
        const b2Body* b = m.body;
        if (!b->IsAwake() || !b->IsEnabled()) continue;
        const b2Vec2& p = b->GetPosition();
        const b2Vec2& v = b->GetLinearVelocity();
        // (Written so NaN counts as out.)
        if (std::fabs(p.x) <= kWorldBound && std::fabs(p.y) <= kWorldBound && std::isfinite(v.x) &&
            std::isfinite(v.y) && std::isfinite(b->GetAngularVelocity()) && std::isfinite(b->GetAngle()))
            continue;
        _lost.push_back(m.link);
    }
    for (BodyLink* link : _lost) {
        Node* n = link->node;
        if (!n || n->isDestroying()) continue;
        const b2Vec2 p = link->body->GetPosition();
        Log::Error("Physics: {} left the world at ({}, {}); removed", n->Path(), p.x, p.y);
        // Out of the step at once (its contacts would carry the bad numbers on), gone at the frame's end.
        link->body->SetEnabled(false);
        _engine.Destroy(n);
    }
    _lost.clear();
}

}  // namespace engine::physics_detail
