#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider2D;
class Node;
class PolygonCollider2D;
class Rigidbody2D;
}  // namespace engine

namespace game {

class CubeController;

// Put on a template node of the scene (beam, ray picture, ice overlay, explosions): names the
// prefab the template was made from, so copies come from the same file.
class PrefabSource : public engine::Component {
    ENGINE_COMPONENT(PrefabSource)
public:
    std::string path;
    void Deserialize(engine::PropReader& r) override;
};

// A new copy of a template node under parent (switched on even when the template is off);
// null, with an error line, when the node has no PrefabSource or the prefab fails.
engine::Node* InstantiateTemplate(const engine::Node* tmpl, engine::Node* parent);

// The block a collider belongs to: the behaviour on the collider's body node or its own node.
CubeController* BlockOf(const engine::Collider2D* c);

// What a field needs to know about a collider in its area, remembered between physics steps
// (finding components by type is the costly part of a field's step).
class BodyCache {
public:
    struct Entry {
        engine::Collider2D* key = nullptr;
        uint64_t id = 0;  // the collider's instance id: a new collider at the same address is new
        engine::Ref<engine::Rigidbody2D> body;
        engine::Ref<CubeController> block;
        uint32_t mark = 0;  // slot of the step its body (block, collider) was last taken
        mutable engine::Ref<engine::Component> note;  // the field's own, per collider
        mutable uint64_t version = 0;                 // the field's own: a transform version seen
    };
    // The collider's body and block (either may be null); looked up again when it was replaced.
    const Entry& Get(engine::Collider2D* c);
    // A new physics step (from the field's FixedUpdate): forgets colliders that are gone.
    void NextStep();
    // True the first time in this step: a field acts once a step on each body, however many
    // of its colliders are in the area.
    bool FirstThisStep(const Entry& e) {
        uint64_t& last = _markSteps[e.mark];
        if (last == _step) return false;
        last = _step;
        return true;
    }

private:
    // Open addressing by collider address (asked for every overlap of every step).
    std::vector<Entry> _slots;
    size_t _used = 0;
    std::unordered_map<const void*, uint32_t> _marks;  // slot by body (else block, else collider)
    std::vector<uint64_t> _markSteps;
    uint32_t MarkOf(const Entry& e);
    uint64_t _step = 1;
    size_t _pruneAt = 256;
    size_t Slot(const engine::Collider2D* c) const;
    // Moves the entries into `capacity` slots; `prune` also drops those whose body and block
    // are gone and gives the marks fresh slots.
    void Rebuild(size_t capacity, bool prune);
};

// The polygon area of a spawn-area node, or null (with an error line naming the node).
const engine::PolygonCollider2D* AreaOf(const engine::Node* area);

}  // namespace game
