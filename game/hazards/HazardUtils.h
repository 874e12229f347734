#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Collider2D;
class Node;
class PolygonCollider2D;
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

// The polygon area of a spawn-area node, or null (with an error line naming the node).
const engine::PolygonCollider2D* AreaOf(const engine::Node* area);

}  // namespace game
