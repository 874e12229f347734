/*
 * Builds views under the manager's node and releases queued tips one at a time. Both depend on
 * Awake having run, since BuildNode finds its parent through Instance.
 */
#include "game/ui/UiMgr.h"

#include "game/ui/TipView.h"

namespace game {

UiMgr* UiMgr::Instance = nullptr;

UiMgr::~UiMgr() {
    // A newer manager may already have taken over Instance, and destroying this one must not clear
    // it.
    if (Instance == this) Instance = nullptr;
}

void UiMgr::Awake() { Instance = this; }

engine::Node* UiMgr::BuildNode(const std::string& name) {
    engine::Engine* e = engine::Engine::Current();
    if (!e || !Instance) {
        engine::Log::Error("BuildView {}: no UI manager in this scene", name);
        return nullptr;
    }
    engine::Node* inst = e->Instantiate("Prefabs/Ui/" + name, Instance->node());
    if (!inst) {
        engine::Log::Error("BuildView {}: the view resource Prefabs/Ui/{} could not be made", name, name);
        return nullptr;
    }
    inst->name = name;
    return inst;
}

void UiMgr::Update() {
    if (Tips.empty()) return;
    _timer += engine::Time::deltaTime();
    // Three tips queued together appear at roughly 0.5, 1.0 and 1.5 seconds.
    if (_timer > 0.5f) {
        _timer = 0;
        std::string text = Tips.front();
        if (engine::Node* tip = engine::Instantiate("Prefabs/Ui/TipView", node())) {
            if (auto* tv = tip->GetComponent<TipView>()) tv->Init(text, 0);
            ++tipsShown;
        }
        // Removed even when the prefab could not be made, so one failure does not hold up the
        // queue.
        Tips.erase(Tips.begin());
    }
}

}  // namespace game
