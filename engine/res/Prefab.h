#pragma once
#include <memory>
#include <string>

namespace engine {

class Node;
class Engine;

// A parsed prefab file: one node tree, instanced by Engine::Instantiate.
class Prefab {
public:
    // Parses text; throws LoadError naming `file` when the JSON is broken.
    Prefab(std::string file, const std::string& text);
    ~Prefab();
    const std::string& file() const { return _file; }
    const std::string& name() const { return _name; }
    const void* json() const;  // the root node object (nlohmann::ordered_json)

private:
    std::string _file;
    std::string _name;
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Builds node trees from prefab/scene JSON. Throws LoadError naming the file.
namespace PrefabBuilder {
// Builds the node object `json` (and its subtree) under parent; resolves references relative
// to the built root; Awake runs after resolution.
Node* Build(Engine& e, const std::string& file, const void* json, Node* parent);
// Builds a scene's "nodes" array under the scene root; references resolve from the scene root.
void BuildScene(Engine& e, const std::string& file, const void* sceneJson, Node* sceneRoot);
}  // namespace PrefabBuilder

}  // namespace engine
