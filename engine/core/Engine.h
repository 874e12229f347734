#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine {

class SceneManager;
class Resources;
class PhysicsWorld;
class Prefab;

// Optional frame participants (renderer, input, audio, UI routing) hook in through this.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Start of the frame, after messages and scene loads, before Start/physics/Update.
    virtual void BeginFrame() {}
    // After LateUpdate: drawing happens here.
    virtual void Render() {}
    // After destroyed nodes were freed.
    virtual void EndFrame() {}
};

struct EngineOptions {
    std::string assetsDir;  // empty: the default assets folder
    uint64_t seed = 1;
};

// The engine: owns the services and runs frames. One live engine at a time (tests create one each).
class Engine {
public:
    explicit Engine(const EngineOptions& opts = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // Services.
    TimeState& time() { return _time; }
    RandomSource& random() { return _random; }
    Scheduler& scheduler() { return _scheduler; }
    SceneManager& scenes() { return *_scenes; }
    Resources& resources() { return *_resources; }
    PhysicsWorld& physics() { return *_physics; }
    ComponentRegistry& registry() { return _registry; }

    template <class T>
    T* AddSubsystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        _subsystems.push_back({SubsystemId<T>(), std::move(s)});
        return raw;
    }
    // Looked up every frame by input and rendering: compares addresses (type_info equality
    // compares names).
    template <class T>
    T* Get() const {
        const void* id = SubsystemId<T>();
        for (auto& [t, s] : _subsystems)
            if (t == id) return static_cast<T*>(s.get());
        return nullptr;
    }

    // Runs one frame of dt seconds: messages, scene loads, Start, physics steps, Update,
    // delayed calls, LateUpdate, rendering, deferred destroys.
    void Step(float dt);

    // Creates a node at the top level of the active scene, or under parent.
    Node* CreateNode(const std::string& name, Node* parent = nullptr);
    // Destroys a node at the end of this frame, or once delay seconds have passed.
    void Destroy(Node* node, float delay = 0);
    void Destroy(Component* c);
    // Instance of a loaded prefab; named "<name>(Clone)". Null (and an error line) on failure.
    Node* Instantiate(const Prefab& prefab, Node* parent = nullptr, bool worldPositionStays = false);
    Node* Instantiate(const std::string& prefabPath, Node* parent = nullptr, bool worldPositionStays = false);
    // Depth-first search by name over the active scene, then the survivors.
    Node* FindNode(const std::string& name) const;

    // Delivers (objectName, method, text) at the start of the next frame on the main thread.
    void SendMessage(const std::string& objectName, const std::string& method, const std::string& text);

    // Internal hooks used by Node and the loaders.
    void OnComponentAttached(Component* c);
    void OnActivated(Node* n);    // n became active in hierarchy
    void OnDeactivated(Node* n);  // n stopped being active in hierarchy
    void OnComponentEnabledChanged(Component* c);
    void OnUpdatingChanged(Component* c);
    // Prefab building holds Awake until references resolve.
    void SuspendAwake() { ++_awakeSuspended; }
    void ResumeAwake(Node* builtRoot);
    bool awakeSuspended() const { return _awakeSuspended > 0; }
    // Frees everything destroyed so far (end of frame).
    void ProcessDestroys();
    void DestroyImmediate(Node* node);

    // Counts for the run report.
    size_t componentCount() const { return _all.size(); }

private:
    void RunStarts();
    void RunList(std::vector<Component*>& list, void (Component::*fn)(), bool updateList = false);
    void CompactUpdateList();  // drops those that left it
    void CallAwakeEnable(Component* c);
    void CallDisable(Component* c);
    void Compact();
    void FreeNode(Node* n);

    TimeState _time;
    RandomSource _random;
    Scheduler _scheduler;
    ComponentRegistry _registry;
    std::unique_ptr<Resources> _resources;
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<PhysicsWorld> _physics;
    template <class T>
    static const void* SubsystemId() {
        static const char id = 0;
        return &id;
    }
    std::vector<std::pair<const void*, std::unique_ptr<Subsystem>>> _subsystems;

    std::vector<Component*> _all, _update, _late, _fixed;
    std::vector<Ref<Component>> _startQueue;
    struct PendingDestroy {
        Ref<Node> node;
        float remaining;
    };
    std::vector<PendingDestroy> _destroyQueue;
    std::vector<Ref<Component>> _componentDestroyQueue;
    struct Message {
        std::string target, method, text;
    };
    std::vector<Message> _messages;
    int _awakeSuspended = 0;
    bool _needsCompact = false;
    bool _updateListDirty = false;  // some components asked to leave the Update list
    float _fixedAccumulator = 0;
    Engine* _previous = nullptr;
};

// Shortcuts to the current engine.
void Destroy(Node* node, float delay = 0);
Node* Instantiate(const std::string& prefabPath, Node* parent = nullptr, bool worldPositionStays = false);
void SendMessage(const std::string& objectName, const std::string& method, const std::string& text);

}  // namespace engine
