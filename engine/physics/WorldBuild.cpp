// Building what waits: components queue themselves when they are enabled or change, and the next
// flush (the step's own, or a query's) builds them. An enabled component whose Box2D side does
// not match it is on a queue. Fixtures made or dropped outside a step's flush move the world's
// shape epoch (memos and settled areas start over); inside it, their body counts as moved in
// the step instead.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/WorldDetail.h"

namespace engine::physics_detail {

namespace {

// World scales a shape is built at; outside, Box2D's sums lose their footing (huge masses and
// forces, then non-finite places).
constexpr float kMinShapeScale = 1e-3f, kMaxShapeScale = 1e3f;

bool SaneScale(float s) { return std::fabs(s) >= kMinShapeScale && std::fabs(s) <= kMaxShapeScale; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Registration and queues

void World::QueueRigidbody(Rigidbody2D* rb) { AddIndexed(_dirtyBodies, rb, rb->_queueIndex); }

void World::Queue(Collider2D* c) {
    if (c->_allIndex < 0) return;
    AddIndexed(_dirtyColliders, c, c->_queueIndex);
}

void World::Queue(FixedJoint2D* j) {
    if (j->_allIndex < 0) return;
    AddIndexed(_dirtyJoints, j, j->_queueIndex);
}

void World::MarkSubtree(Node* n) {
    if (!n) return;
    std::vector<Collider2D*> cols;
    n->GetComponentsInChildren<Collider2D>(cols, true);
    for (Collider2D* c : cols)
        if (c->_world == this && c->isActiveAndEnabled()) Queue(c);
}

void World::Enable(Rigidbody2D* rb) {
    AddIndexed(_allBodies, rb, rb->_allIndex);
    QueueRigidbody(rb);
    MarkSubtree(rb->node());
    for (auto* j : rb->node()->GetComponents<FixedJoint2D>())
        if (j->_world == this && j->isActiveAndEnabled()) Queue(j);
}

void World::DropBody(Rigidbody2D* rb) {
    RemoveIndexed(_dirtyBodies, rb->_queueIndex, [](Rigidbody2D* x) -> int& { return x->_queueIndex; });
    if (b2Body* b = rb->_link.body) {
        // Kept for a later enable.
        rb->_velocity = V(b->GetLinearVelocity());
        rb->_angularVelocity = b->GetAngularVelocity() * kRad2Deg;
        DestroyBody(rb->_link);
    }
}

void World::Disable(Rigidbody2D* rb) {
    DropBody(rb);
    // Its colliders now belong to a body further up, or get static bodies of their own.
    MarkSubtree(rb->node());
}

void World::Forget(Rigidbody2D* rb) {
    // Also reached from a destructor, with the node half torn down: no walking it.
    DropBody(rb);
    std::erase_if(_pendingForces, [rb](const Ref<Rigidbody2D>& r) { return r.get() == rb || !r; });
    RemoveIndexed(_allBodies, rb->_allIndex, [](Rigidbody2D* x) -> int& { return x->_allIndex; });
    rb->_world = nullptr;
}

void World::Enable(Collider2D* c) {
    AddIndexed(_allColliders, c, c->_allIndex);
    Queue(c);
    // A composite takes over the shapes of its members.
    if (dynamic_cast<CompositeCollider2D*>(c)) MarkSubtree(c->node());
}

void World::Disable(Collider2D* c) { Teardown(c, true); }

void World::Teardown(Collider2D* c, bool deliverExits) {
    RemoveIndexed(_dirtyColliders, c->_queueIndex, [](Collider2D* x) -> int& { return x->_queueIndex; });
    LeaveTriggers(c, deliverExits);
    DropTrigger(c, deliverExits);
    DropFixtures(c, false);
    if (CompositeCollider2D* k = c->_feeding) {
        std::erase(k->_members, c);
        c->_feeding = nullptr;
        k->MemberChanged();
    }
    if (auto* k = dynamic_cast<CompositeCollider2D*>(c)) {
        // Members stand on their own again.
        auto members = k->_members;
        k->ReleaseMembers();
        k->_piecesDirty = true;
        for (Collider2D* m : members)
            if (m->_world == this && m->isActiveAndEnabled()) Queue(m);
    }
}

void World::Forget(Collider2D* c) {
    // After OnDisable nothing is left to report; from a destructor nothing may be called.
    Teardown(c, false);
    for (size_t i = 0; i < _heldPairs.size();) {
        if (_heldPairs[i].a == c || _heldPairs[i].b == c) {
            _pairs.erase(_heldPairs[i]);
            _heldPairs[i] = _heldPairs.back();
            _heldPairs.pop_back();
        } else {
            ++i;
        }
    }
    RemoveIndexed(_allColliders, c->_allIndex, [](Collider2D* x) -> int& { return x->_allIndex; });
    c->_own.reset();
    c->_world = nullptr;
}

void World::ShapeChanged(Collider2D* c) {
    if (c->isActiveAndEnabled()) Queue(c);
}

// ---------------------------------------------------------------------------------------------
// Fixtures

void World::DropFixtures(Collider2D* c, bool hold) {
    BodyLink* link = c->_attached;
    if (!link) return;
    if (_stepFlush)
        MarkChanged(*link);
    else
        ++_shapeEpoch;
    if (link->body) {
        bool prev = _holdContacts;
        _holdContacts = hold;
        for (b2Fixture* f : c->_fixtures) link->body->DestroyFixture(f);
        _holdContacts = prev;
    }
    c->_fixtures.clear();
    std::erase(link->colliders, c);
    c->_attached = nullptr;
    if (link->staticOwner == c && link->body) {
        RemoveLink(*link);
        _world->DestroyBody(link->body);
        link->body = nullptr;
    }
}

void World::BuildFixtures(Collider2D* c, BodyLink& link) {
    const auto& pieces = c->pieces();
    if (const Vec3 ws = c->node()->lossyScale(); !SaneScale(ws.x) || !SaneScale(ws.y)) {
        // Refused: the collider stays in the world without a shape (a block that has none falls away).
        if (!_saidScale) {
            _saidScale = true;
            Log::Error("Physics: {} is scaled {} x {}, outside {} to {}; its shapes are not built (said once)",
                       c->node()->Path(), ws.x, ws.y, kMinShapeScale, kMaxShapeScale);
        }
        link.colliders.push_back(c);
        c->_attached = &link;
        if (_stepFlush) MarkChanged(link);
        return;
    }
    const b2Transform& xf = link.body->GetTransform();
    Affine2 toFrame = WorldToFrame(V(xf.p), xf.q.GetAngle()) * NodeToWorld(*c->node());
    PhysicsMaterial2D mat = c->_material                      ? *c->_material
                            : (link.rb && link.rb->_material) ? *link.rb->_material
                                                              : PhysicsMaterial2D{};
    b2FixtureDef fd;
    fd.density = 1;
    fd.friction = mat.friction;
    fd.restitution = mat.bounciness;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
    for (const ConvexPiece& piece : pieces) {
        ConvexPiece t = Transformed(piece, toFrame);
        if (t.circle) {
            b2CircleShape s;
            if (!MakeCircleShape(t, s)) continue;
            fd.shape = &s;
            c->_fixtures.push_back(link.body->CreateFixture(&fd));
        } else {
            b2PolygonShape s;
            if (!MakePolygon(t, s)) continue;
            fd.shape = &s;
            c->_fixtures.push_back(link.body->CreateFixture(&fd));
        }
    }
    link.colliders.push_back(c);
    c->_attached = &link;
    if (_stepFlush) MarkChanged(link);
}

void World::ApplyMaterial(Collider2D* c) {
    if (c->_fixtures.empty() || !c->_attached) return;
    BodyLink& link = *c->_attached;
    PhysicsMaterial2D mat = c->_material                      ? *c->_material
                            : (link.rb && link.rb->_material) ? *link.rb->_material
                                                              : PhysicsMaterial2D{};
    bool changed = false;
    for (b2Fixture* f : c->_fixtures) {
        if (f->GetFriction() == mat.friction && f->GetRestitution() == mat.bounciness) continue;
        f->SetFriction(mat.friction);
        f->SetRestitution(mat.bounciness);
        changed = true;
    }
    if (!changed) return;
    // Contacts keep the mix they were made with unless told.
    for (b2ContactEdge* ce = link.body->GetContactList(); ce; ce = ce->next) {
        ce->contact->ResetFriction();
        ce->contact->ResetRestitution();
    }
}

void World::ApplyMaterials(Rigidbody2D* rb) {
    for (Collider2D* c : rb->_link.colliders) ApplyMaterial(c);
}

// ---------------------------------------------------------------------------------------------
// The flush

void World::SyncRigidbody(Rigidbody2D* rb) {
    if (!rb->isActiveAndEnabled()) return;
    if (!rb->_link.body) CreateBody(rb);
}

void World::SyncCollider(Collider2D* c) {
    if (!Alive(c)) {
        LeaveTriggers(c, true);
        DropTrigger(c, true);
        DropFixtures(c, false);
        return;
    }
    const bool isComposite = dynamic_cast<CompositeCollider2D*>(c) != nullptr;
    CompositeCollider2D* k = nullptr;
    if (!isComposite && c->_usedByComposite) {
        for (Node* n = c->node(); n && !k; n = n->parent())
            for (auto& comp : n->components())
                if (auto* kk = dynamic_cast<CompositeCollider2D*>(comp.get());
                    kk && kk != c && kk->enabled() && !kk->isDestroyed()) {
                    k = kk;
                    break;
                }
    }
    if (k) {
        // Its shape lives in the composite now.
        DropFixtures(c, false);
        DropTrigger(c, true);
        if (!Alive(c)) return;
        if (c->_feeding != k) {
            if (CompositeCollider2D* old = c->_feeding) {
                std::erase(old->_members, c);
                c->_feeding = nullptr;
                old->MemberChanged();
            }
            k->MemberChanged();
        }
        return;
    }
    if (CompositeCollider2D* old = c->_feeding) {
        std::erase(old->_members, c);
        c->_feeding = nullptr;
        old->MemberChanged();
    }

    if (c->_isTrigger) {
        DropFixtures(c, false);
        if (!c->_trigger) {
            c->_trigger = new TriggerState();
            AddIndexed(_triggers, c, c->_trigger->index);
            _triggerSlotsMoved = true;
        }
        c->_trigger->shapesValid = false;
        c->_trigger->rb = c->attachedRigidbody();
        return;
    }
    DropTrigger(c, true);
    if (!Alive(c)) return;

    BodyLink* link = nullptr;
    if (Rigidbody2D* rb = c->attachedRigidbody(); rb && rb->isActiveAndEnabled() && rb->_world == this) {
        if (!rb->_link.body) CreateBody(rb);
        link = &rb->_link;
    }
    // Rebuilding a collider that is already in the world: its contacts come straight back.
    DropFixtures(c, c->_attached != nullptr);
    if (!link) link = OwnStaticBody(c);
    BuildFixtures(c, *link);
}

void World::Flush() { FlushQueues(); }

size_t World::FlushQueues() {
    if (_inStep) return 0;
    size_t built = 0;
    for (int guard = 0; guard < 8; ++guard) {
        if (_dirtyBodies.empty() && _dirtyColliders.empty() && _dirtyJoints.empty()) break;
        if (!_stepFlush) {
            _structureChanged = true;
            ++_shapeEpoch;
        }
        built += _dirtyBodies.size() + _dirtyColliders.size() + _dirtyJoints.size();
        while (!_dirtyBodies.empty())
            SyncRigidbody(PopIndexed(_dirtyBodies, [](Rigidbody2D* x) -> int& { return x->_queueIndex; }));
        while (!_dirtyColliders.empty())
            SyncCollider(PopIndexed(_dirtyColliders, [](Collider2D* x) -> int& { return x->_queueIndex; }));
        while (!_dirtyJoints.empty())
            SyncJoint(PopIndexed(_dirtyJoints, [](FixedJoint2D* x) -> int& { return x->_queueIndex; }));
    }
    // Forces and impulses given before the body had its fixtures (so its mass is right now).
    if (!_pendingForces.empty()) {
        auto pending = std::move(_pendingForces);
        _pendingForces.clear();
        for (auto& r : pending) {
            Rigidbody2D* rb = r.get();
            if (!rb || !rb->_hasPending) continue;
            b2Body* b = rb->_link.body;
            if (!b) {
                _pendingForces.push_back(r);
                continue;
            }
            if (b->GetType() == b2_dynamicBody && b->IsAwake()) {
                _forcesApplied = true;
                b->ApplyForceToCenter(B(rb->_pendingForce), false);
                b->ApplyLinearImpulseToCenter(B(rb->_pendingImpulse), false);
                b->ApplyTorque(rb->_pendingTorque, false);
                b->ApplyAngularImpulse(rb->_pendingAngularImpulse, false);
            }
            rb->_pendingForce = rb->_pendingImpulse = {};
            rb->_pendingTorque = rb->_pendingAngularImpulse = 0;
            rb->_hasPending = false;
        }
    }
    return built;
}

}  // namespace engine::physics_detail
