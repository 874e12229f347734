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
    if (engine::Rigidbody2D* rb = c->attachedRigidbody())
        if (auto* b = rb->node()->GetComponent<CubeController>()) return b;
    return c->node()->GetComponent<CubeController>();
}

namespace {
const void* MarkKey(const BodyCache::Entry& e) {
    if (engine::Rigidbody2D* b = e.body.get()) return b;
    if (CubeController* k = e.block.get()) return k;
    return e.key;
}
}  // namespace

uint32_t BodyCache::MarkOf(const Entry& e) {
    auto [it, added] = _marks.try_emplace(MarkKey(e), static_cast<uint32_t>(_markSteps.size()));
    if (added) _markSteps.push_back(0);
    return it->second;
}

size_t BodyCache::Slot(const engine::Collider2D* c) const {
    const size_t mask = _slots.size() - 1;
    size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(c) >> 4) * 0x9E3779B97F4A7C15ull) & mask;
    while (_slots[i].key && _slots[i].key != c) i = (i + 1) & mask;
    return i;
}

const BodyCache::Entry& BodyCache::Get(engine::Collider2D* c) {
    if (_slots.empty()) Rebuild(64, false);
    size_t i = Slot(c);
    Entry& e = _slots[i];
    if (e.key == c && e.id == c->instanceId()) return e;
    if (!e.key) {
        if ((_used + 1) * 2 > _slots.size()) {
            Rebuild(_slots.size() * 2, false);
            return Get(c);
        }
        ++_used;
    }
    e.key = c;
    e.id = c->instanceId();
    e.body = c->attachedRigidbody();
    e.block = BlockOf(c);
    e.note.reset();
    e.version = 0;
    e.mark = MarkOf(e);
    return e;
}

void BodyCache::Rebuild(size_t capacity, bool prune) {
    std::vector<Entry> old = std::move(_slots);
    _slots.assign(capacity, Entry{});
    _used = 0;
    if (prune) {
        _marks.clear();
        _markSteps.clear();
    }
    for (Entry& e : old) {
        if (!e.key || (prune && !e.body && !e.block)) continue;
        if (prune) e.mark = MarkOf(e);
        _slots[Slot(e.key)] = std::move(e);
        ++_used;
    }
}

void BodyCache::NextStep() {
    ++_step;
    if (_used < _pruneAt) return;
    // Many colliders known: forget those that are gone, and every mark with them (none is of
    // this step yet).
    const auto live = static_cast<size_t>(std::count_if(_slots.begin(), _slots.end(), [](const Entry& e) {
        return e.key && (e.body || e.block);
    }));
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
