#pragma once
// Touch, mouse-as-finger and keyboard for one engine.
//
// The app forwards every polled SDL event to Input::HandleEvent; the events are queued and
// applied at the start of the next frame (Subsystem::BeginFrame), so a whole frame sees one
// consistent state. Per frame:
//  - keys: GetKeyDown / GetKeyUp are true during the frame the key went down / came up,
//    GetKey while it is held (SDL keycodes, see Keys.h). Auto-repeat does not count as a new
//    press, but text editing sees repeats through keyPresses().
//  - pointers: every finger is a pointer (ids 0, 1, ... lowest free); the left mouse button is
//    pointer -1. Mouse events that SDL synthesises from touches (which == SDL_TOUCH_MOUSEID)
//    and touches synthesised from the mouse are dropped, so a tap is handled once.
//    Positions are output pixels, y down. A press becomes a drag only once it has moved
//    dragThreshold pixels; after that at most one drag per pointer and frame is reported
//    (the latest position), so drag steps do not depend on the mouse's event rate.
//    Pointer actions go to the registered PointerSinks (the UI's PointerRouter) in order.
//  - text: SDL text input of this frame (UTF-8) for the focused input field.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/Keys.h"

union SDL_Event;

namespace engine {

struct PointerAction {
    enum Kind { Down, Drag, Up };
    Kind kind = Down;
    int pointerId = 0;
    Vec2 position;       // output pixels, y down
    Vec2 pressPosition;  // where the press started
    Vec2 delta;          // movement since the previous action of this pointer
};

// Receives pointer actions as the input frame applies them.
class PointerSink {
public:
    virtual ~PointerSink() = default;
    virtual void OnPointerAction(const PointerAction& a) = 0;
};

class Input;

// Feeds synthetic input at the start of every frame, before queued events apply (input scripts).
class InputFeeder {
public:
    virtual ~InputFeeder() = default;
    virtual void Feed(Input& in) = 0;
};

// One editing step, in arrival order: a key press (repeats included) or typed text (key 0).
struct KeyPress {
    int key = 0;
    bool ctrl = false;  // Ctrl or Cmd held
    bool repeat = false;
    std::string text;
};

class Input : public Subsystem {
public:
    explicit Input(Engine& e);
    ~Input() override;

    // The input of the current engine, or null.
    static Input* Current();
    // Queues one SDL event for the next frame (no-op without a current Input).
    static void HandleEvent(const SDL_Event& ev);

    // Keys (SDL keycodes). False when there is no Input.
    static bool GetKeyDown(int key);
    static bool GetKeyUp(int key);
    static bool GetKey(int key);

    // Pointer polling for code outside the UI.
    struct Pointer {
        int id = 0;
        Vec2 position;
        Vec2 pressPosition;
        bool dragging = false;
    };
    const std::vector<Pointer>& pointers() const { return _pointers; }
    bool pointerWentDown() const { return _pointerDownThisFrame; }
    bool pointerWentUp() const { return _pointerUpThisFrame; }

    // Text typed this frame, and the editing steps (key presses with repeats, and text) in order.
    const std::string& textThisFrame() const { return _text; }
    const std::vector<KeyPress>& keyPresses() const { return _keyPresses; }
    // Tell the platform a text field wants typing (shows the on-screen keyboard).
    void StartTextInput();
    void StopTextInput();
    bool textInputActive() const { return _textInputActive; }

    // System clipboard; falls back to a process-local one where SDL has none (headless).
    static std::string GetClipboardText();
    static void SetClipboardText(const std::string& text);

    // Synthetic input, applied in order at the next frame start (or at once inside Feed).
    void InjectKey(int key, bool down, bool ctrl = false, bool repeat = false);
    void InjectText(const std::string& utf8);
    void InjectPointerDown(int id, Vec2 pos);
    void InjectPointerMove(int id, Vec2 pos);
    void InjectPointerUp(int id, Vec2 pos);
    // Releases every held key and pointer (window lost focus).
    void ReleaseAll();

    void AddPointerSink(PointerSink* s);
    void RemovePointerSink(PointerSink* s);
    void AddFeeder(std::unique_ptr<InputFeeder> f);
    size_t feederCount() const { return _feeders.size(); }

    // Pixels a press must move before it counts as a drag.
    float dragThreshold = 8.0f;

    Engine& engine() { return _engine; }

    void BeginFrame() override;

    // One input event as the frame applies it (SDL, injected or scripted alike).
    struct Raw {
        enum Kind { KeyDown, KeyUp, Text, PDown, PMove, PUp, Release } kind;
        Raw(Kind k) : kind(k) {}
        int key = 0;
        bool ctrl = false;
        bool repeat = false;
        int pointer = 0;
        Vec2 pos;
        std::string text;
    };
    struct Recorded {
        uint64_t frame = 0;
        Raw event{Raw::Release};
    };
    // Keeps every event from now on with the frame that applied it (--record).
    void StartRecording() { _recording = true; }
    const std::vector<Recorded>& recorded() const { return _recorded; }

private:
    void Queue(Raw r);
    void Apply(const Raw& r);
    void FlushDrag(size_t index);
    void Emit(const PointerAction& a);
    Pointer* FindPointer(int id, size_t* index = nullptr);
    int FingerId(int64_t touchId, int64_t fingerId, bool create);
    void HandleSdl(const SDL_Event& ev);

    Engine& _engine;
    std::vector<Raw> _queue;
    bool _applying = false;  // Inject* inside Feed applies at once
    std::vector<int> _held, _down, _up;
    std::vector<KeyPress> _keyPresses;
    std::string _text;
    std::vector<Pointer> _pointers;
    std::vector<bool> _moved;  // parallel to _pointers: moved since the last reported drag
    std::vector<Vec2> _lastReported;
    bool _pointerDownThisFrame = false, _pointerUpThisFrame = false;
    struct Finger {
        int64_t touchId, fingerId;
        int id;
    };
    std::vector<Finger> _fingers;
    std::vector<PointerSink*> _sinks;
    std::vector<std::unique_ptr<InputFeeder>> _feeders;
    bool _textInputActive = false;
    bool _recording = false;
    std::vector<Recorded> _recorded;
};

// Creates the input subsystem of an engine (returns the existing one when there is one).
Input* CreateInput(Engine& e);

}  // namespace engine
