#pragma once
#include "engine/core/Engine.h"

namespace game {

// Soak driver: random taps, drags, swipes, keys and button presses on every screen, mixed
// with stretches of autoplay, scene changes and language switches.
class Monkey : public engine::Subsystem {
public:
    void BeginFrame() override;
};

}  // namespace game
