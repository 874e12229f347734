#pragma once
#include "engine/core/Component.h"

namespace game {

// The splash scene's view: loads all data, then moves on to the title scene after 2 s.
class SplashView : public engine::Component {
    ENGINE_COMPONENT(SplashView)
public:
    static constexpr float kDelay = 2.0f;
    // Starts loading "Login" in the background.
    void LoadScene();
    void Awake() override;
    void Start() override;
};

}  // namespace game
