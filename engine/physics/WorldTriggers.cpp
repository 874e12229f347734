// Trigger areas: one broadphase query per area per step at most (up to 64 busy areas share one),
// and none for a settled area, one whose shape and the world's make-up are as they were last
// step: what was in it and stood still still is, so only what was in it and moved, and what
// moved into its box, is tested where it is now. A collider's _inTriggers is the number of
// areas that list it. Enters and stays come in the query's order (Box2D's: the same for the
// same world), exits after them.
#include <algorithm>

#include "engine/physics/WorldDetail.h"

namespace engine::physics_detail {

namespace {

// Whether a box lies wholly inside a convex piece given in world coordinates.
bool BoxInside(const b2AABB& b, const b2PolygonShape& s) {
    const b2Vec2 corners[4] = {
        b.lowerBound, {b.upperBound.x, b.lowerBound.y}, b.upperBound, {b.lowerBound.x, b.upperBound.y}};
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

uint64_t ChainKey(const Node* n) {
    uint64_t key = 1469598103934665603ull;
    for (; n; n = n->parent()) {
        key ^= n->transformVersion() + reinterpret_cast<uintptr_t>(n) * 0x9E3779B97F4A7C15ull;
        key *= 1099511628211ull;
    }
    return key;
}

}  // namespace

// The shared query of a run of areas: each fixture found is tested against every area it may
// touch while it is at hand.
struct World::AreaQuery : b2QueryCallback {
    const TriggerArea* areas;
    size_t count;
    const PassMarks* marks;
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* o = OwnerOf(f);
        if (!o) return true;
        marks->Touch(o);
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

void World::PassMarks::Touch(Collider2D* o) const {
    if (o->_pass == pass) return;
    o->_wasInMask = lastPass && o->_pass == lastPass ? o->_foundMask : 0;
    o->_pass = pass;
    o->_foundMask = 0;
}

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
        if (!ts.hasShape)
            ts.aabb = box;
        else
            ts.aabb.Combine(box);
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

size_t World::EvaluateTriggers() {
    _triggerEvents.clear();
    _bodyAreas.clear();
    _looked = 0;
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
    return _looked;
}

void World::EvaluateTriggerGroup(size_t first, size_t last, bool carry) {
    if (++_stamp == 0) ++_stamp;
    const PassMarks marks{_stamp, carry ? _lastPass : 0};
    _lastPass = marks.pass;
    ListAreas(first, last, carry, marks);
    // Settled areas need no query. Of the rest, areas with something in them last step share
    // one; the others (clouds far from the tower) look alone, so the fixtures of the tower are
    // not tested against them one by one.
    const size_t searched = static_cast<size_t>(
        std::stable_partition(_areas.begin(), _areas.end(), [](const TriggerArea& a) { return !a.settled; }) -
        _areas.begin());
    const size_t busy =
        static_cast<size_t>(std::stable_partition(_areas.begin(), _areas.begin() + static_cast<long>(searched),
                                                  [](const TriggerArea& a) { return !a.ts->overlaps.empty(); }) -
                            _areas.begin());
    SearchAreas(searched, busy, marks);
    RecheckSettledAreas(searched, marks);
    CloseAreas(first, last, marks.pass);
}

void World::ListAreas(size_t first, size_t last, bool carry, const PassMarks& marks) {
    // Masks on the colliders tell, per area of the pass, what each was listed in and has been
    // found in. Without a carried pass every listed collider is marked here first.
    _areas.clear();
    for (size_t k = first; k < last; ++k) {
        Collider2D* t = _triggers[k];
        TriggerState& ts = *t->_trigger;
        const uint64_t bit = 1ull << (k - first);
        if (!carry)
            for (Collider2D* o : ts.overlaps) {
                marks.Touch(o);
                o->_wasInMask |= bit;
            }
        ts.looked = false;
        const Rigidbody2D* rb = ts.rb.get();
        if (!Alive(t) || (rb && !rb->simulated())) continue;
        UpdateTriggerShapes(t, ts);
        if (!ts.hasShape) continue;
        ts.looked = true;
        ++_looked;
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
}

void World::SearchAreas(size_t searched, size_t busy, const PassMarks& marks) {
    auto query = [&](size_t from, size_t count) {
        AreaQuery q;
        q.areas = _areas.data() + from;
        q.count = count;
        q.marks = &marks;
        b2AABB box = _areas[from].aabb;
        for (size_t i = from + 1; i < from + count; ++i) box.Combine(_areas[i].aabb);
        _world->QueryAABB(&q, box);
        ++_profile.areaQueries;
    };
    if (busy > 0) query(0, busy);
    for (size_t i = busy; i < searched; ++i) query(i, 1);
}

void World::RecheckSettledAreas(size_t searched, const PassMarks& marks) {
    // What was in a settled area and stood still still is; what was in it and moved, and
    // whatever else moved into its box, is tested where it is now.
    for (size_t i = searched; i < _areas.size(); ++i) {
        const TriggerArea& a = _areas[i];
        ++_profile.settledAreas;
        for (Collider2D* o : a.ts->overlaps) {
            marks.Touch(o);
            const BodyLink* link = o->_attached;
            // (An awake body's movedStep is past this step: no need to ask Box2D.)
            if (link && link->body && link->movedStep < _stepNo)
                AreaQuery::Found(o, a);
            else
                AreaQuery::Test(o, o->_fixtures, a);
        }
        for (const MovedPlace& m : _movedPlaces) {
            if (m.centre.x + m.extent.x < a.aabb.lowerBound.x || m.centre.x - m.extent.x > a.aabb.upperBound.x ||
                m.centre.y + m.extent.y < a.aabb.lowerBound.y || m.centre.y - m.extent.y > a.aabb.upperBound.y)
                continue;
            for (Collider2D* o : m.link->colliders) {
                marks.Touch(o);
                if ((o->_wasInMask | o->_foundMask) & a.bit) continue;  // listed: seen above
                AreaQuery::Test(o, o->_fixtures, a);
            }
        }
    }
}

void World::CloseAreas(size_t first, size_t last, uint32_t pass) {
    // Per area: enters and stays in the query's order, then exits, those listed before and not
    // found now.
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
                if (Alive(t))
                    ForEachReceiver(t->node(), kHookTriggerExit, [&](Component* c) { c->OnTriggerExit2D(o); });
                if (Alive(o))
                    ForEachReceiver(bodyNode(o), kHookTriggerExit, [&](Component* c) { c->OnTriggerExit2D(t); });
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

}  // namespace engine::physics_detail
