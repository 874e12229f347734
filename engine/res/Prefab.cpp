/*
 * Parses prefab JSON and builds node trees from prefab and scene documents. BuildNode makes a
 * node, or builds an included prefab in its place, then applies fields, components and children,
 * recursing through BuildChildren. References between nodes are collected in a PropContext and
 * resolved once the tree they point into exists. Build and BuildScene wrap this in SuspendAwake
 * and ResumeAwake, so that components wake after their references are set. Bad input throws
 * LoadError, and the partly built nodes are destroyed before it leaves.
 */
#include "engine/res/Prefab.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/res/PropContext.h"
#include "engine/res/Resources.h"

namespace engine {

using Json = nlohmann::ordered_json;

// BuildNode casts json() back to this exact type, nlohmann::ordered_json; a pointer to a plain
// nlohmann::json passed in its place would be undefined behaviour.
struct Prefab::Impl {
    Json root;
};

// Only syntax, the outer object and the name are looked at here; wrong fields inside surface when
// the prefab is built. A missing or non-string name becomes "Node".
Prefab::Prefab(std::string file, const std::string& text) : _file(std::move(file)), _impl(std::make_unique<Impl>()) {
    try {
        _impl->root = Json::parse(text);
    } catch (const std::exception& ex) {
        throw LoadError(_file + ": " + ex.what());
    }
    if (!_impl->root.is_object()) throw LoadError(_file + ": a prefab must be a JSON object");
    auto it = _impl->root.find("name");
    _name = (it != _impl->root.end() && it->is_string()) ? it->get<std::string>() : "Node";
}

// Impl is complete at this point, which deleting it through a unique_ptr requires.
Prefab::~Prefab() = default;

// Points into this prefab, so it is valid only as long as the prefab lives.
const void* Prefab::json() const { return &_impl->root; }

namespace {

// Two numbers are enough and z then comes from def: scale [2, 2] gives (2, 2, 1). Entries after
// the third must be numbers too but are ignored.
Vec3 ReadVec3(const Json& j, const char* key, Vec3 def, const std::string& file) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_array() || it->size() < 2) throw LoadError(file + ": " + key + " must be [x, y, z]");
    for (auto& e : *it)
        if (!e.is_number()) throw LoadError(file + ": " + key + " must be [x, y, z]");
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), it->size() > 2 ? (*it)[2].get<float>() : def.z};
}

// Touches only the fields present, so a node that includes a prefab overrides just what it names.
// A vector is replaced whole: position [1, 2] sets z to the default, not to the prefab's z.
void ApplyNodeFields(Node* n, const Json& j, const std::string& file) {
    if (auto it = j.find("name"); it != j.end() && it->is_string()) n->name = it->get<std::string>();
    if (auto it = j.find("layer"); it != j.end() && it->is_number()) {
        double layer = it->get<double>();
        // Checked as a double, since converting an out-of-range double to int is undefined. A
        // fraction is cut off: 31.5 passes and becomes layer 31.
        if (!(layer >= 0 && layer < 32)) throw LoadError(file + ": " + n->Path() + ": layer must be 0 to 31");
        n->layer = static_cast<int>(layer);
    }
    if (j.contains("position")) n->SetLocalPosition(ReadVec3(j, "position", {}, file));
    if (j.contains("rotation")) n->SetLocalEulerAngles(ReadVec3(j, "rotation", {}, file));
    if (j.contains("scale")) n->SetLocalScale(ReadVec3(j, "scale", {1, 1, 1}, file));
    if (auto it = j.find("active"); it != j.end() && it->is_boolean()) n->SetActive(it->get<bool>());
}

// On a node that includes a prefab these components are added to the prefab's own; they do not
// replace them.
void AddComponents(Engine& e, Node* n, const Json& j, const std::shared_ptr<PropContext>& ctx) {
    auto it = j.find("components");
    if (it == j.end()) return;
    if (!it->is_array()) throw LoadError(ctx->file + ": " + n->Path() + ": components must be a list");
    for (auto& cj : *it) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            throw LoadError(ctx->file + ": " + n->Path() + ": a component needs a \"type\"");
        std::string type = cj["type"].get<std::string>();
        const auto* entry = e.registry().Find(type);
        if (!entry) throw LoadError(ctx->file + ": " + n->Path() + ": unknown component type " + type);
        auto comp = entry->make();
        PropReader reader(ctx, &cj, n->Path() + "/" + type);
        // Properties are read before attaching, so Deserialize runs while the component is not yet
        // on the node.
        comp->Deserialize(reader);
        Component* added = n->AttachComponent(std::move(comp), entry->hooks);
        // A component can start disabled: it wakes but gets no OnEnable or Update.
        if (auto en = cj.find("enabled"); en != cj.end() && en->is_boolean() && !en->get<bool>())
            added->SetEnabled(false);
    }
}

