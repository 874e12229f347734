#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace game {

// The scene's UI manager: parent of the views built at run time and the tip queue.
class UiMgr : public engine::Component {
    ENGINE_COMPONENT(UiMgr)
public:
    static UiMgr* Instance;
    std::vector<std::string> Tips;
    float _timer = 0;

    // Creates the view "Prefabs/Ui/" + T's class name under the manager; null (and an error
    // line) when it cannot be made.
    template <class T>
    static T* BuildView() {
        std::string name = T::StaticTypeName;
        engine::Log::Debug("{}", name);
        engine::Node* inst = BuildNode(name);
        if (!inst) return nullptr;
        T* view = inst->GetComponent<T>();
        if (!view) {
            engine::Log::Error("BuildView {}: the view resource has no {} at its root", name, name);
            engine::Engine::Current()->DestroyImmediate(inst);
            return nullptr;
        }
        return view;
    }
    // The most recently built tips still alive (for the report).
    int tipsShown = 0;

    ~UiMgr() override;
    void Awake() override;
    void Update() override;

private:
    static engine::Node* BuildNode(const std::string& name);
};

}  // namespace game
