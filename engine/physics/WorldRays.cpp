// Queries and ray memos. A memo's answer is given again only while the world's shape epoch is
// the one it was taken at (no fixture made or dropped outside a step's flush, no body switched
// on or off or retyped) and at most one step has passed; then only what the step moved can have
// come between, and the step's moved places say where that is.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/WorldDetail.h"

namespace engine::physics_detail {

namespace {

bool LayerOk(const Collider2D* c, uint32_t mask) {
    int layer = c->node()->layer;
    return layer >= 0 && layer <= 31 && (mask & (1u << layer)) && !c->node()->isDestroying();
}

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
void TestCollider(Collider2D* c, const std::vector<b2Fixture*>& fixtures, const b2Vec2& p1, const b2Vec2& p2,
                  NearestOnRay& best) {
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
#if STRATOSTACK_PHYSICS_CHECKS
        _checkRays.push_back({origin, dir, distance, layerMask, hit, _shapeEpoch});
#endif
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

bool World::Recast(const RaycastMemo& memo, Vec2 origin, Vec2 dir, float distance, uint32_t layerMask,
                   RaycastHit2D& out) {
    if (memo.world != _serial || memo.epoch != _shapeEpoch) return false;
    if (!(memo.origin == origin && memo.dir == dir && memo.distance == distance && memo.layerMask == layerMask))
        return false;
    Collider2D* h = memo.collider.get();
    if (memo.hit.collider &&
        (h != memo.hit.collider || h->_world != this || !h->_attached || !Alive(h) || !LayerOk(h, layerMask)))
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
        const bool touches =
            (std::fabs(d.x) <= m.extent.x + se.x) & (std::fabs(d.y) <= m.extent.y + se.y) &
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

#if STRATOSTACK_PHYSICS_CHECKS
void World::CheckRays(std::vector<std::string>& faults) {
    // Each answer a memo gave since the step, against the same ray cast afresh (while nothing
    // has been built since: after that the memo would not have answered).
    for (const RememberedRay& r : _checkRays) {
        if (r.epoch != _shapeEpoch) continue;
        const float len = r.dir.Length();
        const float dist = std::min(r.distance, 1e6f);
        NearestOnRay cb;
        cb.mask = r.layerMask;
        _world->RayCast(&cb, B(r.origin), B(r.origin + r.dir / len * dist));
        const RaycastHit2D fresh = HitOf(cb, dist);
        const bool same =
            fresh.collider == r.hit.collider && (!fresh || (std::fabs(fresh.distance - r.hit.distance) <= 1e-3f &&
                                                            std::fabs(fresh.normal.x - r.hit.normal.x) <= 1e-3f &&
                                                            std::fabs(fresh.normal.y - r.hit.normal.y) <= 1e-3f));
        if (same) continue;
        auto name = [](const RaycastHit2D& h) { return h ? h.collider->node()->Path() : std::string("nothing"); };
        faults.push_back(fmt::format(
            "ray memo from ({}, {}) along ({}, {}) answered {} at {}, a fresh ray finds {} at {}", r.origin.x,
            r.origin.y, r.dir.x, r.dir.y, name(r.hit), r.hit.distance, name(fresh), fresh.distance));
    }
}
#endif

}  // namespace engine::physics_detail