Node* BuildNode(Engine& e, const Json& j, Node* parent, const std::shared_ptr<PropContext>& ctx, int depth);

void BuildChildren(Engine& e, Node* n, const Json& j, const std::shared_ptr<PropContext>& ctx, int depth) {
    auto it = j.find("children");
    if (it == j.end()) return;
    if (!it->is_array()) throw LoadError(ctx->file + ": " + n->Path() + ": children must be a list");
    for (auto& cj : *it) BuildNode(e, cj, n, ctx, depth + 1);
}

// An empty path means `base` itself; other paths are looked up from it. Runs after the tree is
// built, so a reference may point to a node that comes later in the file.
void Resolve(const std::shared_ptr<PropContext>& ctx, Node* base, size_t from) {
    for (size_t i = from; i < ctx->resolvers.size(); ++i) {
        auto& r = ctx->resolvers[i];
        Node* target = r.path.empty() ? base : base->Find(r.path);
        if (!target) throw LoadError(ctx->file + ": " + r.what + ": dangling reference @" + r.path);
        if (!r.apply(target))
            throw LoadError(ctx->file + ": " + r.what + ": @" + r.path + " lacks the referenced component");
    }
}

Node* BuildNode(Engine& e, const Json& j, Node* parent, const std::shared_ptr<PropContext>& ctx, int depth) {
    // Children and included prefabs both add a level, so a prefab that includes itself ends in
    // this error instead of overflowing the stack. Depth 64 is still accepted.
    if (depth > 64) throw LoadError(ctx->file + ": node tree too deep (a prefab including itself?)");
    if (!j.is_object()) throw LoadError(ctx->file + ": a node must be a JSON object");
    Node* n = nullptr;
    if (auto it = j.find("prefab"); it != j.end()) {
        if (!it->is_string()) throw LoadError(ctx->file + ": prefab must be a resource path");
        std::string path = it->get<std::string>();
        auto prefab = e.resources().LoadPrefab(path);
        if (!prefab) throw LoadError(ctx->file + ": prefab " + path + " could not be loaded");
        // The nested prefab's own references resolve against its own root.
        auto nested = std::make_shared<PropContext>();
        nested->file = prefab->file();
        n = BuildNode(e, *static_cast<const Json*>(prefab->json()), parent, nested, depth + 1);
        // Done before the including node's fields and children are applied, so the prefab's paths
        // see its nodes just as its own file describes them.
        Resolve(nested, n, 0);
    } else {
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "Node";
        n = parent->AddChild(name);
    }
    ApplyNodeFields(n, j, ctx->file);
    AddComponents(e, n, j, ctx);
    BuildChildren(e, n, j, ctx, depth);
    return n;
}

}  // namespace

namespace PrefabBuilder {

Node* Build(Engine& e, const std::string& file, const void* json, Node* parent) {
    auto ctx = std::make_shared<PropContext>();
    ctx->file = file;
    e.SuspendAwake();
    Node* root = nullptr;
    // The parent may already have children. Those stay on failure, because nodes are removed from
    // the end until this count is reached.
    const size_t before = parent->childCount();
    try {
        root = BuildNode(e, *static_cast<const Json*>(json), parent, ctx, 0);
        Resolve(ctx, root, 0);
    } catch (...) {
        // Remove whatever part of the tree was built.
        while (parent->childCount() > before) e.DestroyImmediate(parent->GetChild(parent->childCount() - 1));
        // Waking has to be resumed on failure as well, or the engine would stay suspended after
        // the exception.
        e.ResumeAwake(nullptr);
        throw;
    }
    e.ResumeAwake(root);
    return root;
}

// All top-level nodes share one context resolved from the scene root, so they can refer to each
// other in any order. On failure the scene root is emptied completely, not just back to an earlier
// count as in Build.
void BuildScene(Engine& e, const std::string& file, const void* sceneJson, Node* sceneRoot) {
    const Json& doc = *static_cast<const Json*>(sceneJson);
    // Checked before SuspendAwake, so this throw has nothing to undo.
    if (!doc.is_object() || !doc.contains("nodes") || !doc["nodes"].is_array())
        throw LoadError(file + ": a scene needs a \"nodes\" list");
    auto ctx = std::make_shared<PropContext>();
    ctx->file = file;
    e.SuspendAwake();
    try {
        for (auto& nj : doc["nodes"]) BuildNode(e, nj, sceneRoot, ctx, 0);
        Resolve(ctx, sceneRoot, 0);
    } catch (...) {
        while (sceneRoot->childCount() > 0) e.DestroyImmediate(sceneRoot->GetChild(sceneRoot->childCount() - 1));
        e.ResumeAwake(nullptr);
        throw;
    }
    e.ResumeAwake(sceneRoot);
}

}  // namespace PrefabBuilder

}  // namespace engine
