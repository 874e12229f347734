#pragma once
#include "game/ui/DeadView.h"

namespace game {

// The SOS dialog: the game-over offer at any moment of a run; closing it resumes play.
class SosView : public ReviveDialog {
    ENGINE_COMPONENT(SosView)

protected:
    int Slot() const override { return 3; }
    std::string PriceText(int price) const override { return std::to_string(price); }
};

}  // namespace game
