#pragma once
// Named states of property tweens, played by name ("red", "add", "enter", "exit", "open").
//
// Prefab format:
//   { "type": "Animator",
//     "defaultState": "enter",   // played when the animator starts (the first state when missing)
//     "speed": 1,                // multiplies every state's own speed
//     "enabled": false,          // optional: wait until code enables the animator
//     "states": [
//       { "name": "enter",
//         "length": 0.5,         // seconds; when missing, the last key or event time
//         "loop": false,         // a finished state holds its last pose (applied once
//                                //   at its end; the animator rests until the next Play)...
//         "next": "idle",        // ...or, when given, plays this state next
//         "speed": 1,
//         "tracks": [
//           { "path": "Panel",   // node below the animator's node ("" or missing = its own node)
//             "property": "localScale",
//             "ease": "easeOut", // default curve of the track's keys
//             "keys": [ { "time": 0, "value": [0, 0] },
//                       { "time": 0.3, "value": [1.1, 1.1], "ease": "linear" },
//                       [ 0.5, [1, 1] ] ] } ],   // a key may also be [time, value]
//         "events": [ { "time": 0.25, "name": "OnLoading" } ] } ] }
//
// Properties and their values: "localPosition" [x, y] or [x, y, z]; "localScale" [x, y],
// [x, y, z] or one number for x and y; "localEulerAngles.z" (also "rotation") degrees;
// "color" [r, g, b(, a)] or "#rrggbb[aa]" and "alpha" (a number), both on the target node's
// first ColorTarget (a SpriteRenderer, a UI image or label); "active" (>= 0.5 shows the node).
// Components a value leaves out keep the node's current ones.
// A key's "ease" shapes the stretch from that key to the next: "linear", "step", "easeIn",
// "easeOut", "easeInOut", "backOut" (a small overshoot).
// An event fires once each time play passes its time: it calls `onEvent` when set and
// OnAnimationEvent(name) on every AnimationEventReceiver of the animator's node.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class ColorTarget;

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& name) = 0;
};

class Animator : public Component {
    ENGINE_COMPONENT(Animator)
public:
    enum class Ease { Linear, Step, EaseIn, EaseOut, EaseInOut, BackOut };
    enum class Property { LocalPosition, LocalScale, RotationZ, Color, Alpha, Active };
    struct Key {
        float time = 0;
        float v[4] = {0, 0, 0, 0};
        int n = 0;  // how many components the key gives
        Ease ease = Ease::Linear;
    };
    struct Track {
        std::string path;
        Property property = Property::LocalPosition;
        std::vector<Key> keys;
        Ref<Node> target;           // resolved on first use
        Ref<Component> colorOwner;  // the target's colour component, found on first use
        ColorTarget* color = nullptr;
    };
    struct Event {
        float time = 0;
        std::string name;
    };
    struct State {
        std::string name;
        float length = 0;
        bool loop = false;
        float speed = 1;
        std::string next;
        std::vector<Track> tracks;
        std::vector<Event> events;
    };

    float speed = 1;
    std::string defaultState;
    // Called for each event (before the receivers on the node).
    std::function<void(const std::string&)> onEvent;

    void Play(const std::string& state);
    // Plays `state` on the node's animator; nothing when the node (or its animator) is missing.
    static void PlayOn(const Node* node, const std::string& state);
    static void PlayOn(const Component* c, const std::string& state) { PlayOn(c ? c->node() : nullptr, state); }
    void Play(const std::string& state, float normalizedTime);
    bool HasState(const std::string& state) const;
    std::vector<std::string> stateNames() const;
    const std::vector<State>& states() const { return _states; }

    // The current state ("" when there is none).
    std::string currentStateName() const;
    // Its length in seconds at the current speed.
    float currentStateLength() const;
    // Time in the state over its length; grows past 1 with each loop.
    float normalizedTime() const;
    // A non-looping state with nothing after it has reached its end.
    bool isFinished() const;

    // Moves play on by dt seconds (Update does this with the frame time) and applies the pose.
    void Advance(float dt);
    // Applies the pose at the current time.
    void Sample();

    void Deserialize(PropReader& r) override;
    void Start() override;
    void Update() override;

private:
    int Find(const std::string& name) const;
    bool FireEvents(float from, float to, bool includeFrom);  // false when play changed meanwhile
    void Apply(Track& t, float time);

    std::vector<State> _states;
    int _current = -1;
    float _time = 0;
    int _loops = 0;
    bool _fresh = true;          // nothing advanced since Play: events at the start time fire
    bool _explicitPlay = false;  // code chose a state before Start
    uint64_t _serial = 0;
    int _chainDepth = 0;
};

}  // namespace engine
