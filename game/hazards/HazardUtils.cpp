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

const BodyCache::Entry& BodyCache::Get(engine::Collider2D* c) {
    auto it = _map.find(c);
    if (it != _map.end() && it->second.collider.get() == c) return it->second;
    if (_map.size() >= _pruneAt) {
        // Forget colliders that are gone.
        std::erase_if(_map, [](const auto& kv) { return !kv.second.collider; });
        _pruneAt = std::max<size_t>(256, _map.size() * 2);
    }
    Entry e;
    e.collider = c;
    e.body = c->attachedRigidbody();
    e.block = BlockOf(c);
    return _map[c] = e;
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
