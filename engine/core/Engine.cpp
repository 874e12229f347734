/*
 * Drives the frame loop and decides when component hooks fire and when nodes and components are
 * freed. Attached components are sorted by their hook bits into lists of raw pointers, which Step
 * walks in a fixed order, skipping those that have not passed through Awake, OnEnable and the
 * start queue. Destruction has two phases: objects are marked first and freed in ProcessDestroys
 * after rendering, with Compact taking the dead pointers out of the lists before their memory
 * goes. DestroyImmediate does both at once. Callbacks may create, destroy or toggle objects at
 * almost any point, so queues are moved out before they are walked and flags are read again after
 * each call.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Contract.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/res/Prefab.h"
#include "engine/res/Resources.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

// The engine built last is the current one and remembers its predecessor, so nested engines must
// be destroyed in reverse order. g_current is set before the services are built, so code run by
// their constructors already finds this engine through Current().
Engine::Engine(const EngineOptions& opts) : _random(opts.seed) {
    _previous = g_current;
    g_current = this;
    _resources = std::make_unique<Resources>(opts.assetsDir.empty() ? Resources::DefaultRoot()
                                                                    : std::filesystem::path(opts.assetsDir));
    RegisterEngineComponents(_registry);
    _scenes = std::make_unique<SceneManager>(*this);
    _physics = std::make_unique<PhysicsWorld>(*this);
}

Engine::~Engine() {
    // Scene nodes go first (their components may still talk to physics), then the world.
    _scenes.reset();
    _all.clear();
    _update.clear();
    _late.clear();
    _fixed.clear();
    _physics.reset();
    _subsystems.clear();
    g_current = _previous;
}

// A component joins only the per-frame lists whose hooks its class overrides. While Awake is
// suspended it is listed but not woken; ResumeAwake does that once the tree is complete.
void Engine::OnComponentAttached(Component* c) {
    _all.push_back(c);
    if (c->_hooks & kHookUpdate) {
        if (!c->_updateOff) _update.push_back(c);
        c->_inUpdateList = !c->_updateOff;
    }
    if (c->_hooks & kHookLateUpdate) _late.push_back(c);
    if (c->_hooks & kHookFixedUpdate) _fixed.push_back(c);
    if (_awakeSuspended > 0) return;
    if (c->_node->activeInHierarchy() && !c->_node->isDestroying()) CallAwakeEnable(c);
}

// Can be called repeatedly: _awoken limits Awake to one call, and _enabledState pairs each
// OnEnable with one OnDisable. A disabled component on an active node still gets Awake, but no
// OnEnable.
void Engine::CallAwakeEnable(Component* c) {
    if (c->_destroyed) return;
    if (!c->_awoken) {
        c->_awoken = true;
        c->Awake();
    }
    // Awake may have destroyed or disabled the component or deactivated its node, so the
    // conditions are read again.
    if (c->_destroyed || !c->_enabled || !c->_node->activeInHierarchy()) return;
    if (!c->_enabledState) {
        c->_enabledState = true;
        c->OnEnable();
    }
    // A component toggled off and on before its Start is queued twice; RunStarts skips the second
    // entry because _started is set by then.
    if (!c->_started) _startQueue.push_back(c);
}

void Engine::CallDisable(Component* c) {
    if (c->_enabledState) {
        // Cleared before the call, so a nested disable from inside OnDisable does not deliver it
        // again.
        c->_enabledState = false;
        c->OnDisable();
    }
}

void Engine::OnActivated(Node* n) {
    if (_awakeSuspended > 0) return;
    // Copy: Awake may add components.
    std::vector<Component*> comps;
    for (auto& c : n->_components) comps.push_back(c.get());
    for (auto* c : comps) CallAwakeEnable(c);
}

void Engine::OnDeactivated(Node* n) {
    // Copied because OnDisable may change the node's component list.
    std::vector<Component*> comps;
    for (auto& c : n->_components) comps.push_back(c.get());
    for (auto* c : comps) CallDisable(c);
}

void Engine::OnComponentEnabledChanged(Component* c) {
    if (c->_enabled) {
        if (c->_node->activeInHierarchy() && _awakeSuspended == 0) CallAwakeEnable(c);
    } else {
        CallDisable(c);
    }
}

// Leaving only marks the list dirty, since erasing here would shift the indices of a running
// RunList. A component that leaves and rejoins before the list is compacted still has
// _inUpdateList set, so it is not added twice and keeps its place.
void Engine::OnUpdatingChanged(Component* c) {
    if (c->_destroyed || !(c->_hooks & kHookUpdate)) return;
    if (c->_updateOff) {
        _updateListDirty = true;
    } else if (!c->_inUpdateList) {
        c->_inUpdateList = true;
        _update.push_back(c);  // RunList reads by index: safe while it runs
    }
}

void Engine::CompactUpdateList() {
    if (!_updateListDirty) return;
    _updateListDirty = false;
    std::erase_if(_update, [](Component* c) {
        if (!c->_updateOff) return false;
        c->_inUpdateList = false;
        return true;
    });
}

// Suspensions nest, and only the call that brings the count to zero wakes anything, walking the
// whole tree under its root. A null root just lowers the count. Nodes are collected first because
// Awake may change the tree during the walk.
void Engine::ResumeAwake(Node* builtRoot) {
    if (_awakeSuspended > 0) --_awakeSuspended;
    if (_awakeSuspended > 0 || !builtRoot) return;
    std::vector<Node*> nodes;
    builtRoot->Walk([&](Node* n) { nodes.push_back(n); });
    for (Node* n : nodes)
        if (n->activeInHierarchy() && !n->isDestroying()) OnActivated(n);
}

void Engine::RunStarts() {
    // Start may create components that queue themselves; run until quiet.
    for (size_t guard = 0; !_startQueue.empty() && guard < 8; ++guard) {
        // Components queued by a Start go into the emptied member queue and are taken by the next
        // pass. What is left after eight passes waits for the next RunStarts.
        auto queue = std::move(_startQueue);
        _startQueue.clear();
        for (auto& r : queue) {
            Component* c = r.get();
            // An inactive component drops out of the queue here; CallAwakeEnable queues it again
            // when it next becomes active.
            if (!c || c->_started || !c->isActiveAndEnabled()) continue;
            c->_started = true;
            c->Start();
        }
    }
}

// The size and element are read afresh each turn because a callback may append to the list and
// reallocate it. Only the Update list honours _updateOff: a component that left it still gets
// LateUpdate and FixedUpdate.
void Engine::RunList(std::vector<Component*>& list, void (Component::*fn)(), bool updateList) {
    // Components that rejoin the Update list during it run in this frame too (new ones have
    // not started yet and wait for the next).
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || c->_destroyed || !c->_enabled || !c->_started || (updateList && c->_updateOff)) continue;
        Node* node = c->_node;
        if (!node->activeInHierarchy() || node->isDestroying()) continue;
        (c->*fn)();
    }
}

void Engine::Step(float dt) {
    if (dt < 0) dt = 0;
    _time.frameDeltaTime = dt;
    _time.deltaTime = dt;

    // Host answers and other messages arrive at the start of the frame.
    if (!_messages.empty()) {
        // Moved out first, so a message sent by a handler waits for the next frame.
        auto msgs = std::move(_messages);
        _messages.clear();
        for (auto& m : msgs) {
            Node* n = FindNode(m.target);
            if (!n) {
                Log::Debug("SendMessage: no object named {}", m.target);
                continue;
            }
            // Refs rather than raw pointers, since one handler may destroy a component later in
            // the list. Every active component gets the message, even after another has handled
            // it.
            std::vector<Ref<Component>> comps;
            for (auto& c : n->_components) comps.emplace_back(c.get());
            bool handled = false;
            for (auto& r : comps)
                if (Component* c = r.get(); c && c->isActiveAndEnabled()) handled |= c->OnMessage(m.method, m.text);
            if (!handled) Log::Debug("SendMessage: {} has no receiver for {}", m.target, m.method);
        }
    }

    for (auto& [t, s] : _subsystems) s->BeginFrame();
    RunStarts();

    // Fixed steps.
    _fixedAccumulator += dt;
    const float fdt = _time.fixedDeltaTime;
    // With fdt 0.02 and an empty accumulator, a 0.05 frame runs two steps and carries 0.01 over; a
    // second such frame then has 0.06 and runs three. The small tolerance keeps rounding from
    // postponing a step that is due, and the tiny negative rest it can leave is reset to zero
    // below.
    while (_fixedAccumulator >= fdt - 1e-6f) {
        _fixedAccumulator -= fdt;
        _time.inFixedStep = true;
        // Time::deltaTime() reads as the step length during FixedUpdate and physics, and as the
        // frame length again afterwards.
        _time.deltaTime = fdt;
        RunList(_fixed, &Component::FixedUpdate);
        _physics->Step(fdt);
        _time.inFixedStep = false;
        _time.deltaTime = dt;
        // RunList skips components that have not started, so those created during this step are
        // started here to take part in the next step and in Update.
        RunStarts();
    }
    if (_fixedAccumulator < 0) _fixedAccumulator = 0;

    RunList(_update, &Component::Update, true);
    _scheduler.Tick(dt);
    // Objects created by Update or by delayed calls start here, in time for this frame's
    // LateUpdate; their first Update comes next frame.
    RunStarts();
    RunList(_late, &Component::LateUpdate);

    for (auto& [t, s] : _subsystems) s->Render();

    ProcessDestroys();
    // Must follow ProcessDestroys, which has removed freed components from the list, because this
    // reads a flag on each one left.
    CompactUpdateList();
    _scenes->ProcessPending();
    for (auto& [t, s] : _subsystems) s->EndFrame();

    // Advanced last, so hooks see the time at which their frame began.
    _time.time += dt;
    ++_time.frameCount;
}

Node* Engine::CreateNode(const std::string& name, Node* parent) {
    if (parent) return parent->AddChild(name);
    Scene* s = _scenes->active();
    if (!s) {
        _scenes->NewEmptyScene("Empty");
        s = _scenes->active();
    }
    return s->root()->AddChild(name);
}

void Engine::Destroy(Node* node, float delay) {
    if (!node) return;
    if (!ENGINE_CONTRACT(!node->isSceneRoot(), "Destroy: {} is a scene root (unload the scene instead)", node->name))
        return;
    // Without a delay the whole subtree is marked now, so RunList and FindNode pass over it
    // although its memory lasts until ProcessDestroys. With a delay it lives on normally until the
    // time is up.
    if (delay <= 0) node->SetDestroyingRecursive();
    _destroyQueue.push_back({Ref<Node>(node), delay});
}

// Unlike a node, a component gets OnDisable and OnDestroy during this call; only the freeing
// waits. _destroyed is set before OnDestroy, so destroying it again from there returns at the
// first check.
void Engine::Destroy(Component* c) {
    if (!c || c->_destroyed) return;
    CallDisable(c);
    c->_destroyed = true;
    c->OnDestroy();
    _componentDestroyQueue.emplace_back(c);
    _needsCompact = true;
}

void Engine::FreeNode(Node* n) {
    // OnDisable/OnDestroy deepest first, then unlink and free.
    std::vector<Node*> nodes;
    n->Walk([&](Node* x) { nodes.push_back(x); });
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        Node* x = *it;
        x->_destroying = true;
        for (auto& c : x->_components) {
            if (c->_destroyed) continue;
            if (x->activeInHierarchy()) CallDisable(c.get());
            c->_destroyed = true;
            c->OnDestroy();
        }
    }
    _needsCompact = true;
    // Must come before the node is deleted, because Compact reads _destroyed through the raw
    // pointers.
    Compact();
    if (Node* par = n->_parent) {
        auto& sib = par->_children;
        auto found = std::find_if(sib.begin(), sib.end(), [n](auto& u) { return u.get() == n; });
        if (found != sib.end()) {
            // Ownership moves to a local so that the sibling list is already consistent when the
            // destructors run.
            std::unique_ptr<Node> hold = std::move(*found);
            sib.erase(found);
            hold.reset();
            return;
        }
    }
    delete n;  // a free-standing node
}

void Engine::DestroyImmediate(Node* node) {
    if (!node) return;
    if (!ENGINE_CONTRACT(!node->isSceneRoot(), "DestroyImmediate: {} is a scene root (unload the scene instead)",
                         node->name))
        return;
    // The subtree is gone on return, and raw pointers into it are no longer valid.
    FreeNode(node);
}

void Engine::Compact() {
    if (!_needsCompact) return;
    _needsCompact = false;
    auto dead = [](Component* c) { return c->_destroyed; };
    std::erase_if(_all, dead);
    std::erase_if(_update, dead);
    std::erase_if(_late, dead);
    std::erase_if(_fixed, dead);
}

void Engine::ProcessDestroys() {
    const float dt = _time.frameDeltaTime;
    // Several passes: OnDestroy may destroy more.
    for (int pass = 0; pass < 8 && !_destroyQueue.empty(); ++pass) {
        std::vector<Node*> due;
        std::vector<PendingDestroy> keep;
        for (auto& p : _destroyQueue) {
            Node* n = p.node.get();
            if (!n) continue;
            // Only the first pass counts time, otherwise later passes would charge the same frame
            // again. The frame of the Destroy call counts too: a delay of 0.05 at 0.02 per frame
            // goes 0.03, 0.01, -0.01 and is freed at the end of the third frame.
            if (pass == 0) p.remaining -= dt;
            if (p.remaining <= 1e-5f) {
                n->SetDestroyingRecursive();
                due.push_back(n);
            } else {
                keep.push_back(p);
            }
        }
        // Restored before anything is freed, so Destroy calls made from OnDestroy land in the live
        // queue and the next pass finds them.
        _destroyQueue = std::move(keep);
        if (due.empty()) break;
        // Skip nodes whose ancestor is also due: freeing the ancestor frees them.
        std::vector<Ref<Node>> refs(due.begin(), due.end());
        for (auto& r : refs) {
            Node* n = r.get();
            if (!n) continue;
            bool ancestorDue = false;
            for (auto& o : refs)
                if (o.get() && o.get() != n && n->IsChildOf(o.get())) ancestorDue = true;
            if (!ancestorDue) FreeNode(n);
        }
    }
    // Removed components.
    if (!_componentDestroyQueue.empty()) {
        auto q = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        // The lists must drop these components before the erase below frees them. Those whose node
        // was freed above have a null Ref and are skipped.
        Compact();
        for (auto& r : q) {
            Component* c = r.get();
            if (!c) continue;
            Node* n = c->_node;
            auto& v = n->_components;
            auto it = std::find_if(v.begin(), v.end(), [c](auto& u) { return u.get() == c; });
            if (it != v.end()) v.erase(it);
        }
    }
    Compact();
}

Node* Engine::Instantiate(const Prefab& prefab, Node* parent, bool worldPositionStays) {
    Node* holder = parent;
    if (!holder) {
        if (!_scenes->active()) _scenes->NewEmptyScene("Empty");
        holder = _scenes->active()->root();
    }
    try {
        Node* n = PrefabBuilder::Build(*this, prefab.file(), prefab.json(), holder);
        if (!n) return nullptr;
        n->name = prefab.name() + "(Clone)";
        if (worldPositionStays && parent) {
            // The prefab's own placement is taken as a world placement.
            Vec3 p = n->localPosition(), e = n->localEulerAngles(), s = n->localScale();
            n->SetPosition(p);
            n->SetEulerAngles(e);
            Vec3 ps = parent->lossyScale();
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            // Dividing by the parent's world scale keeps the prefab's size: scale 2 under a parent
            // of scale 4 becomes a local 0.5. On an axis where the parent's scale is zero the
            // prefab's value is kept.
            n->SetLocalScale({div(s.x, ps.x), div(s.y, ps.y), div(s.z, ps.z)});
        }
        return n;
    } catch (const std::exception& ex) {
        Log::Error("Instantiate {} failed: {}", prefab.file(), ex.what());
        return nullptr;
    }
}

Node* Engine::Instantiate(const std::string& prefabPath, Node* parent, bool worldPositionStays) {
    auto prefab = _resources->LoadPrefab(prefabPath);
    if (!prefab) return nullptr;
    return Instantiate(*prefab, parent, worldPositionStays);
}

namespace {
// Direct children are checked before any subtree, so a match at the top level wins over a deeper
// one under an earlier sibling. The root's own name is not tested.
Node* FindIn(Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (auto& c : root->children()) {
        if (c->name == name && !c->isDestroying()) return c.get();
    }
    for (auto& c : root->children())
        if (Node* r = c->FindDeep(name); r && !r->isDestroying()) return r;
    return nullptr;
}
}  // namespace

Node* Engine::FindNode(const std::string& name) const {
    if (_scenes->active())
        if (Node* n = FindIn(_scenes->active()->root(), name)) return n;
    return FindIn(_scenes->survivorsRoot(), name);
}

void Engine::SendMessage(const std::string& objectName, const std::string& method, const std::string& text) {
    // The target is looked up by name on delivery, so a node created after this call can still
    // receive the message.
    _messages.push_back({objectName, method, text});
}

void Destroy(Node* node, float delay) {
    if (auto* e = Engine::Current()) e->Destroy(node, delay);
}
Node* Instantiate(const std::string& prefabPath, Node* parent, bool worldPositionStays) {
    auto* e = Engine::Current();
    return e ? e->Instantiate(prefabPath, parent, worldPositionStays) : nullptr;
}
void SendMessage(const std::string& objectName, const std::string& method, const std::string& text) {
    if (auto* e = Engine::Current()) e->SendMessage(objectName, method, text);
}

namespace Time {
// Unlike the shortcuts above, which do nothing without an engine, these need a live one.
float deltaTime() { return Engine::Current()->time().deltaTime; }
float fixedDeltaTime() { return Engine::Current()->time().fixedDeltaTime; }
double time() { return Engine::Current()->time().time; }
uint64_t frameCount() { return Engine::Current()->time().frameCount; }
}  // namespace Time

}  // namespace engine
