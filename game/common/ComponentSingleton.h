#pragma once
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace game {

// Base of the application-wide managers: GetMe() creates the one instance on a node named after
// the class, which survives scene loads. Once that instance is destroyed, GetMe() hands out
// nothing again. T declares ENGINE_COMPONENT(T).
//
// The state belongs to the engine that made the instance (tests run one engine each), so a new
// engine starts without an instance and without the destroyed flag.
template <class T>
class ComponentSingleton : public engine::Component {
public:
    static T* GetMe() {
        engine::Engine* e = engine::Engine::Current();
        if (!e) return nullptr;
        SyncWithEngine(*e);
        if (isDelete) return nullptr;
        if (T* live = _instance.get()) return live;
        engine::Node* node = e->CreateNode(T::StaticTypeName);
        T* made = node ? node->AddComponent<T>() : nullptr;
        _instance = made;
        _raw = made;
        if (made) made->OnWake();
        return made;
    }

    // Called by GetMe right after it made the instance: the node survives scene loads.
    virtual void OnWake() {
        if (engine::Node* n = node()) n->MarkDontDestroyOnLoad();
    }

    void OnDestroy() override { MarkDeleted(); }
    ~ComponentSingleton() override { MarkDeleted(); }

    // Forgets the instance and the destroyed flag.
    static void ResetForTests() {
        _instance.reset();
        _raw = nullptr;
        isDelete = false;
        _home.reset();
    }

protected:
    inline static engine::Ref<T> _instance;
    inline static bool isDelete = false;

private:
    void MarkDeleted() {
        if (_raw == this) {
            isDelete = true;
            _raw = nullptr;
        }
    }
    static void SyncWithEngine(engine::Engine& e) {
        engine::Node* home = e.scenes().survivorsRoot();
        if (_home.get() != home) {
            ResetForTests();
            _home = home;
        }
    }

    inline static const ComponentSingleton* _raw = nullptr;
    inline static engine::Ref<engine::Node> _home;
};

}  // namespace game
