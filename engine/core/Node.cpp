/*
 * Implements the scene tree: ownership of children, effective active state, cached world
 * transforms and component attachment. Each node owns its children through unique_ptr, while the
 * raw _parent pointer also links top-level nodes to a scene root that parent() conceals. Transform
 * setters store local values and call Touch; World later recomputes what is out of date, working
 * down from the ancestors. Changes of active state pass down the tree and are reported to the
 * current Engine, if there is one.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Contract.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

Node::Node(std::string n) : name(std::move(n)) { _activeInHierarchy = true; }

Node::~Node() {
    // Children first, then own components, so handles see a consistent teardown.
    _children.clear();
    _components.clear();
}

Node* Node::parent() const { return (_parent && !_parent->_isSceneRoot) ? _parent : nullptr; }

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    bool parentActive = _parent ? _parent->_activeInHierarchy : true;
    UpdateActiveInHierarchy(parentActive);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && _activeSelf;
    // A child switched off by its own flag stops the walk here, so its subtree is not visited when
    // the parent toggles.
    if (now == _activeInHierarchy) {
        return;
    }
    _activeInHierarchy = now;
    Engine* e = Engine::Current();
    // Activation is reported for a parent before its children, deactivation for the children
    // before their parent.
    if (now) {
        if (e) e->OnActivated(this);
        for (auto& c : _children) c->UpdateActiveInHierarchy(true);
    } else {
        for (auto& c : _children) c->UpdateActiveInHierarchy(false);
        if (e) e->OnDeactivated(this);
    }
}

void Node::SetParent(Node* p, bool worldPositionStays) {
    Node* target = p;
    if (!target) {
        // Top level of the scene this node lives in (or the active scene).
        Node* root = _parent;
        while (root && !root->_isSceneRoot) root = root->_parent;
        // A free-standing node has no scene root above it, so the active scene's root is used;
        // with no such scene the call does nothing.
        if (!root && Engine::Current() && Engine::Current()->scenes().active())
            root = Engine::Current()->scenes().active()->root();
        target = root;
    }
    if (target == _parent || !target) return;
    // Either would make a cycle and cut the subtree off its scene.
    if (!ENGINE_CONTRACT(target != this, "SetParent: {} onto itself", Path())) return;
    if (!ENGINE_CONTRACT(!target->IsChildOf(this), "SetParent: {} onto its own descendant {}", Path(), target->Path()))
        return;
    // A node moved under one being destroyed would die with it unasked.
    if (!ENGINE_CONTRACT(_destroying || !target->_destroying, "SetParent: {} onto {}, which is being destroyed", Path(),
                         target->Path()))
        return;

    // World values must be read before the links change, since they are computed through the old
    // parent.
    Vec3 wp = position();
    Vec3 we = eulerAngles();
    Vec3 ws = lossyScale();

    std::unique_ptr<Node> self;
    if (_parent) {
        auto& sib = _parent->_children;
        auto it = std::find_if(sib.begin(), sib.end(), [this](auto& u) { return u.get() == this; });
        if (it != sib.end()) {
            // The pointer is moved out before its slot is erased; erasing a filled slot would
            // delete this node.
            self = std::move(*it);
            sib.erase(it);
        }
    }
    if (!self) self.reset(this);  // was a free-standing node: the new parent takes ownership
    _parent = target;
    target->_children.push_back(std::move(self));

    if (worldPositionStays) {
        SetPosition(wp);
        SetEulerAngles(we);
        Node* par = parent();
        Vec3 ps = par ? par->lossyScale() : Vec3::One();
        // A parent scale of 0 cannot be divided out, so the world scale is kept as the local one.
        // Otherwise a world scale of 6 under a parent scale of 2 gives 3.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        _localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // Needed even when the local values stay: World could otherwise return the result cached under
    // the old parent.
    Touch();
    UpdateActiveInHierarchy(target->_activeInHierarchy);
}

int Node::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto& sib = _parent->_children;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& sib = _parent->_children;
    int cur = GetSiblingIndex();
    std::unique_ptr<Node> self = std::move(sib[cur]);
    sib.erase(sib.begin() + cur);
    // Clamped after removal: with 4 children, 3 remain, so index 9 becomes 3 and the node goes
    // last.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, std::move(self));
}

Node* Node::AddChild(const std::string& childName) {
    auto n = std::make_unique<Node>(childName);
    Node* raw = n.get();
    raw->_parent = this;
    // Starting from false makes the update below see a change and report the activation when this
    // node is active.
    raw->_activeInHierarchy = false;
    _children.push_back(std::move(n));
    raw->UpdateActiveInHierarchy(_activeInHierarchy);
    if (_destroying) raw->SetDestroyingRecursive();
    return raw;
}

Node* Node::FindChild(std::string_view childName) const {
    for (auto& c : _children)
        if (c->name == childName) return c.get();
    return nullptr;
}

Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Empty parts are skipped, so "a//b" finds the same node as "a/b", and an empty path
        // returns this node.
        if (!part.empty()) cur = cur->FindChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

Node* Node::FindDeep(std::string_view childName) const {
    for (auto& c : _children) {
        if (c->name == childName) return c.get();
        if (Node* r = c->FindDeep(childName)) return r;
    }
    return nullptr;
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = _parent; n; n = n->_parent)
        if (n == ancestor) return true;
    return false;
}

std::string Node::Path() const {
    std::string p = name;
    for (const Node* n = parent(); n; n = n->parent()) p = n->name + "/" + p;
    return p;
}

namespace {
uint64_t g_worldStamps = 0;
}

// Has two shortcuts. If s_touches is unchanged, nothing moved and the cache is returned directly.
// Otherwise the parent is refreshed first, and the cache still holds if this node's version, its
// parent and the parent's stamp are the same.
const Node::WorldCache& Node::World() const {
    if (_world.touches == s_touches) return _world;  // no transform changed anywhere since
    const WorldCache* pw = _parent ? &_parent->World() : nullptr;
    const uint64_t ps = pw ? pw->stamp : 0;
    if (_world.stamp != 0 && _world.ownVersion == _transformVersion && _world.parent == _parent &&
        _world.parentStamp == ps) {
        _world.touches = s_touches;
        return _world;
    }
    WorldCache w;
    w.touches = s_touches;
    w.ownVersion = _transformVersion;
    w.parent = _parent;
    w.parentStamp = ps;
    w.stamp = ++g_worldStamps;
    if (!pw) {
        w.position = _localPosition;
        w.euler = _localEuler;
        w.scale = _localScale;
    } else {
        w.euler = pw->euler + _localEuler;
        w.scale = Vec3::Scale(_localScale, pw->scale);
        // Scale, then rotate, then add: local (1, 0) under a parent at (10, 0) with scale 2 and 90
        // degrees goes to (2, 0), (0, 2) and finally (10, 2).
        Vec2 v{_localPosition.x * pw->scale.x, _localPosition.y * pw->scale.y};
        // Containers are rarely turned; skip the trigonometry for them.
        if (pw->euler.z != 0) v = v.Rotated(pw->euler.z);
        w.position = {pw->position.x + v.x, pw->position.y + v.y, pw->position.z + _localPosition.z * pw->scale.z};
    }
    _world = w;
    return _world;
}

Vec3 Node::TransformPoint(const Vec3& local) const {
    const WorldCache& w = World();
    Vec2 v{local.x * w.scale.x, local.y * w.scale.y};
    // Containers are rarely turned; skip the trigonometry for them.
    if (w.euler.z != 0) v = v.Rotated(w.euler.z);
    return {w.position.x + v.x, w.position.y + v.y, w.position.z + local.z * w.scale.z};
}

Vec3 Node::InverseTransformPoint(const Vec3& world) const {
    Vec3 p = position();
    Vec3 s = lossyScale();
    // Undoes TransformPoint in reverse order: subtract, turn back, divide by scale. With a node at
    // (10, 0), scale 2 and 90 degrees, (10, 2) returns to (1, 0). An axis with scale 0 gives 0.
    Vec2 v = Vec2{world.x - p.x, world.y - p.y}.Rotated(-rotationZ());
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(world.z - p.z, s.z)};
}

void Node::SetPosition(const Vec3& worldPos) {
    Node* par = parent();
    _localPosition = par ? par->InverseTransformPoint(worldPos) : worldPos;
    Touch();
}

void Node::SetEulerAngles(const Vec3& worldEuler) {
    Vec3 parentE = parent() ? parent()->eulerAngles() : Vec3{};
    _localEuler = worldEuler - parentE;
    Touch();
}

Component* Node::AttachComponent(std::unique_ptr<Component> c, uint32_t hooks) {
    Component* raw = c.get();
    raw->_node = this;
    raw->_hooks = hooks;
    _componentHooks |= hooks;
    _components.push_back(std::move(c));
    if (auto* e = Engine::Current()) e->OnComponentAttached(raw);
    return raw;
}

void Node::RemoveComponent(Component* c) {
    if (auto* e = Engine::Current()) e->Destroy(c);
}

void Node::MarkDontDestroyOnLoad() {
    Engine* e = Engine::Current();
    if (!e) return;
    // The mark goes on the top-level ancestor, because moving only this node would tear it out of
    // its tree.
    Node* top = this;
    while (top->parent()) top = top->parent();
    if (top->_dontDestroyOnLoad) return;
    Node* surv = e->scenes().survivorsRoot();
    if (!surv || top->_parent == surv) {
        top->_dontDestroyOnLoad = true;
        return;
    }
    top->SetParent(surv, true);
    top->_dontDestroyOnLoad = true;
}

void Node::SetDestroyingRecursive() {
    _destroying = true;
    for (auto& c : _children) c->SetDestroyingRecursive();
}

void Node::Walk(const std::function<void(Node*)>& fn) {
    fn(this);
    // Indexing with a fresh size check lets fn append children during the walk; an iterator could
    // be invalidated by that.
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->Walk(fn);
}

}  // namespace engine
