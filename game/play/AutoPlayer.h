#pragma once
#include <deque>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {
class Input;
class Node;
}  // namespace engine

namespace game {

class CubeController;

// A bot that plays whole runs through the player's own input path (pointer drags, swipes and
// button taps on the screen): it steers each block over the tower top, turns it to its widest
// side, drops it, takes the first reward, buys revives with gold while it can and ends on the
// result screen (or, with more runs to play, goes back to the title and starts again).
class AutoPlayer : public engine::Subsystem {
public:
    explicit AutoPlayer(int runs = 1) : _runsLeft(runs) {}
    void BeginFrame() override;

    int runsFinished() const { return _runsFinished; }
    static constexpr int kPointer = 20;  // clear of fingers and of input scripts

private:
    struct Step {
        int wait = 0;  // frames before the step
        std::function<void(engine::Input&)> act;
    };
    void Then(int wait, std::function<void(engine::Input&)> act) { _steps.push_back({wait, std::move(act)}); }
    void Tap(engine::Node* n);
    void Drag(engine::Vec2 from, engine::Vec2 to, int frames);
    bool AnswerPopup();
    void PlayBlock(CubeController* c);

    std::deque<Step> _steps;
    int _patience = 0;       // frames a screen has been shown before the bot answers it
    uint64_t _block = 0;     // the falling block being worked on (by id: a new one may reuse an address)
    int _blockStage = 0;
    int _tries = 0;
    int _runsLeft = 1;       // 0: endless
    int _runsFinished = 0;
    bool _holding = false;
    bool _slow = false;     // the block is near the tower: no more fast drop
    bool _counted = false;  // this result screen was counted
};

}  // namespace game
