#pragma once
// What the parts of the physics world share: the trigger areas' own state, the Box2D listener
// and the small conversions and list helpers every part uses. Box2D is included here, so only
// the world's own .cpp files include this header.
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine::physics_detail {

// A trigger area's shapes in world space, rebuilt when its node chain moves.
struct TriggerState {
    std::vector<b2PolygonShape> polys;
    std::vector<b2CircleShape> circles;
    b2AABB aabb;
    bool hasShape = false;
    bool shapesValid = false;
    uint64_t key = 0;
    Ref<Rigidbody2D> rb;
    std::vector<Collider2D*> overlaps;  // in the order the last query found them
    std::vector<Collider2D*> found;     // this step's, while the query runs
    std::vector<Rigidbody2D*> bodies;   // this step's bodies, for a node that takes them whole
    bool upright = false;               // one unturned rectangle: its box is the shape
    bool looked = false;                // active with a shape this step
    int index = -1;                     // slot in World::_triggers
    uint64_t evaluatedStep = 0;         // the step these overlaps were found in
    uint64_t shapeEpoch = 0;            // the world's shape epoch then
    bool shapesChanged = true;          // the area moved or changed since then
};

// An area taking part in this step's shared query.
struct TriggerArea {
    TriggerState* ts;
    Collider2D* t;
    b2AABB aabb;
    uint64_t bit;           // its bit in the colliders' masks for this pass
    const b2Body* ownBody;  // of the trigger's rigidbody, if it has one
    bool triggerStatic;
    bool mayReuse;  // the area and the world's make-up are as they were last step
    bool settled;   // and no fixture changed since: only bodies that moved need a look
};

struct Listener : b2ContactListener, b2DestructionListener {
    World* w = nullptr;
    void BeginContact(b2Contact* c) override { w->OnBeginContact(c); }
    void EndContact(b2Contact* c) override { w->OnEndContact(c); }
    void SayGoodbye(b2Joint* j) override { w->OnJointGone(j); }
    void SayGoodbye(b2Fixture*) override {}
};

inline b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
inline Vec2 V(const b2Vec2& v) { return {v.x, v.y}; }

inline Collider2D* OwnerOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
inline BodyLink* LinkOf(b2Body* b) { return reinterpret_cast<BodyLink*>(b->GetUserData().pointer); }

inline bool FrozenAll(const Rigidbody2D& rb) {
    return HasFlag(rb.constraints(), RigidbodyConstraints2D::FreezeAll) && rb.bodyType() == RigidbodyType2D::Dynamic;
}

inline b2BodyType TypeFor(const Rigidbody2D& rb) {
    switch (rb.bodyType()) {
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return FrozenAll(rb) ? b2_kinematicBody : b2_dynamicBody;
}

inline Vec2 MaskAxes(const Rigidbody2D& rb, Vec2 v) {
    if (HasFlag(rb.constraints(), RigidbodyConstraints2D::FreezePositionX)) v.x = 0;
    if (HasFlag(rb.constraints(), RigidbodyConstraints2D::FreezePositionY)) v.y = 0;
    return v;
}

// Called several times for each trigger event: kept inline.
inline bool Alive(const Collider2D* c) {
    const Node* n = c->node();
    return c->enabled() && !c->isDestroyed() && n && n->activeInHierarchy() && !n->isDestroying();
}

// Calls f on every live, enabled component of n; stops when n starts being destroyed.
template <class F>
void ForEachReceiver(Node* n, uint32_t hook, F&& f) {
    if (!n || !(n->componentHooks() & hook) || n->isDestroying() || !n->activeInHierarchy()) return;
    auto& comps = n->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        // Only classes that handle this event (most components of a block handle none).
        if (!(c->hooks() & hook) || c->isDestroyed() || !c->enabled()) continue;
        f(c);
        if (n->isDestroying()) return;
    }
}

// b2PolygonShape::Set falls back to a unit box on degenerate input; refuse such pieces first.
inline bool MakePolygon(const ConvexPiece& p, b2PolygonShape& s) {
    b2Vec2 pts[b2_maxPolygonVertices];
    int n = 0;
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    for (int i = 0; i < p.count && n < b2_maxPolygonVertices; ++i) {
        b2Vec2 v = B(p.v[i]);
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
        bool dup = false;
        for (int j = 0; j < n && !dup; ++j) dup = b2DistanceSquared(v, pts[j]) < weld;
        if (!dup) pts[n++] = v;
    }
    if (n < 3) return false;
    float area = 0;
    for (int i = 1; i + 1 < n; ++i) area += b2Cross(pts[i] - pts[0], pts[i + 1] - pts[0]);
    if (std::fabs(area) * 0.5f <= 16 * b2_epsilon) return false;
    s.Set(pts, n);
    if (s.m_count < 3) return false;
    for (int i = 0; i < s.m_count; ++i) {
        bool known = false;
        for (int j = 0; j < n && !known; ++j) known = b2DistanceSquared(s.m_vertices[i], pts[j]) < 1e-8f;
        if (!known) return false;
    }
    return true;
}

inline bool MakeCircleShape(const ConvexPiece& p, b2CircleShape& s) {
    if (!(p.radius > 0.5f * b2_linearSlop) || !std::isfinite(p.v[0].x) || !std::isfinite(p.v[0].y)) return false;
    s.m_p = B(p.v[0]);
    s.m_radius = p.radius;
    return true;
}

// Lists whose members know their own slot: constant-time add and remove.
template <class T>
void AddIndexed(std::vector<T*>& v, T* x, int& idx) {
    if (idx >= 0) return;
    idx = static_cast<int>(v.size());
    v.push_back(x);
}

template <class T, class Slot>
void RemoveIndexed(std::vector<T*>& v, int& idx, Slot slotOf) {
    if (idx < 0) return;
    size_t i = static_cast<size_t>(idx);
    T* last = v.back();
    v[i] = last;
    slotOf(last) = static_cast<int>(i);
    v.pop_back();
    idx = -1;
}

template <class T, class Slot>
T* PopIndexed(std::vector<T*>& v, Slot slotOf) {
    T* x = v.back();
    v.pop_back();
    slotOf(x) = -1;
    return x;
}

}  // namespace engine::physics_detail
