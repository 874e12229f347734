// Collision pairs: one count per pair of colliders, however many of their fixtures touch, so an
// enter is reported once when the first fixture pair starts touching. Contacts that our own
// rebuild or type switch cut are held for a few steps and, when they come back, are no new
// touch. Box2D's callbacks only record; enters reach components after the step.
#include "engine/physics/WorldDetail.h"

namespace engine::physics_detail {

namespace {

// Contacts that our own rebuild cut get this many steps to come back before they count as ended.
constexpr int kHoldSteps = 4;

}  // namespace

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
            if (it->second.count > 0)
                it->second.held = 0;  // came back
            else if (--it->second.held > 0)
                keep = true;  // still waiting
            else
                _pairs.erase(it);  // gone for good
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

}  // namespace engine::physics_detail
