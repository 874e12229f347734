// Body sync: each body follows its node and each node its body. A slot's version is its node's
// transformVersion when body and node last agreed, so a node moved by code is seen by its
// version alone; awake bodies write their place back at each step. Every body that may have
// moved in the current step (placed by code, rebuilt in the step's flush, awake before or after
// Box2D's step) is on the step's moved places once, with bounds that cover its fixtures: ray
// memos and settled trigger areas look only there for what changed.
#include <algorithm>

#include "engine/physics/WorldDetail.h"

namespace engine::physics_detail {

// ---------------------------------------------------------------------------------------------
// Bodies

void World::AddLink(BodyLink& link) {
    if (link.index >= 0) return;
    link.index = static_cast<int>(_slots.size());
    _slots.push_back({link.node, link.node->transformVersion(), link.body, &link, link.rb});
}

void World::RemoveLink(BodyLink& link) {
    if (link.index < 0) return;
    size_t i = static_cast<size_t>(link.index);
    _slots[i] = _slots.back();
    _slots[i].link->index = static_cast<int>(i);
    _slots.pop_back();
    link.index = -1;
}

void World::UpdateMover(Rigidbody2D* rb) {
    BodyLink& link = rb->_link;
    bool want = link.body && link.index >= 0 && TypeFor(*rb) != b2_staticBody && !FrozenAll(*rb);
    if (want && link.moverIndex < 0) {
        link.moverIndex = static_cast<int>(_movers.size());
        _movers.push_back({link.body, &link});
    } else if (!want && link.moverIndex >= 0) {
        size_t i = static_cast<size_t>(link.moverIndex);
        _movers[i] = _movers.back();
        _movers[i].link->moverIndex = static_cast<int>(i);
        _movers.pop_back();
        link.moverIndex = -1;
    }
}

void World::CreateBody(Rigidbody2D* rb) {
    RemoveIndexed(_dirtyBodies, rb->_queueIndex, [](Rigidbody2D* x) -> int& { return x->_queueIndex; });
    Node* n = rb->node();
    Vec3 p = n->position();
    b2BodyDef bd;
    bd.type = TypeFor(*rb);
    bd.position = {p.x, p.y};
    bd.angle = n->rotationZ() * kDeg2Rad;
    bd.fixedRotation = HasFlag(rb->_constraints, RigidbodyConstraints2D::FreezeRotation);
    bd.gravityScale = rb->_gravityScale;
    bd.enabled = rb->_simulated;
    bd.awake = !rb->_startAsleep;
    if (bd.type != b2_staticBody && !FrozenAll(*rb)) {
        bd.linearVelocity = B(MaskAxes(*rb, rb->_velocity));
        if (!bd.fixedRotation) bd.angularVelocity = rb->_angularVelocity * kDeg2Rad;
    }
    bd.userData.pointer = reinterpret_cast<uintptr_t>(&rb->_link);
    BodyLink& link = rb->_link;
    link.body = _world->CreateBody(&bd);
    link.node = n;
    link.scale = n->lossyScale();
    link.movedStep = _stepNo;  // new here: nothing found for it yet may be trusted
    rb->_startAsleep = false;
    AddLink(link);
    UpdateAxisList(rb);
    UpdateMover(rb);
    if (rb->_hasPending) _pendingForces.emplace_back(rb);
}

void World::DestroyBody(BodyLink& link) {
    for (Collider2D* c : link.colliders) {
        c->_fixtures.clear();  // Box2D frees them with the body
        c->_attached = nullptr;
        if (c->_world == this && c->isActiveAndEnabled()) Queue(c);
    }
    link.colliders.clear();
    RemoveLink(link);
    if (link.rb) RemoveIndexed(_axisFrozen, link.rb->_axisIndex, [](Rigidbody2D* x) -> int& { return x->_axisIndex; });
    b2Body* b = link.body;
    link.body = nullptr;
    if (link.rb) UpdateMover(link.rb);
    ++_shapeEpoch;
    if (b) _world->DestroyBody(b);  // its joints say goodbye, its contacts end
}

BodyLink* World::OwnStaticBody(Collider2D* c) {
    if (!c->_own) {
        c->_own = std::make_unique<BodyLink>();
        c->_own->staticOwner = c;
    }
    BodyLink& link = *c->_own;
    if (!link.body) {
        Node* n = c->node();
        Vec3 p = n->position();
        b2BodyDef bd;
        bd.type = b2_staticBody;
        bd.position = {p.x, p.y};
        bd.angle = n->rotationZ() * kDeg2Rad;
        bd.userData.pointer = reinterpret_cast<uintptr_t>(&link);
        link.body = _world->CreateBody(&bd);
        link.node = n;
        link.scale = n->lossyScale();
        link.movedStep = _stepNo;
        AddLink(link);
    }
    return &link;
}

void World::UpdateAxisList(Rigidbody2D* rb) {
    b2Body* b = rb->_link.body;
    bool want = b && b->GetType() == b2_dynamicBody &&
                (HasFlag(rb->_constraints, RigidbodyConstraints2D::FreezePositionX) ||
                 HasFlag(rb->_constraints, RigidbodyConstraints2D::FreezePositionY));
    if (want)
        AddIndexed(_axisFrozen, rb, rb->_axisIndex);
    else
        RemoveIndexed(_axisFrozen, rb->_axisIndex, [](Rigidbody2D* x) -> int& { return x->_axisIndex; });
}

void World::ApplyBodySettings(Rigidbody2D* rb) {
    b2Body* b = rb->_link.body;
    if (!b) return;
    b2BodyType want = TypeFor(*rb);
    if (b->GetType() != want || b->IsEnabled() != rb->_simulated) ++_shapeEpoch;
    if (b->GetType() != want) {
        // Switching types drops the body's contacts; they come back, so hold the pairs.
        bool prev = _holdContacts;
        _holdContacts = true;
        b->SetType(want);
        _holdContacts = prev;
    }
    b->SetFixedRotation(HasFlag(rb->_constraints, RigidbodyConstraints2D::FreezeRotation));
    b->SetGravityScale(rb->_gravityScale);
    if (b->IsEnabled() != rb->_simulated) b->SetEnabled(rb->_simulated);
    if (want != b2_dynamicBody && (want == b2_staticBody || FrozenAll(*rb))) {
        b->SetLinearVelocity({0, 0});
        b->SetAngularVelocity(0);
    } else if (want == b2_dynamicBody) {
        b2Vec2 v = b->GetLinearVelocity();
        b2Vec2 m = B(MaskAxes(*rb, V(v)));
        if (m.x != v.x || m.y != v.y) b->SetLinearVelocity(m);
    }
    UpdateAxisList(rb);
    UpdateMover(rb);
}

float World::MassOf(Rigidbody2D* rb) {
    if (!rb->_link.body || rb->_queueIndex >= 0 || !_dirtyColliders.empty()) Flush();
    b2Body* b = rb->_link.body;
    if (!b) return 0;
    if (b->GetType() == b2_dynamicBody) return b->GetMass();
    float m = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        f->GetMassData(&md);
        m += md.mass;
    }
    return m;
}

