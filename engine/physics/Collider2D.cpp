/*
 * Implements the common behaviour of 2D colliders and the box, circle and polygon shapes. A shape
 * describes itself in local space through CollectShape, and BuildPieces turns that into convex
 * pieces that are cached until _piecesDirty is set. Setters that change the geometry go through
 * ShapeChanged, which marks the cache and tells the composite and the physics world. Deserialize
 * writes fields directly and marks the cache without notifying either of them.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {
// Without a material object, out stays unchanged and the result is false. A missing field keeps
// its PhysicsMaterial2D default.
bool ReadMaterial(const PropReader& r, std::optional<PhysicsMaterial2D>& out) {
    PropReader m = r.Object("material");
    if (m.empty()) return false;
    PhysicsMaterial2D mat;
    m.Read("friction", mat.friction);
    m.Read("bounciness", mat.bounciness);
    // The negated >= refuses NaN as well as negative values.
    if (!(mat.friction >= 0) || !(mat.bounciness >= 0)) m.Fail("friction and bounciness must be 0 or more");
    out = mat;
    return true;
}
}  // namespace physics_detail

namespace {
// Starts at the collider's own node and climbs towards the root, passing over composites that are
// disabled or destroyed. The self test matters when the collider asking is itself a composite.
CompositeCollider2D* NearestComposite(const Collider2D* self) {
    for (const Node* n = self->node(); n; n = n->parent())
        for (auto& c : n->components())
            if (auto* k = dynamic_cast<CompositeCollider2D*>(c.get()))
                if (k != self && k->enabled() && !k->isDestroyed()) return k;
    return nullptr;
}
}  // namespace

Collider2D::~Collider2D() {
    // The composite's member list holds plain pointers and the world was given one too, so both
    // must drop this collider before its memory goes away.
    if (_world) _world->Forget(this);
    if (_feeding) {
        std::erase(_feeding->_members, this);
        _feeding = nullptr;
    }
}

void Collider2D::OnEnable() {
    if (!_world) _world = CurrentWorld();
    if (_usedByComposite)
        if (auto* k = NearestComposite(this)) k->MemberChanged();
    if (_world) _world->Enable(this);
}

void Collider2D::OnDisable() {
    if (_usedByComposite)
        if (auto* k = NearestComposite(this)) k->MemberChanged();
    if (_world) _world->Disable(this);
}

void Collider2D::OnDestroy() {
    if (_world) _world->Forget(this);
}

void Collider2D::ShapeChanged() {
    _piecesDirty = true;
    if (_feeding) _feeding->MemberChanged();
    // The nearest composite can differ from the one in _feeding, and then both need to know. The
    // comparison avoids telling the same one twice.
    if (_usedByComposite && node())
        if (auto* k = NearestComposite(this); k && k != _feeding) k->MemberChanged();
    if (_world && _allIndex >= 0) _world->ShapeChanged(this);
}

void Collider2D::SetOffset(Vec2 o) {
    if (o == _offset) return;
    _offset = o;
    ShapeChanged();
}

void Collider2D::SetIsTrigger(bool t) {
    if (t == _isTrigger) return;
    _isTrigger = t;
    ShapeChanged();
}

void Collider2D::SetUsedByComposite(bool u) {
    if (u == _usedByComposite) return;
    bool was = _usedByComposite;
    // Must be set before ShapeChanged, which reads the flag to decide whether to tell the nearest
    // composite. That is how a composite gaining the shape hears of it.
    _usedByComposite = u;
    // The composite that loses or gains the shape regenerates too.
    if (was && _feeding) _feeding->MemberChanged();
    ShapeChanged();
}

void Collider2D::SetSharedMaterial(const std::optional<PhysicsMaterial2D>& m) {
    if (m == _material) return;
    _material = m;
    // A material does not affect the geometry, so the cached pieces stay valid and ShapeChanged is
    // not needed.
    if (_world) _world->ApplyMaterial(this);
}

// The collider's own material wins, then that of the attached body, then the default values.
PhysicsMaterial2D Collider2D::material() const {
    if (_material) return *_material;
    if (Rigidbody2D* rb = attachedRigidbody(); rb && rb->sharedMaterial()) return *rb->sharedMaterial();
    return {};
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Called for every overlap of every step: compare type identities rather than casting.
    const void* id = Rigidbody2D::StaticTypeId();
    for (const Node* n = node(); n; n = n->parent())
        for (auto& c : n->components())
            if (c->TypeId() == id) {
                auto* rb = static_cast<Rigidbody2D*>(c.get());
                // A disabled or destroyed body is passed over and the search goes on upwards, so a
                // body on a higher node can take its place.
                if (rb->enabled() && !rb->isDestroyed()) return rb;
            }
    return nullptr;
}

void Collider2D::BuildPieces() {
    _pieces.clear();
    std::vector<Path> paths;
    std::vector<ConvexPiece> circles;
    CollectShape(paths, circles);
    for (auto& p : paths) AddPathPieces(p, _pieces);
    for (auto& c : circles)
        if (c.radius > 0) _pieces.push_back(c);
}

const std::vector<ConvexPiece>& Collider2D::pieces() const {
    // Rebuilding waits until the pieces are asked for, so several changes in a row cost one
    // rebuild. The returned reference is to the cache itself, whose contents change at the next
    // rebuild.
    if (_piecesDirty) {
        const_cast<Collider2D*>(this)->BuildPieces();
        _piecesDirty = false;
    }
    return _pieces;
}

// Counts convex pieces, not paths, and may trigger a rebuild.
int Collider2D::shapeCount() const { return static_cast<int>(pieces().size()); }

Rect2 Collider2D::bounds() const {
    Rect2 r;
    if (!node()) return r;
    bool any = false;
    AddBounds(pieces(), NodeToWorld(*node()), r, any);
    // With no pieces the result is a zero-size rect at the node's position rather than at the
    // origin.
    if (!any) {
        Vec2 p = node()->position().xy();
        r = {p, p};
    }
    return r;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    if (!node()) return false;
    // Moving the one point into local space lets the cached pieces be used as they are.
    Affine2 toLocal = NodeToWorld(*node()).Inverse();
    Vec2 q = toLocal(worldPoint);
    for (auto& p : pieces()) {
        if (p.circle) {
            Vec2 d = q - p.v[0];
            if (d.x * d.x + d.y * d.y <= p.radius * p.radius) return true;
            continue;
        }
        // Convex: inside when on the same side of every edge.
        int pos = 0, neg = 0;
        for (int i = 0; i < p.count; ++i) {
            Vec2 a = p.v[i], b = p.v[(i + 1) % p.count];
            float c = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
            // A point on an edge's line gives 0 and counts for neither side. For a box with
            // corners at -1 and 1, (0, 0) gives 2 on all four edges and is inside, while (3, 0)
            // gives 2 on the bottom edge but -4 on the right one and is outside.
            if (c > 0)
                ++pos;
            else if (c < 0)
                ++neg;
        }
        // Accepting either sign makes the test independent of the winding order.
        if (pos == 0 || neg == 0) return true;
    }
    return false;
}

void Collider2D::Deserialize(PropReader& r) {
    r.Read("offset", _offset);
    r.Read("isTrigger", _isTrigger);
    r.Read("usedByComposite", _usedByComposite);
    ReadMaterial(r, _material);
    _piecesDirty = true;
}

// --- BoxCollider2D

void BoxCollider2D::SetSize(Vec2 s) {
    if (s == _size) return;
    _size = s;
    ShapeChanged();
}

void BoxCollider2D::Deserialize(PropReader& r) {
    Collider2D::Deserialize(r);
    r.Read("size", _size);
}

void BoxCollider2D::CollectShape(std::vector<Path>& paths, std::vector<ConvexPiece>&) const {
    // A negative size gives the same box as a positive one: size (2, -4) at offset (1, 0) spans
    // (0, -2) to (2, 2). Zero on either axis yields no shape.
    float hw = std::fabs(_size.x) * 0.5f, hh = std::fabs(_size.y) * 0.5f;
    if (!(hw > 0) || !(hh > 0)) return;
    Vec2 o = offset();
    paths.push_back({{o.x - hw, o.y - hh}, {o.x + hw, o.y - hh}, {o.x + hw, o.y + hh}, {o.x - hw, o.y + hh}});
}

// --- CircleCollider2D

void CircleCollider2D::SetRadius(float r) {
    if (r == _radius) return;
    _radius = r;
    ShapeChanged();
}

void CircleCollider2D::Deserialize(PropReader& r) {
    Collider2D::Deserialize(r);
    r.Read("radius", _radius);
    // Zero is accepted and gives a collider without a shape, since CollectShape then adds no
    // circle.
    if (!(_radius >= 0)) r.Fail("radius must be 0 or more");
}

void CircleCollider2D::CollectShape(std::vector<Path>&, std::vector<ConvexPiece>& circles) const {
    if (_radius > 0) circles.push_back(MakeCircle(offset(), _radius));
}

// --- PolygonCollider2D

const std::vector<Vec2>& PolygonCollider2D::points() const {
    // The static empty list gives the returned reference something to refer to when there is no
    // path.
    static const std::vector<Vec2> none;
    return _paths.empty() ? none : _paths[0];
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> pts) {
    if (_paths.empty()) _paths.emplace_back();
    // Replaces the first path and keeps any others.
    _paths[0] = std::move(pts);
    ShapeChanged();
}

const std::vector<Vec2>& PolygonCollider2D::GetPath(int i) const {
    static const std::vector<Vec2> none;
    return (i >= 0 && i < pathCount()) ? _paths[static_cast<size_t>(i)] : none;
}

void PolygonCollider2D::SetPath(int i, std::vector<Vec2> pts) {
    if (i < 0) return;
    // Setting path 3 on a collider with one path grows the list to four and leaves paths 1 and 2
    // empty.
    if (i >= pathCount()) _paths.resize(static_cast<size_t>(i) + 1);
    _paths[static_cast<size_t>(i)] = std::move(pts);
    ShapeChanged();
}

void PolygonCollider2D::SetPathCount(int n) {
    _paths.resize(static_cast<size_t>(n < 0 ? 0 : n));
    ShapeChanged();
}

void PolygonCollider2D::Deserialize(PropReader& r) {
    Collider2D::Deserialize(r);
    _paths.clear();
    std::vector<Vec2> pts;
    // These points become path 0 and the entries of "paths" follow, so data may carry both.
    if (r.Read("points", pts)) _paths.push_back(std::move(pts));
    std::string raw = r.RawJson("paths");
    if (!raw.empty()) {
        const char* bad = "paths must be a list of paths [[x, y], ...]";
        nlohmann::json j = nlohmann::json::parse(raw, nullptr, false);
        if (!j.is_array()) r.Fail(bad);
        for (auto& path : j) {
            if (!path.is_array()) r.Fail(bad);
            std::vector<Vec2> p;
            for (auto& pt : path) {
                if (!pt.is_array() || pt.size() < 2 || !pt[0].is_number() || !pt[1].is_number()) r.Fail(bad);
                p.push_back({pt[0].get<float>(), pt[1].get<float>()});
            }
            _paths.push_back(std::move(p));
        }
    }
}

void PolygonCollider2D::CollectShape(std::vector<Path>& paths, std::vector<ConvexPiece>&) const {
    Vec2 o = offset();
    for (auto& p : _paths) {
        // Fewer than three points enclose no area, so such a path stays stored but adds no shape.
        if (p.size() < 3) continue;
        Path q;
        q.reserve(p.size());
        // The offset is added to a copy, so the stored points stay free of it and SetOffset need
        // not touch them.
        for (Vec2 v : p) q.push_back(v + o);
        paths.push_back(std::move(q));
    }
}

}  // namespace engine
