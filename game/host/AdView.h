#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Label;
class Button;
}  // namespace engine

namespace game {

// The desktop host's rewarded advert: a full-screen picture with a countdown. Watching to the
// end answers "<slot>_ok"; closing it early (or losing it to a scene change) answers "-1".
class AdView : public engine::Component {
    ENGINE_COMPONENT(AdView)
public:
    int slot = 0;
    float duration = 5;  // seconds the advert runs
    float time = 0;
    engine::Ref<engine::Label> countdown;
    engine::Ref<engine::Button> close;

    // Sends the answer once and removes the view.
    void Finish(const std::string& answer);
    bool answered() const { return _answered; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Deserialize(engine::PropReader& r) override;

private:
    void ShowCountdown();
    bool _answered = false;
};

}  // namespace game
