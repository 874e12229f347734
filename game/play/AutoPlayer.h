#pragma once
#include "engine/core/Engine.h"

namespace game {

// A simple bot for headless runs: steers each falling block over the tower, drops it fast,
// takes the preselected reward and buys nothing (a spent budget ends the run).
class AutoPlayer : public engine::Subsystem {
public:
    void BeginFrame() override;

private:
    int _cooldown = 0;
};

}  // namespace game
