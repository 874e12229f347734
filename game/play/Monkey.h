#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {
class Input;
class Node;
}  // namespace engine

namespace game {

class AutoPlayer;

// Soak driver: random taps, drags, swipes, keys and button presses on every screen, mixed
// with stretches of autoplay, scene changes and language switches. Everything it does goes
// through the input queue, as a player's fingers and keyboard would; the only shortcuts are
// a scene load when it has been stuck on one screen for long and a language switch when the
// settings arrows have not been hit for long. Random numbers come from the engine's seeded
// source, so a seed replays a soak (with a fixed frame time).
class Monkey : public engine::Subsystem {
public:
    Monkey();
    ~Monkey() override;
    void BeginFrame() override;

    // What the soak did so far, as one log line.
    std::string Summary() const;

    struct Counts {
        long frames = 0, autoplayFrames = 0;
        long taps = 0, controlTaps = 0, drags = 0, swipes = 0, holds = 0, multiTouch = 0;
        long keys = 0, texts = 0, sceneLoads = 0, forcedLoads = 0, stuck = 0, languageSwitches = 0, forcedLanguage = 0;
    };
    const Counts& counts() const { return _n; }

private:
    using Act = std::function<void(engine::Input&)>;
    struct Step {
        int wait = 0;  // frames before the step runs
        Act act;
    };
    void Then(int wait, Act act) { _steps.push_back({wait, std::move(act)}); }
    void RunSteps(engine::Input& in);

    // Gestures, queued as steps.
    void Tap(int id, engine::Vec2 at, int hold);
    void Drag(int id, engine::Vec2 from, engine::Vec2 to, int frames, int holdAfter = 0);
    void Key(int key, int hold, bool ctrl = false);
    void PickAction(engine::Engine& e);
    void PlayTheBlock(int id);
    void Swipe(int id);
    void TypeSomewhere(engine::Engine& e, int id);
    void TwoFingers();
    void TapControl(engine::Engine& e);
    void TypeText(engine::Engine& e);
    void LanguageErrand(int depth);
    void TapNow(engine::Node* n, int hold);

    void Track(engine::Engine& e);
    std::string ProgressMark(engine::Engine& e) const;
    void UnstickScene(engine::Engine& e);
    void StartStretch(engine::Engine& e);
    void LiftEverything(engine::Input& in, bool othersToo);

    int Rand(int a, int b);
    float RandF(float a, float b);
    engine::Vec2 RandomPoint(float margin = 0);

    std::unique_ptr<AutoPlayer> _auto;
    std::deque<Step> _steps;
    std::map<int, engine::Vec2> _down;  // pointers this monkey holds, last position
    std::set<int> _keysHeld;
    bool _autoplay = false;
    int _stretchLeft = 0;
    int _sinceErrand = 0;
    int _sinceLanguage = 0;
    std::string _scene;
    int _inScene = 0;
    std::string _mark;  // the screen as last seen changing
    int _still = 0;     // frames since it last changed
    std::string _language;
    std::set<std::string> _visited, _languages;
    Counts _n;
};

}  // namespace game
