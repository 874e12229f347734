#pragma once
#include <cstdint>
#include <string>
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

// What a field remembers about a body in its area between physics steps (finding the block
// component by type is the costly part of a field's step).
class BodyCache {
public:
    struct Entry {
        const engine::Rigidbody2D* key = nullptr;
        uint64_t id = 0;                        // the body's instance id: a new body at the same address is new
        engine::Ref<engine::Rigidbody2D> body;  // for forgetting it once it is gone
        engine::Ref<CubeController> block;
        uint64_t version = 0;  // the field's own: a transform version seen
    };
    // The body's entry, its block looked up when the body is new here.
    Entry& Get(engine::Rigidbody2D* body);
    // A new physics step (from the field's FixedUpdate): now and then forgets bodies that are gone.
    void NextStep();

private:
    // Open addressing by body address (asked for every body in the area every step).
    std::vector<Entry> _slots;
    size_t _used = 0;
    size_t _pruneAt = 256;
    size_t Slot(const engine::Rigidbody2D* b) const;
    // Moves the entries into `capacity` slots; `prune` also drops those whose body is gone.
    void Rebuild(size_t capacity, bool prune);
};

// The polygon area of a spawn-area node, or null (with an error line naming the node).
const engine::PolygonCollider2D* AreaOf(const engine::Node* area);

}  // namespace game
