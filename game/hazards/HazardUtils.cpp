/*
 * Helpers the hazards share: copying template nodes, finding a collider's block or a spawn area's
 * polygon, and BodyCache, a hash table that spares fields a component lookup per body and step. A
 * field calls Get for its bodies and NextStep between steps.
 */
#include "game/hazards/HazardUtils.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blocks/CubeController.h"

namespace game {

void PrefabSource::Deserialize(engine::PropReader& r) { r.Read("path", path); }

engine::Node* InstantiateTemplate(const engine::Node* tmpl, engine::Node* parent) {
    if (!tmpl) return nullptr;
    auto* src = tmpl->GetComponent<PrefabSource>();
    if (!src || src->path.empty()) {
        engine::Log::Error("{} is no template: it names no prefab", tmpl->name);
        return nullptr;
    }
    engine::Node* n = engine::Instantiate(src->path, parent);
    if (n && !n->activeSelf()) n->SetActive(true);
    return n;
}

CubeController* BlockOf(const engine::Collider2D* c) {
    if (!c) return nullptr;
    // The body's node comes first, so a collider on a child node still leads to the block that
    // owns the body.
    if (engine::Rigidbody2D* rb = c->attachedRigidbody())
        if (auto* b = rb->node()->GetComponent<CubeController>()) return b;
    return c->node()->GetComponent<CubeController>();
}

// Returns the body's slot, or the empty one where it would go; after the last slot the search
// wraps to 0. The mask needs a power-of-two capacity, and the loop needs at least one empty slot
// to end.
size_t BodyCache::Slot(const engine::Rigidbody2D* b) const {
    const size_t mask = _slots.size() - 1;
    size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(b) >> 4) * 0x9E3779B97F4A7C15ull) & mask;
    while (_slots[i].key && _slots[i].key != b) i = (i + 1) & mask;
    return i;
}

// The returned reference holds only until the next Get or NextStep, since either may rebuild the
// table.
BodyCache::Entry& BodyCache::Get(engine::Rigidbody2D* body) {
    if (_slots.empty()) Rebuild(64, false);
    Entry& e = _slots[Slot(body)];
    // A new body at a known address fails the id test and refills the same slot, without raising
    // _used.
    if (e.key == body && e.id == body->instanceId()) return e;
    if (!e.key) {
        // The table stays at most half full: with 64 slots the 33rd body doubles it to 128. The
        // slot must then be looked up again, as e pointed into the old table.
        if ((_used + 1) * 2 > _slots.size()) {
            Rebuild(_slots.size() * 2, false);
            return Get(body);
        }
        ++_used;
    }
    e.key = body;
    e.id = body->instanceId();
    e.body = body;
    e.block = body->node()->GetComponent<CubeController>();
    e.version = 0;
    return e;
}

// Entries are placed anew rather than blanked in their slots, as a gap would cut off entries found
// by probing past it.
void BodyCache::Rebuild(size_t capacity, bool prune) {
    std::vector<Entry> old = std::move(_slots);
    _slots.assign(capacity, Entry{});
    _used = 0;
    for (Entry& e : old) {
        if (!e.key || (prune && !e.body)) continue;
        _slots[Slot(e.key)] = std::move(e);
        ++_used;
    }
}

void BodyCache::NextStep() {
    if (_used < _pruneAt) return;
    // Many bodies known: forget those that are gone.
    const auto live = static_cast<size_t>(
        std::count_if(_slots.begin(), _slots.end(), [](const Entry& e) { return e.key && e.body; }));
    // 300 live bodies need 1200 slots, so the capacity becomes 2048 and the next pruning waits for
    // 600 entries.
    size_t capacity = 64;
    while (capacity < live * 4) capacity *= 2;
    Rebuild(capacity, true);
    _pruneAt = std::max<size_t>(256, _used * 2);
}

const engine::PolygonCollider2D* AreaOf(const engine::Node* area) {
    if (!area) {
        engine::Log::Error("A hazard spawn area is missing");
        return nullptr;
    }
    auto* poly = area->GetComponent<engine::PolygonCollider2D>();
    if (!poly) engine::Log::Error("Spawn area {} has no polygon area", area->name);
    return poly;
}

}  // namespace game
