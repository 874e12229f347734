#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Engine;

// A scene object: name, active flag, transform, ordered children and components.
// The parent owns its children; top-level nodes are owned by their scene.
class Node : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    std::string name;
    int layer = 0;

    // Active state.
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // Hierarchy. parent() is null for top-level nodes.
    Node* parent() const;
    size_t childCount() const { return _children.size(); }
    Node* GetChild(size_t i) const { return _children[i].get(); }
    const std::vector<std::unique_ptr<Node>>& children() const { return _children; }
    // Moves this node under p (null: top level of its scene). Keeps the world placement when asked.
    void SetParent(Node* p, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Creates a new empty child.
    Node* AddChild(const std::string& childName);
    // Direct child by name, or null.
    Node* FindChild(std::string_view childName) const;
    // Path of child names separated by '/', or null.
    Node* Find(std::string_view path) const;
    // Depth-first search of the subtree (not this node) by name.
    Node* FindDeep(std::string_view childName) const;
    bool IsChildOf(const Node* ancestor) const;
    // Path from the top-level node, names joined by '/'.
    std::string Path() const;

    // Local transform (Euler degrees; z is the 2D angle).
    Vec3 localPosition() const { return _localPosition; }
    Vec3 localEulerAngles() const { return _localEuler; }
    Vec3 localScale() const { return _localScale; }
    void SetLocalPosition(const Vec3& p) {
        _localPosition = p;
        Touch();
    }
    void SetLocalEulerAngles(const Vec3& e) {
        _localEuler = e;
        Touch();
    }
    void SetLocalScale(const Vec3& s) {
        _localScale = s;
        Touch();
    }
    // Turns by degrees about z relative to the current rotation.
    void RotateZ(float deg) {
        _localEuler.z += deg;
        Touch();
    }

    // World transform, computed through the parents (cached until this node or one above it moves).
    Vec3 position() const { return World().position; }
    void SetPosition(const Vec3& worldPos);
    Vec3 eulerAngles() const { return World().euler; }  // world Euler angles (sums along the chain)
    float rotationZ() const { return World().euler.z; }
    void SetEulerAngles(const Vec3& worldEuler);
    Vec3 lossyScale() const { return World().scale; }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    // Bumped on every transform change of this node (physics uses it to see code moves).
    uint64_t transformVersion() const { return _transformVersion; }
    // Grows with every transform change of any node: unchanged means nothing moved anywhere.
    static uint64_t TransformEpoch() { return s_touches; }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c), Component::HookMaskOf<T>());
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> c, uint32_t hooks);
    template <class T>
    T* GetComponent() const {
        // Most lookups name a concrete class: compare the type identity first, cast only if needed.
        if constexpr (requires { T::StaticTypeId(); }) {
            const void* id = T::StaticTypeId();
            for (auto& c : _components)
                if (!c->isDestroyed() && c->TypeId() == id) return static_cast<T*>(c.get());
        }
        for (auto& c : _components)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : _children) {
            if (!includeInactive && !ch->activeInHierarchy()) continue;
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : _children)
            if (includeInactive || ch->activeInHierarchy()) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent())
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    // Every hook any component ever put on this node has (kHook* bits): physics events skip
    // nodes nobody listens on without looking at their components.
    uint32_t componentHooks() const { return _componentHooks; }
    // Removes a component at the end of the frame.
    void RemoveComponent(Component* c);

    // Survives scene loads (application-wide singletons).
    bool dontDestroyOnLoad() const { return _dontDestroyOnLoad; }
    void MarkDontDestroyOnLoad();

    // Destroy was requested (with no delay left): the node gets no further calls.
    bool isDestroying() const { return _destroying; }

    // Internal: scene root holder.
    bool isSceneRoot() const { return _isSceneRoot; }

    // Visits the subtree (this node first), depth-first in child order.
    void Walk(const std::function<void(Node*)>& fn);

private:
    friend class Engine;
    friend class SceneManager;
    friend class Scene;
    void Touch() {
        ++_transformVersion;
        ++s_touches;
    }
    static inline uint64_t s_touches = 1;  // any transform change anywhere
    struct WorldCache {
        uint64_t stamp = 0;        // 0: never computed
        uint64_t touches = 0;      // s_touches when last known valid: nothing moved since
        uint64_t ownVersion = 0;   // _transformVersion it was computed from
        uint64_t parentStamp = 0;  // the parent's stamp it was computed from
        const Node* parent = nullptr;
        Vec3 position, euler, scale{1, 1, 1};
    };
    const WorldCache& World() const;
    void UpdateActiveInHierarchy(bool parentActive);
    void SetDestroyingRecursive();

    Node* _parent = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Vec3 _localPosition{0, 0, 0};
    Vec3 _localEuler{0, 0, 0};
    Vec3 _localScale{1, 1, 1};
    uint64_t _transformVersion = 1;
    uint32_t _componentHooks = 0;
    mutable WorldCache _world;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _dontDestroyOnLoad = false;
    bool _destroying = false;
    bool _isSceneRoot = false;
};

}  // namespace engine
