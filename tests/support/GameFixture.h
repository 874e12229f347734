#pragma once
#include <memory>
#include <string>

#include "tests/support/TestEngine.h"

namespace game {
class GameMgr;
}

namespace testing_support {

// A headless game: the engine with the game's components, the shipped (or a fixture's)
// configuration, a fresh saved game in a temporary folder, and optionally a scene.
class GameFixture {
public:
    explicit GameFixture(const std::string& assetsDir = "", uint64_t seed = 1, bool withInput = true);
    ~GameFixture();
    engine::Engine& engine() { return _t.engine(); }
    TestEngine& test() { return _t; }
    // Loads a scene now; false when it failed.
    bool Load(const std::string& scene);
    // Starts a fresh run in "Main".
    game::GameMgr* StartMain();
    void Step(int n = 1, float dt = 1.0f / 60.0f) { _t.Step(n, dt); }
    template <class F>
    bool StepUntil(F pred, int maxFrames, float dt = 1.0f / 60.0f) {
        return _t.StepUntil(pred, maxFrames, dt);
    }

private:
    TestEngine _t;
};

}  // namespace testing_support
