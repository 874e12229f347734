// The cache checks of debug and sanitizer builds: each cache the step keeps to save work (the
// moved places, what settled areas take on trust, the colliders' area counts, the ray memos'
// answers) is compared with what a fresh query finds. Nothing here changes the world.
#include "engine/physics/PhysicsChecks.h"

#if STRATOSTACK_PHYSICS_CHECKS

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "engine/physics/WorldDetail.h"

namespace engine::physics_detail {

namespace {

// The bounds of a body's fixtures as it stands, without the moved places' slack.
bool BoundsOf(const b2Body* b, Vec2& lo, Vec2& hi) {
    bool any = false;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
        lo = any ? Vec2{std::min(lo.x, box.lowerBound.x), std::min(lo.y, box.lowerBound.y)} : V(box.lowerBound);
        hi = any ? Vec2{std::max(hi.x, box.upperBound.x), std::max(hi.y, box.upperBound.y)} : V(box.upperBound);
        any = true;
    }
    return any;
}

std::string NameOf(const Node* n) { return n ? n->Path() : std::string("(no node)"); }

// Every solid fixture an area's shapes overlap, tested in full (no trust in last step's answer).
struct FreshAreaQuery : b2QueryCallback {
    const TriggerState* ts;
    const b2Body* ownBody;
    bool triggerStatic;
    std::vector<Collider2D*> found;
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* o = OwnerOf(f);
        const b2Body* body = f->GetBody();
        if (!o || body == ownBody || (triggerStatic && body->GetType() == b2_staticBody)) return true;
        if (o->node()->isDestroying() || !b2TestOverlap(ts->aabb, f->GetAABB(0))) return true;
        b2Transform id;
        id.SetIdentity();
        bool in = false;
        for (const auto& s : ts->polys) in = in || b2TestOverlap(&s, 0, f->GetShape(), 0, id, body->GetTransform());
        for (const auto& s : ts->circles) in = in || b2TestOverlap(&s, 0, f->GetShape(), 0, id, body->GetTransform());
        if (in) found.push_back(o);
        return true;
    }
};

}  // namespace

std::vector<std::string> World::Validate() {
    std::vector<std::string> faults;
    CheckMovedPlaces(faults);
    CheckAreas(faults);
    CheckRays(faults);
    return faults;
}

void World::CheckMovedPlaces(std::vector<std::string>& faults) {
    auto covers = [](const MovedPlace& m, Vec2 lo, Vec2 hi) {
        return m.centre.x - m.extent.x <= lo.x && m.centre.y - m.extent.y <= lo.y && hi.x <= m.centre.x + m.extent.x &&
               hi.y <= m.centre.y + m.extent.y;
    };
    // Each place is listed once, where its body says, and covers the body as it stands. (A body
    // destroyed since the step moves the shape epoch; its place is stale then, and unread.)
    const bool placesLive = _placesEpoch == _shapeEpoch;
    for (size_t i = 0; placesLive && i < _movedPlaces.size(); ++i) {
        const MovedPlace& m = _movedPlaces[i];
        if (m.link->placedStep != _stepNo || m.link->placeIndex != i)
            faults.push_back(fmt::format("moved place {} of {} is not where its body says", i, NameOf(m.link->node)));
        Vec2 lo, hi;
        if (m.link->body && BoundsOf(m.link->body, lo, hi) && !covers(m, lo, hi))
            faults.push_back(fmt::format("moved place of {} does not cover its body", NameOf(m.link->node)));
    }
    // Whatever moved since the last check (one step ago, the world's make-up unchanged) is listed.
    const bool compare = placesLive && _checkStep != 0 && _checkStep + 1 == _stepNo && _checkEpoch == _shapeEpoch;
    std::unordered_map<const BodyLink*, std::pair<Vec2, Vec2>> now;
    for (const LinkSlot& slot : _slots) {
        Vec2 lo, hi;
        if (!slot.body || !BoundsOf(slot.body, lo, hi)) continue;
        now[slot.link] = {lo, hi};
        if (!compare) continue;
        auto it = _checkBounds.find(slot.link);
        if (it != _checkBounds.end() && it->second.first == lo && it->second.second == hi) continue;
        const BodyLink& link = *slot.link;
        if (link.placedStep == _stepNo && covers(_movedPlaces[link.placeIndex], lo, hi)) continue;
        faults.push_back(fmt::format("{} moved in step {} but is not on its moved places", NameOf(link.node), _stepNo));
    }
    _checkBounds.swap(now);
    _checkStep = _stepNo;
    _checkEpoch = _shapeEpoch;
}

void World::CheckAreas(std::vector<std::string>& faults) {
    std::unordered_map<const Collider2D*, int> listed;
    for (Collider2D* t : _triggers) {
        const TriggerState& ts = *t->_trigger;
        for (Collider2D* o : ts.overlaps) ++listed[o];
        if (!ts.looked || ts.evaluatedStep != _stepNo) {
            if (!ts.looked && !ts.overlaps.empty())
                faults.push_back(fmt::format("area {} was not looked at but lists colliders", NameOf(t->node())));
            continue;
        }
        const Rigidbody2D* rb = ts.rb.get();
        FreshAreaQuery q;
        q.ts = &ts;
        q.ownBody = rb ? rb->_link.body : nullptr;
        q.triggerStatic = !rb || rb->bodyType() == RigidbodyType2D::Static;
        _world->QueryAABB(&q, ts.aabb);
        std::vector<Collider2D*> fresh = std::move(q.found), kept;
        for (Collider2D* o : ts.overlaps)
            if (!o->node()->isDestroying()) kept.push_back(o);
        std::sort(fresh.begin(), fresh.end());
        fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
        std::sort(kept.begin(), kept.end());
        if (std::adjacent_find(kept.begin(), kept.end()) != kept.end())
            faults.push_back(fmt::format("area {} lists a collider twice", NameOf(t->node())));
        if (kept == fresh) continue;
        std::vector<Collider2D*> missing, extra;
        std::set_difference(fresh.begin(), fresh.end(), kept.begin(), kept.end(), std::back_inserter(missing));
        std::set_difference(kept.begin(), kept.end(), fresh.begin(), fresh.end(), std::back_inserter(extra));
        faults.push_back(fmt::format("area {}: {} in it not listed (first {}), {} listed not in it (first {})",
                                     NameOf(t->node()), missing.size(),
                                     missing.empty() ? "-" : NameOf(missing[0]->node()), extra.size(),
                                     extra.empty() ? "-" : NameOf(extra[0]->node())));
    }
    // A collider's count of areas is the number that list it.
    for (const Collider2D* c : _allColliders) {
        auto it = listed.find(c);
        const int want = it == listed.end() ? 0 : it->second;
        if (c->_inTriggers != want)
            faults.push_back(fmt::format("{} counts {} areas, {} list it", NameOf(c->node()), c->_inTriggers, want));
    }
}

}  // namespace engine::physics_detail

#endif