// ---------------------------------------------------------------------------------------------
// Moved places

void World::MarkChanged(BodyLink& link) {
    link.movedStep = std::max(link.movedStep, _stepNo);
    _changed.push_back(&link);
}

void World::NoteMoved(BodyLink& link) {
    if (!link.body) return;
    const b2Transform& xf = link.body->GetTransform();
    Vec2 lo, hi;
    bool any = false;
    for (const b2Fixture* f = link.body->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, xf, 0);  // polygons and circles: one child
        lo = any ? Vec2{std::min(lo.x, box.lowerBound.x), std::min(lo.y, box.lowerBound.y)} : V(box.lowerBound);
        hi = any ? Vec2{std::max(hi.x, box.upperBound.x), std::max(hi.y, box.upperBound.y)} : V(box.upperBound);
        any = true;
    }
    if (!any) return;
    // A little slack: a memo trusts only a clear miss.
    constexpr float kSlack = 1e-3f;
    const MovedPlace m{&link, (lo + hi) * 0.5f, (hi - lo) * 0.5f + Vec2{kSlack, kSlack}};
    // Listed once a step (a link may be changed and awake too).
    if (link.placedStep == _stepNo) {
        _movedPlaces[link.placeIndex] = m;
        return;
    }
    link.placedStep = _stepNo;
    link.placeIndex = _movedPlaces.size();
    _movedPlaces.push_back(m);
}

