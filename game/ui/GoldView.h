#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Animator.h"

namespace engine {
class Label;
}

namespace game {

// Shows the player's gold and changes it (callers save).
class GoldView : public engine::Component {
    ENGINE_COMPONENT(GoldView)
public:
    engine::Ref<engine::Label> text;
    void SetGold(int g);
    void AddGold(int g);
    void Start() override;
    void Deserialize(engine::PropReader& r) override;
    // The first gold label of the open scene, or null.
    static GoldView* Find();
};

// The full-screen loading curtain: removes itself when its animation ends and calls back once
// at the covered moment.
class LoadingView : public engine::Component, public engine::AnimationEventReceiver {
    ENGINE_COMPONENT(LoadingView)
public:
    float timer = 0;
    float time = 0;
    std::function<void()> Callback;
    void OnLoading();
    void Start() override;
    void Update() override;
    bool OnMessage(const std::string& method, const std::string& arg) override;
    void OnAnimationEvent(const std::string& name) override;
};

}  // namespace game
