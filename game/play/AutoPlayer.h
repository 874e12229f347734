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
    explicit AutoPlayer(int runs = 1, bool assist = false) : _runsLeft(runs), _assist(assist) {}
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
    struct Plan {
        bool ok = false;
        int key = 1;  // rotation key to land in
        float x = 0;  // the block's x to land at
        float score = 0;
        float landY = 0;  // where its underside comes to rest
    };
    // With onlyX, the score of landing at that x in the block's present turn.
    Plan PlanDrop(CubeController* c, bool anyTurn, const float* onlyX = nullptr) const;
    void LiftFinger(engine::Input& in);
    void SetFastDrop(engine::Input& in, bool on);

    std::deque<Step> _steps;
    int _patience = 0;    // frames a screen has been shown before the bot answers it
    uint64_t _block = 0;  // the falling block being worked on (by id: a new one may reuse an address)
    int _blockStage = 0;
    int _runsLeft = 1;  // 0: endless
    int _runsFinished = 0;
    Plan _plan;
    bool _dragging = false;  // the finger is down, steering the block
    bool _fast = false;      // the drop key is held
    engine::Vec2 _finger;
    bool _counted = false;  // this result screen was counted
    bool _assist = false;   // keep the block budget from running out
};

}  // namespace game
