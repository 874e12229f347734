#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace physics_detail {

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
    uint64_t bit;            // its bit in the colliders' masks for this pass
    const b2Body* ownBody;   // of the trigger's rigidbody, if it has one
    bool triggerStatic;
    bool mayReuse;           // the area and the world's make-up are as they were last step
    bool settled;            // and no fixture changed since: only bodies that moved need a look
};

struct Listener : b2ContactListener, b2DestructionListener {
    World* w = nullptr;
    void BeginContact(b2Contact* c) override { w->OnBeginContact(c); }
    void EndContact(b2Contact* c) override { w->OnEndContact(c); }
    void SayGoodbye(b2Joint* j) override { w->OnJointGone(j); }
    void SayGoodbye(b2Fixture*) override {}
};

namespace {

// Contacts that our own rebuild cut get this many steps to come back before they count as ended.
constexpr int kHoldSteps = 4;

// How far a body may go before it counts as lost (flung out by a solver blow-up): far beyond
// any play, well inside where Box2D's float arithmetic still holds.
constexpr float kWorldBound = 1e5f;
// World scales a shape is built at; outside, Box2D's sums lose their footing (huge masses and
// forces, then non-finite places).
constexpr float kMinShapeScale = 1e-3f, kMaxShapeScale = 1e3f;
// Bodies whose masses differ more than this are not welded: the solver cannot hold them and
// answers with forces in the millions.
constexpr float kMaxWeldMassRatio = 100.0f;

bool SaneScale(float s) { return std::fabs(s) >= kMinShapeScale && std::fabs(s) <= kMaxShapeScale; }

b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(const b2Vec2& v) { return {v.x, v.y}; }

Collider2D* OwnerOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
BodyLink* LinkOf(b2Body* b) { return reinterpret_cast<BodyLink*>(b->GetUserData().pointer); }

bool FrozenAll(const Rigidbody2D& rb) {
    return HasFlag(rb.constraints(), RigidbodyConstraints2D::FreezeAll) && rb.bodyType() == RigidbodyType2D::Dynamic;
}

b2BodyType TypeFor(const Rigidbody2D& rb) {
    switch (rb.bodyType()) {
        case RigidbodyType2D::Static: return b2_staticBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Dynamic: break;
    }
    return FrozenAll(rb) ? b2_kinematicBody : b2_dynamicBody;
}

Vec2 MaskAxes(const Rigidbody2D& rb, Vec2 v) {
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

// Whether a box lies wholly inside a convex piece given in world coordinates.
bool BoxInside(const b2AABB& b, const b2PolygonShape& s) {
    const b2Vec2 corners[4] = {b.lowerBound, {b.upperBound.x, b.lowerBound.y}, b.upperBound, {b.lowerBound.x, b.upperBound.y}};
    for (int i = 0; i < s.m_count; ++i)
        for (const b2Vec2& p : corners)
            if (b2Dot(s.m_normals[i], p - s.m_vertices[i]) > 0) return false;
    return true;
}
bool BoxInside(const b2AABB& b, const b2CircleShape& s) {
    const float dx = std::max(std::fabs(b.lowerBound.x - s.m_p.x), std::fabs(b.upperBound.x - s.m_p.x));
    const float dy = std::max(std::fabs(b.lowerBound.y - s.m_p.y), std::fabs(b.upperBound.y - s.m_p.y));
    return dx * dx + dy * dy <= s.m_radius * s.m_radius;
}

// Whether a fixture of body with bounds box may be in area a at all.
bool MayBeInArea(const TriggerArea& a, const b2Body* body, const b2AABB& box) {
    if (!b2TestOverlap(a.aabb, box)) return false;
    if (body == a.ownBody) return false;  // the trigger's own body
    return !(a.triggerStatic && body->GetType() == b2_staticBody);
}

// Whether fixture f of body, with bounds box, overlaps the shapes of area a.
bool ShapeInArea(const TriggerArea& a, const b2Fixture* f, const b2Body* body, const b2AABB& box) {
    const TriggerState& ts = *a.ts;
    // Wholly inside a piece of the area (a field over the tower): no distance test.
    if (ts.upright) {
        if (box.lowerBound.x >= a.aabb.lowerBound.x && box.lowerBound.y >= a.aabb.lowerBound.y &&
            box.upperBound.x <= a.aabb.upperBound.x && box.upperBound.y <= a.aabb.upperBound.y)
            return true;
    } else {
        for (auto& s : ts.polys)
            if (BoxInside(box, s)) return true;
    }
    for (auto& s : ts.circles)
        if (BoxInside(box, s)) return true;
    const b2Shape* shape = f->GetShape();
    b2Transform id;
    id.SetIdentity();
    const b2Transform& xf = body->GetTransform();
    for (auto& s : ts.polys)
        if (b2TestOverlap(&s, 0, shape, 0, id, xf)) return true;
    for (auto& s : ts.circles)
        if (b2TestOverlap(&s, 0, shape, 0, id, xf)) return true;
    return false;
}

// b2PolygonShape::Set falls back to a unit box on degenerate input; refuse such pieces first.
bool MakePolygon(const ConvexPiece& p, b2PolygonShape& s) {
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

bool MakeCircleShape(const ConvexPiece& p, b2CircleShape& s) {
    if (!(p.radius > 0.5f * b2_linearSlop) || !std::isfinite(p.v[0].x) || !std::isfinite(p.v[0].y)) return false;
    s.m_p = B(p.v[0]);
    s.m_radius = p.radius;
    return true;
}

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

bool LayerOk(const Collider2D* c, uint32_t mask) {
    int layer = c->node()->layer;
    return layer >= 0 && layer <= 31 && (mask & (1u << layer)) && !c->node()->isDestroying();
}

uint64_t NextWorldSerial() {
    static uint64_t last = 0;
    return ++last;
}

uint64_t ChainKey(const Node* n) {
    uint64_t key = 1469598103934665603ull;
    for (; n; n = n->parent()) {
        key ^= n->transformVersion() + reinterpret_cast<uintptr_t>(n) * 0x9E3779B97F4A7C15ull;
        key *= 1099511628211ull;
    }
    return key;
}

}  // namespace

World* CurrentWorld() {
    Engine* e = Engine::Current();
    return e ? &e->physics().impl() : nullptr;
}

World::World(Engine& e) : _engine(e), _serial(NextWorldSerial()) {
    _world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
    _listener = std::make_unique<Listener>();
    _listener->w = this;
    _world->SetContactListener(_listener.get());
    _world->SetDestructionListener(_listener.get());
    _world->SetAllowSleeping(true);
    // Box2D would zero every body's force after each step; we do it only after steps that had a
    // force (all forces come through Rigidbody2D), which saves a walk over a resting tower.
    _world->SetAutoClearForces(false);
}

World::~World() {
    // Normally the scene is gone by now; cut the handles of anything still registered.
    _world->SetContactListener(nullptr);
    _world->SetDestructionListener(nullptr);
    for (Rigidbody2D* rb : _allBodies) {
        rb->_world = nullptr;
        rb->_link.body = nullptr;
        rb->_link.colliders.clear();
        rb->_link.index = rb->_link.moverIndex = -1;
        rb->_allIndex = rb->_queueIndex = rb->_axisIndex = -1;
    }
    for (Collider2D* c : _allColliders) {
        c->_world = nullptr;
        c->_attached = nullptr;
        c->_fixtures.clear();
        c->_own.reset();
        delete c->_trigger;
        c->_trigger = nullptr;
        c->_inTriggers = 0;
        c->_allIndex = c->_queueIndex = -1;
    }
    for (FixedJoint2D* j : _allJoints) {
        j->_world = nullptr;
        j->_joint = nullptr;
        j->_allIndex = j->_queueIndex = j->_liveIndex = -1;
    }
}

Vec2 World::gravity() const { return V(_world->GetGravity()); }
void World::SetGravity(Vec2 g) { _world->SetGravity(B(g)); }

size_t World::fixtureCount() const {
    size_t n = 0;
    for (const b2Body* b = _world->GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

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
    if (link.rb)
        RemoveIndexed(_axisFrozen, link.rb->_axisIndex, [](Rigidbody2D* x) -> int& { return x->_axisIndex; });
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
    if (want) AddIndexed(_axisFrozen, rb, rb->_axisIndex);
    else RemoveIndexed(_axisFrozen, rb->_axisIndex, [](Rigidbody2D* x) -> int& { return x->_axisIndex; });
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
// Fixtures

void World::DropFixtures(Collider2D* c, bool hold) {
    BodyLink* link = c->_attached;
    if (!link) return;
    if (_stepFlush) MarkChanged(*link);
    else ++_shapeEpoch;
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
    PhysicsMaterial2D mat = c->_material ? *c->_material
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

void World::ApplyMaterial(Collider2D* c) {
    if (c->_fixtures.empty() || !c->_attached) return;
    BodyLink& link = *c->_attached;
    PhysicsMaterial2D mat = c->_material ? *c->_material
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
// Structural sync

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
                if (auto* kk = dynamic_cast<CompositeCollider2D*>(comp.get()); kk && kk != c && kk->enabled() && !kk->isDestroyed()) {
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

void World::Flush() {
    if (_inStep) return;
    for (int guard = 0; guard < 8; ++guard) {
        if (_dirtyBodies.empty() && _dirtyColliders.empty() && _dirtyJoints.empty()) break;
        if (!_stepFlush) {
            _structureChanged = true;
            ++_shapeEpoch;
        }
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
}

// ---------------------------------------------------------------------------------------------
// The step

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

void World::Step(float dt) {
    if (!(dt > 0)) return;
    ++_stepNo;
    _movedPlaces.clear();
    if (_movedFrame != _engine.time().frameCount) {
        _movedFrame = _engine.time().frameCount;
        _moved.clear();
    }

    // 1. Code moved a body's node: place the body there (a new scale rebuilds its fixtures).
    //    Nothing moved anywhere since the last step's write-back: no node to look at.
    if (Node::TransformEpoch() != _epochSeen) {
        for (LinkSlot& slot : _slots)
            if (slot.node->transformVersion() != slot.version) NodeMoved(slot);
    }

    // 2. Bodies, fixtures, composites and joints made or changed since the last step. Those
    //    count as bodies that moved in this step (not as a new world for memos and areas).
    _stepFlush = true;
    Flush();
    _stepFlush = false;

    // 3. Frozen axes start the step still.
    for (Rigidbody2D* rb : _axisFrozen) {
        b2Body* b = rb->_link.body;
        rb->_preStep = V(b->GetPosition());
        if (!b->IsAwake()) continue;
        b2Vec2 v = b->GetLinearVelocity();
        b2Vec2 m = B(MaskAxes(*rb, V(v)));
        if (m.x != v.x || m.y != v.y) b->SetLinearVelocity(m);
    }

    _contactEvents.clear();
    _inStep = true;
    _world->Step(dt, velocityIterations, positionIterations);
    _inStep = false;
    if (_forcesApplied) {
        _world->ClearForces();
        _forcesApplied = false;
    }

    // 4. Put frozen coordinates back.
    for (Rigidbody2D* rb : _axisFrozen) {
        b2Body* b = rb->_link.body;
        if (!b->IsAwake()) continue;
        b2Vec2 p = b->GetPosition();
        b2Vec2 v = b->GetLinearVelocity();
        if (HasFlag(rb->_constraints, RigidbodyConstraints2D::FreezePositionX)) {
            p.x = rb->_preStep.x;
            v.x = 0;
        }
        if (HasFlag(rb->_constraints, RigidbodyConstraints2D::FreezePositionY)) {
            p.y = rb->_preStep.y;
            v.y = 0;
        }
        b->SetTransform(p, b->GetAngle());
        b->SetLinearVelocity(v);
    }

    // 5. Awake bodies write their place back (sleeping, frozen and static ones did not move).
    //    A body awake now may still move in the next step, even if that step puts it to
    //    sleep: trigger tests must not trust what they found for it until it has rested a step.
    //    Those awake now or before the step are where ray memos look for what moved.
    for (const Mover& m : _movers) {
        const bool awake = m.body->IsAwake();
        if (awake || m.link->movedStep >= _stepNo) NoteMoved(*m.link);
        if (awake) {
            PullTransform(_slots[static_cast<size_t>(m.link->index)]);
            m.link->movedStep = _stepNo + 1;
            if (m.link->rb && m.link->rb->_watchMoves) _moved.emplace_back(m.link->rb);
        }
    }

    for (BodyLink* link : _changed) NoteMoved(*link);
    _changed.clear();
    DropLostBodies();

    _epochSeen = Node::TransformEpoch();  // our own write-backs need no second look

    // 6. Joints past their limits.
    CheckJoints(dt);

    // 7. Trigger areas, then the events.
    EvaluateTriggers();
    DeliverContacts();
    DeliverTriggers();
    ExpireHeldPairs();
}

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
// Collisions

void World::OnBeginContact(b2Contact* contact) {
    Collider2D* a = OwnerOf(contact->GetFixtureA());
    Collider2D* b = OwnerOf(contact->GetFixtureB());
    if (!a || !b || a == b) return;
    PairKey key = a < b ? PairKey{a, b} : PairKey{b, a};
    PairState& st = _pairs[key];
    if (++st.count != 1) return;
    if (st.held > 0) {
        st.held = 0;  // back after our own rebuild: not a new touch
        return;
    }
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    int n = contact->GetManifold()->pointCount;
    Vec2 point;
    for (int i = 0; i < n; ++i) point += V(wm.points[i]);
    if (n > 0) point = point / static_cast<float>(n);
    _contactEvents.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b), point, V(wm.normal)});
}

void World::OnEndContact(b2Contact* contact) {
    Collider2D* a = OwnerOf(contact->GetFixtureA());
    Collider2D* b = OwnerOf(contact->GetFixtureB());
    if (!a || !b || a == b) return;
    PairKey key = a < b ? PairKey{a, b} : PairKey{b, a};
    auto it = _pairs.find(key);
    if (it == _pairs.end()) return;
    if (--it->second.count > 0) return;
    it->second.count = 0;
    if (_holdContacts) {
        if (it->second.held == 0) _heldPairs.push_back(key);
        it->second.held = kHoldSteps;
    } else if (it->second.held == 0) {
        _pairs.erase(it);
    }
}

void World::ExpireHeldPairs() {
    for (size_t i = 0; i < _heldPairs.size();) {
        auto it = _pairs.find(_heldPairs[i]);
        bool keep = false;
        if (it != _pairs.end()) {
            if (it->second.count > 0) it->second.held = 0;  // came back
            else if (--it->second.held > 0) keep = true;     // still waiting
            else _pairs.erase(it);                            // gone for good
        }
        if (keep) {
            ++i;
        } else {
            _heldPairs[i] = _heldPairs.back();
            _heldPairs.pop_back();
        }
    }
}

void World::DeliverContacts() {
    for (size_t i = 0; i < _contactEvents.size(); ++i) {
        ContactEvent e = _contactEvents[i];
        Collider2D* a = e.a.get();
        Collider2D* b = e.b.get();
        if (!a || !b) continue;
        auto side = [&](Collider2D* self, Collider2D* other, Vec2 normal) {
            if (!Alive(self) || !Alive(other)) return;
            Rigidbody2D* otherRb = other->_attached ? other->_attached->rb : nullptr;
            Collision2D col{otherRb ? otherRb->node() : other->node(), other, otherRb, e.point, normal};
            Rigidbody2D* selfRb = self->_attached ? self->_attached->rb : nullptr;
            Node* target = selfRb ? selfRb->node() : self->node();
            ForEachReceiver(target, kHookCollisionEnter, [&](Component* c) { c->OnCollisionEnter2D(col); });
            if (self->node() != target && Alive(self))
                ForEachReceiver(self->node(), kHookCollisionEnter, [&](Component* c) { c->OnCollisionEnter2D(col); });
        };
        // Each side's normal points from the other collider towards it.
        side(a, b, -e.normal);
        side(b, a, e.normal);
    }
    _contactEvents.clear();
}

// ---------------------------------------------------------------------------------------------
// Trigger areas

void World::UpdateTriggerShapes(Collider2D* c, TriggerState& ts) {
    uint64_t key = ChainKey(c->node());
    if (ts.shapesValid && key == ts.key && !c->_piecesDirty) return;
    ts.shapesChanged = true;
    ts.key = key;
    ts.shapesValid = true;
    ts.polys.clear();
    ts.circles.clear();
    ts.hasShape = false;
    Affine2 toWorld = NodeToWorld(*c->node());
    b2Transform id;
    id.SetIdentity();
    auto grow = [&](const b2Shape& s) {
        b2AABB box;
        s.ComputeAABB(&box, id, 0);
        if (!ts.hasShape) ts.aabb = box;
        else ts.aabb.Combine(box);
        ts.hasShape = true;
    };
    for (const ConvexPiece& piece : c->pieces()) {
        ConvexPiece t = Transformed(piece, toWorld);
        if (t.circle) {
            b2CircleShape s;
            if (MakeCircleShape(t, s)) ts.circles.push_back(s);
        } else {
            b2PolygonShape s;
            if (MakePolygon(t, s)) ts.polys.push_back(s);
        }
    }
    for (auto& s : ts.polys) grow(s);
    for (auto& s : ts.circles) grow(s);
    ts.upright = ts.polys.size() == 1 && ts.circles.empty() && ts.polys[0].m_count == 4;
    if (ts.upright)
        for (int i = 0; i < 4; ++i) {
            const b2Vec2& n = ts.polys[0].m_normals[i];
            ts.upright = ts.upright && (n.x == 0 || n.y == 0);
        }
}

void World::EvaluateTriggers() {
    _triggerEvents.clear();
    _bodyAreas.clear();
    // Up to 64 areas at a time share one broadphase query: each fixture found is tested against
    // every area it may touch while it is at hand. Masks on the colliders tell, per area of the
    // pass, what each was listed in and has been found in. With one pass over the same areas in
    // the same slots as the last, a collider's found mask from that pass is what it was listed
    // in; otherwise every listed collider is marked first.
    const bool carry = !_triggerSlotsMoved && _triggers.size() <= 64;
    for (size_t first = 0; first < _triggers.size(); first += 64)
        EvaluateTriggerGroup(first, std::min(_triggers.size(), first + 64), carry);
    _triggerSlotsMoved = _triggers.size() > 64;
    _structureChanged = false;
}

void World::EvaluateTriggerGroup(size_t first, size_t last, bool carry) {
    if (++_stamp == 0) ++_stamp;
    const uint32_t pass = _stamp, lastPass = carry ? _lastPass : 0;
    _lastPass = pass;
    auto touch = [pass, lastPass](Collider2D* o) {
        if (o->_pass == pass) return;
        o->_wasInMask = lastPass && o->_pass == lastPass ? o->_foundMask : 0;
        o->_pass = pass;
        o->_foundMask = 0;
    };
    _areas.clear();
    for (size_t k = first; k < last; ++k) {
        Collider2D* t = _triggers[k];
        TriggerState& ts = *t->_trigger;
        const uint64_t bit = 1ull << (k - first);
        if (!carry)
            for (Collider2D* o : ts.overlaps) {
                touch(o);
                o->_wasInMask |= bit;
            }
        ts.looked = false;
        const Rigidbody2D* rb = ts.rb.get();
        if (!Alive(t) || (rb && !rb->simulated())) continue;
        UpdateTriggerShapes(t, ts);
        if (!ts.hasShape) continue;
        ts.looked = true;
        TriggerArea a;
        a.ts = &ts;
        a.t = t;
        a.aabb = ts.aabb;
        a.bit = bit;
        a.ownBody = rb ? rb->_link.body : nullptr;
        a.triggerStatic = !rb || rb->bodyType() == RigidbodyType2D::Static;
        a.mayReuse = !_structureChanged && !ts.shapesChanged && ts.evaluatedStep + 1 == _stepNo;
        a.settled = a.mayReuse && ts.shapeEpoch == _shapeEpoch;
        _areas.push_back(a);
    }
    // Settled areas need no query. Of the rest, areas with something in them last step share
    // one; the others (clouds far from the tower) look alone, so the fixtures of the tower are
    // not tested against them one by one.
    const size_t searched = static_cast<size_t>(
        std::stable_partition(_areas.begin(), _areas.end(), [](const TriggerArea& a) { return !a.settled; }) - _areas.begin());
    const size_t busy = static_cast<size_t>(std::stable_partition(_areas.begin(), _areas.begin() + static_cast<long>(searched),
                                                                  [](const TriggerArea& a) { return !a.ts->overlaps.empty(); }) -
                                            _areas.begin());

    struct Query : b2QueryCallback {
        const TriggerArea* areas;
        size_t count;
        decltype(touch)* touchOf;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* o = OwnerOf(f);
            if (!o) return true;
            (*touchOf)(o);
            b2Body* body = f->GetBody();
            const b2AABB& box = f->GetAABB(0);  // our fixtures are polygons and circles: one child
            for (size_t i = 0; i < count; ++i) {
                const TriggerArea& a = areas[i];
                if (!b2TestOverlap(a.aabb, box)) continue;
                if (o->_foundMask & a.bit) continue;  // another fixture of it was
                if (!MayBeInArea(a, body, box)) continue;
                // A resting body nobody moved overlaps exactly as it did last step: skip the test.
                if (a.mayReuse && !body->IsAwake()) {
                    const BodyLink* link = LinkOf(body);
                    if (link && link->movedStep < a.ts->evaluatedStep) {
                        if (o->_wasInMask & a.bit) Found(o, a);
                        continue;
                    }
                }
                if (ShapeInArea(a, f, body, box)) Found(o, a);
            }
            return true;
        }
        static void Found(Collider2D* o, const TriggerArea& a) {
            if (o->node()->isDestroying()) return;
            o->_foundMask |= a.bit;
            a.ts->found.push_back(o);
        }
        // Tests every fixture of o against the area.
        static void Test(Collider2D* o, const std::vector<b2Fixture*>& fixtures, const TriggerArea& a) {
            for (b2Fixture* f : fixtures) {
                b2Body* body = f->GetBody();
                if (!body->IsEnabled()) continue;
                const b2AABB& box = f->GetAABB(0);
                if (MayBeInArea(a, body, box) && ShapeInArea(a, f, body, box)) {
                    Found(o, a);
                    return;
                }
            }
        }
    };
    auto query = [&](size_t from, size_t count) {
        Query q;
        q.areas = _areas.data() + from;
        q.count = count;
        q.touchOf = &touch;
        b2AABB box = _areas[from].aabb;
        for (size_t i = from + 1; i < from + count; ++i) box.Combine(_areas[i].aabb);
        _world->QueryAABB(&q, box);
    };
    if (busy > 0) query(0, busy);
    for (size_t i = busy; i < searched; ++i) query(i, 1);
    // A settled area: what was in it and stood still still is; what was in it and moved, and
    // whatever else moved into its box, is tested where it is now.
    for (size_t i = searched; i < _areas.size(); ++i) {
        const TriggerArea& a = _areas[i];
        for (Collider2D* o : a.ts->overlaps) {
            touch(o);
            const BodyLink* link = o->_attached;
            // (An awake body's movedStep is past this step: no need to ask Box2D.)
            if (link && link->body && link->movedStep < _stepNo) Query::Found(o, a);
            else Query::Test(o, o->_fixtures, a);
        }
        for (const MovedPlace& m : _movedPlaces) {
            if (m.centre.x + m.extent.x < a.aabb.lowerBound.x || m.centre.x - m.extent.x > a.aabb.upperBound.x ||
                m.centre.y + m.extent.y < a.aabb.lowerBound.y || m.centre.y - m.extent.y > a.aabb.upperBound.y)
                continue;
            for (Collider2D* o : m.link->colliders) {
                touch(o);
                if ((o->_wasInMask | o->_foundMask) & a.bit) continue;  // listed: seen above
                Query::Test(o, o->_fixtures, a);
            }
        }
    }

    // Per area: enters and stays in the query's order (Box2D's: the same for the same world),
    // then exits, those listed before and not found now.
    for (size_t k = first; k < last; ++k) {
        Collider2D* t = _triggers[k];
        TriggerState& ts = *t->_trigger;
        const uint64_t bit = 1ull << (k - first);
        size_t kept = 0;
        const uint32_t hooks = t->node()->componentHooks();
        const bool stays = hooks & kHookTriggerStay, bodies = hooks & kHookTriggerBodies;
        ts.bodies.clear();
        ++_bodiesRun;
        for (Collider2D* o : ts.found) {
            if (o->_wasInMask & bit) {
                ++kept;
            } else {
                ++o->_inTriggers;
                _triggerEvents.push_back({t, o, TriggerKind::Enter});
            }
            // A stay is an event only for someone who takes stays one collider at a time; a
            // field over the tower takes its bodies whole.
            BodyLink* link = o->_attached;
            const Node* on = link ? link->node : o->node();
            if (stays || (on->componentHooks() & kHookTriggerStay)) _triggerEvents.push_back({t, o, TriggerKind::Stay});
            if (bodies && link && link->rb && link->bodiesRun != _bodiesRun) {
                link->bodiesRun = _bodiesRun;  // once each, however many of its colliders are in
                ts.bodies.push_back(link->rb);
            }
        }
        if (!ts.bodies.empty()) _bodyAreas.push_back(t);
        if (kept < ts.overlaps.size())
            for (Collider2D* o : ts.overlaps)
                if (o->_pass != pass || !(o->_foundMask & bit)) {
                    --o->_inTriggers;
                    _triggerEvents.push_back({t, o, TriggerKind::Exit});
                }
        ts.overlaps.swap(ts.found);
        ts.found.clear();
        ts.evaluatedStep = ts.looked ? _stepNo : 0;
        ts.shapeEpoch = _shapeEpoch;
        ts.shapesChanged = false;
    }
}

void World::DeliverTriggers() {
    // The node of the body a collider is on (its own when it has a static body of its own).
    auto bodyNode = [](Collider2D* c) { return c->_attached ? c->_attached->node : c->node(); };
    const Collider2D* stayFor = nullptr;
    bool stayForAlive = false;  // stayFor was alive and no handler has run since
    for (size_t i = 0; i < _triggerEvents.size(); ++i) {
        TriggerEvent e = _triggerEvents[i];
        Collider2D* t = e.trigger;
        Collider2D* o = e.other;
        switch (e.kind) {
            case TriggerKind::Enter:
                stayForAlive = false;
                if (!Alive(t) || !Alive(o)) break;
                ForEachReceiver(t->node(), kHookTriggerEnter, [&](Component* c) { c->OnTriggerEnter2D(o); });
                if (!Alive(t) || !Alive(o)) break;
                ForEachReceiver(bodyNode(o), kHookTriggerEnter, [&](Component* c) { c->OnTriggerEnter2D(t); });
                break;
            case TriggerKind::Stay:
                // A trigger's stays come in a run: find its receivers once for the run.
                if (t != stayFor || !stayForAlive) {
                    if (!Alive(t)) break;
                    stayForAlive = true;
                }
                if (!Alive(o)) break;
                if (t != stayFor) {
                    stayFor = t;
                    _stayReceivers.clear();
                    if (t->node()->componentHooks() & kHookTriggerStay)
                        for (auto& c : t->node()->components())
                            if (c->hooks() & kHookTriggerStay) _stayReceivers.push_back(c.get());
                }
                {
                    bool both = true;
                    for (Component* c : _stayReceivers) {
                        if (c->isDestroyed() || !c->enabled()) continue;
                        stayForAlive = false;
                        c->OnTriggerStay2D(o);
                        if (!Alive(t) || !Alive(o)) {
                            both = false;
                            break;
                        }
                    }
                    if (!both) break;
                    Node* on = bodyNode(o);
                    if (on && (on->componentHooks() & kHookTriggerStay)) {
                        stayForAlive = false;
                        ForEachReceiver(on, kHookTriggerStay, [&](Component* c) { c->OnTriggerStay2D(t); });
                    }
                }
                break;
            case TriggerKind::Exit:
                stayForAlive = false;
                if (Alive(t)) ForEachReceiver(t->node(), kHookTriggerExit, [&](Component* c) { c->OnTriggerExit2D(o); });
                if (Alive(o)) ForEachReceiver(bodyNode(o), kHookTriggerExit, [&](Component* c) { c->OnTriggerExit2D(t); });
                break;
        }
    }
    _triggerEvents.clear();
    // Then each area that takes its bodies whole, with those still there. The list is moved out
    // first: a handler may take the area itself away.
    for (Collider2D* t : _bodyAreas) {
        TriggerState* ts = t->_trigger;
        if (!ts || !Alive(t)) continue;
        _bodiesCall.swap(ts->bodies);
        std::erase_if(_bodiesCall, [](const Rigidbody2D* b) {
            const Node* n = b->node();
            return !b->enabled() || b->isDestroyed() || !n->activeInHierarchy() || n->isDestroying();
        });
        if (!_bodiesCall.empty())
            ForEachReceiver(t->node(), kHookTriggerBodies, [&](Component* c) { c->OnTriggerBodies2D(t, _bodiesCall); });
        _bodiesCall.clear();
    }
    _bodyAreas.clear();
}

void World::DropTrigger(Collider2D* c, bool deliverExits) {
    TriggerState* ts = c->_trigger;
    if (!ts) return;
    RemoveIndexed(_triggers, ts->index, [](Collider2D* x) -> int& { return x->_trigger->index; });
    _triggerSlotsMoved = true;
    c->_trigger = nullptr;
    std::vector<Collider2D*> overlaps = std::move(ts->overlaps);
    delete ts;
    for (Collider2D* o : overlaps) --o->_inTriggers;
    if (!deliverExits) return;
    // The area is gone: the colliders that were in it hear so now.
    for (Collider2D* o : overlaps) {
        if (!Alive(o)) continue;
        Node* n = o->_attached && o->_attached->rb ? o->_attached->rb->node() : o->node();
        ForEachReceiver(n, kHookTriggerExit, [&](Component* comp) { comp->OnTriggerExit2D(c); });
    }
}

void World::LeaveTriggers(Collider2D* c, bool deliverExits) {
    if (c->_inTriggers <= 0) return;
    std::vector<Collider2D*> areas;
    for (Collider2D* t : _triggers) {
        auto& ov = t->_trigger->overlaps;
        auto it = std::find(ov.begin(), ov.end(), c);
        if (it == ov.end()) continue;
        ov.erase(it);
        --c->_inTriggers;
        areas.push_back(t);
    }
    c->_inTriggers = 0;
    c->_pass = 0;  // listed nowhere now
    c->_foundMask = 0;
    if (!deliverExits) return;
    // The collider is going: the areas it was in hear so now, while it still exists.
    for (Collider2D* t : areas)
        if (Alive(t)) ForEachReceiver(t->node(), kHookTriggerExit, [&](Component* comp) { comp->OnTriggerExit2D(c); });
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {
// The nearest fixture along a ray whose collider is on the mask's layers.
struct NearestOnRay : b2RayCastCallback {
    uint32_t mask = 0;
    Collider2D* best = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
        Collider2D* c = OwnerOf(f);
        if (!c || !LayerOk(c, mask)) return -1;
        best = c;
        point = p;
        normal = n;
        fraction = fr;
        return fr;
    }
};

// Tests c's fixtures against the ray p1-p2; keeps a hit nearer than `best`'s.
void TestCollider(Collider2D* c, const std::vector<b2Fixture*>& fixtures, const b2Vec2& p1, const b2Vec2& p2, NearestOnRay& best) {
    b2RayCastInput in{p1, p2, best.fraction};
    for (b2Fixture* f : fixtures) {
        b2RayCastOutput out;
        if (!f->RayCast(&out, in, 0) || out.fraction >= best.fraction) continue;  // one child each
        best.best = c;
        best.fraction = in.maxFraction = out.fraction;
        best.normal = out.normal;
        best.point = (1.0f - out.fraction) * p1 + out.fraction * p2;
    }
}

RaycastHit2D HitOf(const NearestOnRay& r, float dist) {
    RaycastHit2D hit;
    if (!r.best) return hit;
    hit.collider = r.best;
    hit.point = V(r.point);
    hit.normal = V(r.normal);
    hit.fraction = r.fraction;
    hit.distance = r.fraction * dist;
    return hit;
}
}  // namespace

RaycastHit2D World::Raycast(Vec2 origin, Vec2 dir, float distance, uint32_t layerMask, const Collider2D* likely) {
    float len = dir.Length();
    if (!(len > 0) || !(distance > 0) || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return {};
    Flush();
    float dist = std::min(distance, 1e6f);
    b2Vec2 p1 = B(origin), p2 = B(origin + dir / len * dist);
    NearestOnRay cb;
    cb.mask = layerMask;
    // The collider this ray most likely hits first: test it alone, then look only nearer than
    // that (a short stretch, mostly empty) instead of along the whole ray.
    if (likely && likely->_world == this && likely->isActiveAndEnabled() && LayerOk(likely, layerMask)) {
        TestCollider(const_cast<Collider2D*>(likely), likely->_fixtures, p1, p2, cb);
        if (cb.best && b2DistanceSquared(p1, cb.point) > 0) {
            NearestOnRay nearer;
            nearer.mask = layerMask;
            _world->RayCast(&nearer, p1, cb.point);
            if (nearer.best && nearer.fraction < 1) {
                nearer.fraction *= cb.fraction;
                cb = nearer;
            }
        }
    }
    if (!cb.best) _world->RayCast(&cb, p1, p2);
    return HitOf(cb, dist);
}

RaycastHit2D World::Raycast(Vec2 origin, Vec2 dir, float distance, uint32_t layerMask, RaycastMemo& memo) {
    // Mid-step the bodies are between places: ask afresh.
    if (_inStep) return Raycast(origin, dir, distance, layerMask, memo.collider.get());
    Flush();
    RaycastHit2D hit;
    if (Recast(memo, origin, dir, distance, layerMask, hit)) {
        ++_raysRemembered;
    } else {
        hit = Raycast(origin, dir, distance, layerMask, memo.collider.get());
        memo.origin = origin;
        memo.dir = dir;
        memo.distance = distance;
        memo.layerMask = layerMask;
        memo.world = _serial;
        memo.epoch = _shapeEpoch;
    }
    memo.hit = hit;
    memo.collider = hit.collider;
    memo.step = _stepNo;
    return hit;
}

bool World::Recast(const RaycastMemo& memo, Vec2 origin, Vec2 dir, float distance, uint32_t layerMask, RaycastHit2D& out) {
    if (memo.world != _serial || memo.epoch != _shapeEpoch) return false;
    if (!(memo.origin == origin && memo.dir == dir && memo.distance == distance && memo.layerMask == layerMask)) return false;
    Collider2D* h = memo.collider.get();
    if (memo.hit.collider && (h != memo.hit.collider || h->_world != this || !h->_attached || !Alive(h) || !LayerOk(h, layerMask)))
        return false;
    if (memo.step == _stepNo) {  // no step since: nothing moved
        out = memo.hit;
        return true;
    }
    const float len = dir.Length();
    if (memo.step + 1 != _stepNo || !(len > 0)) return false;
    // One step since, and no fixture made or dropped: what stood still and was not the nearest
    // still is not, so only the bodies that moved in the step can have come between.
    const float dist = std::min(distance, 1e6f);
    const b2Vec2 p1 = B(origin), p2 = B(origin + dir / len * dist);
    NearestOnRay best;
    best.mask = layerMask;
    if (h && h->_attached->movedStep < _stepNo) {
        best.best = h;
        best.fraction = memo.hit.fraction;
        best.point = B(memo.hit.point);
        best.normal = B(memo.hit.normal);
    } else if (h) {
        // What it hit moved: where the ray meets it now.
        const float was = memo.hit.fraction;
        TestCollider(h, h->_fixtures, p1, p2, best);
        if (!best.best) return false;  // off the ray: anything beyond may be hit now
        if (best.fraction > was && b2DistanceSquared((1.0f - was) * p1 + was * p2, best.point) > 0) {
            // Farther than before: what stands between its old and its new place counts too.
            NearestOnRay between;
            between.mask = layerMask;
            const b2Vec2 a = (1.0f - was) * p1 + was * p2;
            _world->RayCast(&between, a, best.point);
            if (between.best && between.fraction < 1) {
                best.best = between.best;
                best.fraction = was + between.fraction * (best.fraction - was);
                best.point = between.point;
                best.normal = between.normal;
            }
        }
    }
    // A moved place touches the stretch still to look along when their bounds overlap and the
    // place reaches the ray's line: the whole separating-axis test for a segment and an upright
    // box, done without branches (most places are near the ray's end, where a branch guesses badly).
    const Vec2 a = V(p1), n{-dir.y, dir.x}, an{std::fabs(n.x), std::fabs(n.y)};
    Vec2 sc, se;  // the stretch's bounds: centre and half size
    float upTo = -1;
    for (const MovedPlace& m : _movedPlaces) {
        if (best.fraction != upTo) {
            upTo = best.fraction;
            const Vec2 b = V((1.0f - upTo) * p1 + upTo * p2);
            sc = (a + b) * 0.5f;
            se = {std::fabs(b.x - a.x) * 0.5f, std::fabs(b.y - a.y) * 0.5f};
        }
        const Vec2 d = m.centre - sc;
        const bool touches = (std::fabs(d.x) <= m.extent.x + se.x) & (std::fabs(d.y) <= m.extent.y + se.y) &
                             (std::fabs(n.x * (m.centre.x - a.x) + n.y * (m.centre.y - a.y)) <= an.x * m.extent.x + an.y * m.extent.y);
        if (!touches) continue;
        for (Collider2D* c : m.link->colliders)
            if (LayerOk(c, layerMask)) TestCollider(c, c->_fixtures, p1, p2, best);
    }
    out = HitOf(best, dist);
    return true;
}

namespace {
struct CollectQuery : b2QueryCallback {
    std::vector<b2Fixture*> fixtures;
    bool ReportFixture(b2Fixture* f) override {
        fixtures.push_back(f);
        return true;
    }
};
}  // namespace

std::vector<Collider2D*> World::OverlapPointAll(Vec2 p, uint32_t layerMask) {
    std::vector<Collider2D*> out;
    Flush();
    CollectQuery q;
    b2AABB box;
    box.lowerBound = {p.x - 1e-4f, p.y - 1e-4f};
    box.upperBound = {p.x + 1e-4f, p.y + 1e-4f};
    _world->QueryAABB(&q, box);
    for (b2Fixture* f : q.fixtures) {
        Collider2D* c = OwnerOf(f);
        if (!c || !LayerOk(c, layerMask) || std::find(out.begin(), out.end(), c) != out.end()) continue;
        if (f->TestPoint(B(p))) out.push_back(c);
    }
    return out;
}

std::vector<Collider2D*> World::OverlapBoxAll(Vec2 centre, Vec2 size, float angleDeg, uint32_t layerMask) {
    std::vector<Collider2D*> out;
    float hw = std::fabs(size.x) * 0.5f, hh = std::fabs(size.y) * 0.5f;
    if (!(hw > 0) || !(hh > 0)) return out;
    Flush();
    b2PolygonShape box;
    box.SetAsBox(hw, hh, B(centre), angleDeg * kDeg2Rad);
    b2Transform id;
    id.SetIdentity();
    b2AABB aabb;
    box.ComputeAABB(&aabb, id, 0);
    CollectQuery q;
    _world->QueryAABB(&q, aabb);
    for (b2Fixture* f : q.fixtures) {
        Collider2D* c = OwnerOf(f);
        if (!c || !LayerOk(c, layerMask) || std::find(out.begin(), out.end(), c) != out.end()) continue;
        if (b2TestOverlap(&box, 0, f->GetShape(), 0, id, f->GetBody()->GetTransform())) out.push_back(c);
    }
    return out;
}

}  // namespace physics_detail

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& e) : _impl(std::make_unique<physics_detail::World>(e)), _engine(e) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float dt) { _impl->Step(dt); }
void PhysicsWorld::Flush() { _impl->Flush(); }
Vec2 PhysicsWorld::gravity() const { return _impl->gravity(); }
void PhysicsWorld::SetGravity(Vec2 g) { _impl->SetGravity(g); }
size_t PhysicsWorld::bodyCount() const { return _impl->bodyCount(); }
size_t PhysicsWorld::fixtureCount() const { return _impl->fixtureCount(); }
size_t PhysicsWorld::triggerCount() const { return _impl->triggerCount(); }
size_t PhysicsWorld::raysRemembered() const { return _impl->raysRemembered(); }
b2World* PhysicsWorld::nativeWorld() { return _impl->native(); }
const std::vector<Ref<Rigidbody2D>>& PhysicsWorld::movedBodies() const { return _impl->movedBodies(); }

}  // namespace engine
