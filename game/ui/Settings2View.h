#pragma once
#include "engine/core/Ref.h"
#include "game/ui/UiBasePop.h"

namespace engine {
class Button;
}

namespace game {

// The in-game menu: resume, settings, give up the run.
class Settings2View : public UiBasePop {
    ENGINE_COMPONENT(Settings2View)
public:
    engine::Ref<engine::Button> button1;  // resume
    engine::Ref<engine::Button> button2;  // settings
    engine::Ref<engine::Button> button3;  // give up

    void OnInit() override;
    // The confirmed give-up: snapshot and save, close the menu, open the result screen.
    void GiveUp();
    void Deserialize(engine::PropReader& r) override;
};

}  // namespace game