// ---------------------------------------------------------------------------------------------
// Node to body and back

void World::NodeMoved(LinkSlot& slot) {
    BodyLink& link = *slot.link;
    Node* n = slot.node;
    slot.version = n->transformVersion();
    link.movedStep = _stepNo;
    if (link.rb && link.rb->_watchMoves) _moved.emplace_back(link.rb);
    Vec3 p = n->position();
    float angle = n->rotationZ() * kDeg2Rad;
    b2Body* b = link.body;
    const b2Vec2& bp = b->GetPosition();
    if (bp.x != p.x || bp.y != p.y || b->GetAngle() != angle) {
        b->SetTransform({p.x, p.y}, angle);
        if (b->GetType() == b2_dynamicBody && !(link.rb && link.rb->_sleptByCall)) b->SetAwake(true);
        MarkChanged(link);
    }
    Vec3 s = n->lossyScale();
    if (s.x != link.scale.x || s.y != link.scale.y) {
        link.scale = s;
        RebuildLink(link);
    }
}

void World::RebuildLink(BodyLink& link) {
    for (Collider2D* c : link.colliders) Queue(c);
}

void World::PullTransform(LinkSlot& slot) {
    Node* n = slot.node;
    if (n->isDestroying()) return;
    const b2Vec2& p = slot.body->GetPosition();
    float deg = slot.body->GetAngle() * kRad2Deg;
    Vec3 lp = n->localPosition();
    Vec3 le = n->localEulerAngles();
    if (Node* par = n->parent()) {
        Vec3 l = par->InverseTransformPoint({p.x, p.y, 0});
        lp.x = l.x;
        lp.y = l.y;
        le.z = deg - par->rotationZ();
    } else {
        lp.x = p.x;
        lp.y = p.y;
        le.z = deg;
    }
    n->SetLocalPosition(lp);
    n->SetLocalEulerAngles(le);
    slot.version = n->transformVersion();
}

size_t World::SyncIn() {
    // Nothing moved anywhere since the last step's write-back: no node to look at. Otherwise
    // a body whose node code moved is placed there (a new scale rebuilds its fixtures).
    if (Node::TransformEpoch() == _epochSeen) return 0;
    size_t placed = 0;
    for (LinkSlot& slot : _slots)
        if (slot.node->transformVersion() != slot.version) {
            NodeMoved(slot);
            ++placed;
        }
    return placed;
}

size_t World::SyncOut() {
    // Awake bodies write their place back (sleeping, frozen and static ones did not move).
    // A body awake now may still move in the next step, even if that step puts it to sleep:
    // trigger tests must not trust what they found for it until it has rested a step. Those
    // awake now or before the step are where ray memos look for what moved.
    size_t written = 0;
    for (const Mover& m : _movers) {
        const bool awake = m.body->IsAwake();
        if (awake || m.link->movedStep >= _stepNo) NoteMoved(*m.link);
        if (awake) {
            PullTransform(_slots[static_cast<size_t>(m.link->index)]);
            m.link->movedStep = _stepNo + 1;
            if (m.link->rb && m.link->rb->_watchMoves) _moved.emplace_back(m.link->rb);
            ++written;
        }
    }

    for (BodyLink* link : _changed) NoteMoved(*link);
    _changed.clear();
    DropLostBodies();

    _epochSeen = Node::TransformEpoch();  // our own write-backs need no second look
    return written;
}

}  // namespace engine::physics_detail
