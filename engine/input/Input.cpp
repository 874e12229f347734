/*
 * Turns SDL events and injected input into one list of raw records and applies that list once per
 * frame. HandleSdl translates an event and Queue stores it, so no key or pointer state changes
 * until BeginFrame runs Apply over the list in arrival order. Apply updates the held keys, the
 * per-frame lists and the open pointers, and passes pointer actions to the sinks through Emit.
 * Movement is only marked there, and FlushDrag reports it at the end of the frame or just before a
 * release. The static queries go through Current and answer false without an Input.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

// HandleSdl stores SDL's keycodes unconverted, so these constants must equal SDL's values or key
// queries would silently miss. A mismatch stops the build here.
static_assert(Key::Up == SDLK_UP && Key::Down == SDLK_DOWN && Key::Left == SDLK_LEFT && Key::Right == SDLK_RIGHT);
static_assert(Key::Escape == SDLK_ESCAPE && Key::Backspace == SDLK_BACKSPACE && Key::Return == SDLK_RETURN);
static_assert(Key::Delete == SDLK_DELETE && Key::Home == SDLK_HOME && Key::End == SDLK_END);
static_assert(Key::W == SDLK_w && Key::S == SDLK_s && Key::Alpha1 == SDLK_1 && Key::KeypadEnter == SDLK_KP_ENTER);
static_assert(Key::LeftCtrl == SDLK_LCTRL && Key::RightCtrl == SDLK_RCTRL && Key::LeftGui == SDLK_LGUI &&
              Key::RightGui == SDLK_RGUI && Key::AndroidBack == SDLK_AC_BACK);

namespace {
// Used while there is no renderer or its output size is not positive.
Vec2 g_fallbackScreen{540, 960};
std::string g_clipboard;
// Finger ids start at 0, so the mouse can never share an id with a finger.
constexpr int kMousePointer = -1;

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

Vec2 Screen::Size() {
    if (Renderer* r = Renderer::Current()) {
        Vec2 s = r->outputSize();
        if (s.x > 0 && s.y > 0) return s;
    }
    return g_fallbackScreen;
}

void Screen::SetFallbackSize(Vec2 size) {
    if (size.x <= 0 || size.y <= 0) return;
    g_fallbackScreen = size;
    Camera::SetFallbackScreenSize(size);  // world and UI agree on the screen
}

// Tries the name table first, then a single printable character, then SDL's own names.
// Lower-casing makes "W" give 'w' (119), which is the keycode SDL reports for that key with or
// without Shift. A name that SDL doesn't know either yields 0, SDLK_UNKNOWN.
int Key::FromName(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, int> kNames[] = {
        {"up", Key::Up},
        {"down", Key::Down},
        {"left", Key::Left},
        {"right", Key::Right},
        {"escape", Key::Escape},
        {"esc", Key::Escape},
        {"return", Key::Return},
        {"enter", Key::Return},
        {"backspace", Key::Backspace},
        {"delete", Key::Delete},
        {"tab", Key::Tab},
        {"space", Key::Space},
        {"home", Key::Home},
        {"end", Key::End},
        {"ctrl", Key::LeftCtrl},
        {"back", Key::AndroidBack},
    };
    for (auto& [k, v] : kNames)
        if (n == k) return v;
    if (n.size() == 1 && n[0] > ' ' && n[0] < 127) return n[0];
    return static_cast<int>(SDL_GetKeyFromName(name.c_str()));
}

Input::Input(Engine& e) : _engine(e) {}
Input::~Input() = default;

Input* Input::Current() {
    Engine* e = Engine::Current();
    return e ? e->Get<Input>() : nullptr;
}

Input* CreateInput(Engine& e) {
    if (Input* in = e.Get<Input>()) return in;
    return e.AddSubsystem(std::make_unique<Input>(e));
}

void Input::HandleEvent(const SDL_Event& ev) {
    if (Input* in = Current()) in->HandleSdl(ev);
}

bool Input::GetKeyDown(int key) {
    Input* in = Current();
    return in && std::find(in->_down.begin(), in->_down.end(), key) != in->_down.end();
}
bool Input::GetKeyUp(int key) {
    Input* in = Current();
    return in && std::find(in->_up.begin(), in->_up.end(), key) != in->_up.end();
}
bool Input::GetKey(int key) {
    Input* in = Current();
    return in && std::find(in->_held.begin(), in->_held.end(), key) != in->_held.end();
}

void Input::HandleSdl(const SDL_Event& ev) {
    auto mousePos = [](int x, int y) {
        // Window coordinates to output pixels (they differ on high-DPI screens).
        Vec2 scale{1, 1};
        if (Renderer* r = Renderer::Current()) scale = r->windowToOutputScale();
        return Vec2{x * scale.x, y * scale.y};
    };
    // SDL gives touch positions as fractions of the window, so (0.5, 0.5) on a 540 x 960 screen
    // becomes (270, 480).
    auto fingerPos = [](float x, float y) {
        Vec2 s = Screen::Size();
        return Vec2{x * s.x, y * s.y};
    };
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Raw r{ev.type == SDL_KEYDOWN ? Raw::KeyDown : Raw::KeyUp};
            r.key = ev.key.keysym.sym;
            r.ctrl = (ev.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
            r.repeat = ev.key.repeat != 0;
            Queue(std::move(r));
            break;
        }
        case SDL_TEXTINPUT: {
            Raw r{Raw::Text};
            r.text = ev.text.text;
            Queue(std::move(r));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            Raw r{ev.type == SDL_MOUSEBUTTONDOWN ? Raw::PDown : Raw::PUp};
            r.pointer = kMousePointer;
            r.pos = mousePos(ev.button.x, ev.button.y);
            Queue(std::move(r));
            break;
        }
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            Raw r{Raw::PMove};
            r.pointer = kMousePointer;
            r.pos = mousePos(ev.motion.x, ev.motion.y);
            Queue(std::move(r));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse is handled as itself
            // Only a finger-down may create an entry. A motion or release of an unlisted finger,
            // such as one still touching after a Release cleared the list, gets -1 and is dropped.
            int id = FingerId(ev.tfinger.touchId, ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
            if (id < 0) break;
            Raw r{ev.type == SDL_FINGERDOWN ? Raw::PDown : ev.type == SDL_FINGERUP ? Raw::PUp : Raw::PMove};
            r.pointer = id;
            r.pos = fingerPos(ev.tfinger.x, ev.tfinger.y);
            Queue(std::move(r));
            // The id becomes free as soon as the release is queued. A new finger may take it
            // within the same frame, which works because the queue applies the old release before
            // the new press.
            if (ev.type == SDL_FINGERUP)
                std::erase_if(_fingers, [&](const Finger& f) {
                    return f.touchId == ev.tfinger.touchId && f.fingerId == ev.tfinger.fingerId;
                });
            break;
        }
        case SDL_WINDOWEVENT:
            // Key and button releases may go to another window once focus is lost, which would
            // leave keys held here.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            ReleaseAll();
            break;
        default:
            break;
    }
}

// Maps SDL's touch and finger pair to a small id that stays the same until the finger lifts. With
// ids 0 and 2 in use, the next new finger gets 1.
int Input::FingerId(int64_t touchId, int64_t fingerId, bool create) {
    for (auto& f : _fingers)
        if (f.touchId == touchId && f.fingerId == fingerId) return f.id;
    if (!create) return -1;
    int id = 0;
    while (std::any_of(_fingers.begin(), _fingers.end(), [&](const Finger& f) { return f.id == id; })) ++id;
    _fingers.push_back({touchId, fingerId, id});
    return id;
}

void Input::Queue(Raw r) { _queue.push_back(std::move(r)); }

void Input::InjectKey(int key, bool down, bool ctrl, bool repeat) {
    Raw r{down ? Raw::KeyDown : Raw::KeyUp};
    r.key = key;
    r.ctrl = ctrl;
    r.repeat = repeat;
    Queue(std::move(r));
}
void Input::InjectText(const std::string& utf8) {
    Raw r{Raw::Text};
    r.text = utf8;
    Queue(std::move(r));
}
void Input::InjectPointerDown(int id, Vec2 pos) {
    Raw r{Raw::PDown};
    r.pointer = id;
    r.pos = pos;
    Queue(std::move(r));
}
void Input::InjectPointerMove(int id, Vec2 pos) {
    Raw r{Raw::PMove};
    r.pointer = id;
    r.pos = pos;
    Queue(std::move(r));
}
void Input::InjectPointerUp(int id, Vec2 pos) {
    Raw r{Raw::PUp};
    r.pointer = id;
    r.pos = pos;
    Queue(std::move(r));
}
// Queued like any other event, so input that arrived earlier is still applied first and the
// releases show up in the next BeginFrame.
void Input::ReleaseAll() { Queue(Raw{Raw::Release}); }

// Null and repeated registrations are ignored. Sinks are not owned, so each must be removed before
// it is destroyed.
void Input::AddPointerSink(PointerSink* s) {
    if (s && std::find(_sinks.begin(), _sinks.end(), s) == _sinks.end()) _sinks.push_back(s);
}
void Input::RemovePointerSink(PointerSink* s) { std::erase(_sinks, s); }
void Input::AddFeeder(std::unique_ptr<InputFeeder> f) {
    if (f) _feeders.push_back(std::move(f));
}

// The flag is set even without SDL video, so textInputActive also works in headless runs.
void Input::StartTextInput() {
    _textInputActive = true;
    if (VideoUp()) SDL_StartTextInput();
}
void Input::StopTextInput() {
    _textInputActive = false;
    if (VideoUp()) SDL_StopTextInput();
}

// SDL allocates the returned text, so it is copied and then released with SDL_free. An empty
// system clipboard also leads to the process-local text.
std::string Input::GetClipboardText() {
    if (VideoUp() && SDL_HasClipboardText()) {
        char* t = SDL_GetClipboardText();
        std::string s = t ? t : "";
        SDL_free(t);
        return s;
    }
    return g_clipboard;
}

void Input::SetClipboardText(const std::string& text) {
    g_clipboard = text;
    if (VideoUp()) SDL_SetClipboardText(text.c_str());
}

// The returned pointer goes stale once _pointers grows or shrinks. When the id is not found, index
// is left untouched.
Input::Pointer* Input::FindPointer(int id, size_t* index) {
    for (size_t i = 0; i < _pointers.size(); ++i)
        if (_pointers[i].id == id) {
            if (index) *index = i;
            return &_pointers[i];
        }
    return nullptr;
}

// A sink added during the loop first hears the next action, while one removed during it is still
// called for this one.
void Input::Emit(const PointerAction& a) {
    auto sinks = _sinks;  // a sink may add or remove sinks
    for (PointerSink* s : sinks) s->OnPointerAction(a);
}

// Merges all moves since the last report into one Drag. A press at x = 100 that moves to 105, 110
// and 118 in one frame gives a single Drag with delta 18. The bookkeeping is finished before Emit,
// so sinks run against up-to-date state.
void Input::FlushDrag(size_t i) {
    if (!_moved[i]) return;
    _moved[i] = false;
    Pointer p = _pointers[i];
    PointerAction a{PointerAction::Drag, p.id, p.position, p.pressPosition, p.position - _lastReported[i]};
    _lastReported[i] = p.position;
    Emit(a);
}

void Input::Apply(const Raw& r) {
    switch (r.kind) {
        case Raw::KeyDown:
            // A repeat skips both branches and only reaches _keyPresses, so it never touches _held
            // or _down. A key pressed and released within one frame ends up in both _down and _up
            // but not in _held.
            if (!r.repeat && std::find(_held.begin(), _held.end(), r.key) == _held.end()) {
                _held.push_back(r.key);
                _down.push_back(r.key);
            } else if (!r.repeat) {
                break;  // a second down without an up: still the same press
            }
            _keyPresses.push_back({r.key, r.ctrl, r.repeat, {}});
            break;
        case Raw::KeyUp:
            // Only a key that was held counts as released, so the real key-up that follows a
            // forced Release has no effect.
            if (std::erase(_held, r.key) > 0) _up.push_back(r.key);
            break;
        case Raw::Text:
            if (r.text.empty()) break;
            _text += r.text;
            _keyPresses.push_back({0, false, false, r.text});
            break;
        case Raw::PDown: {
            size_t i = 0;
            if (FindPointer(r.pointer, &i)) {
                // A press without a release (lost event): end the old one first.
                Raw up{Raw::PUp};
                up.pointer = r.pointer;
                up.pos = _pointers[i].position;
                Apply(up);
            }
            // _pointers, _moved and _lastReported share one index, so entries must be added and
            // erased in all three together.
            _pointers.push_back({r.pointer, r.pos, r.pos, false});
            _moved.push_back(false);
            _lastReported.push_back(r.pos);
            _pointerDownThisFrame = true;
            Emit({PointerAction::Down, r.pointer, r.pos, r.pos, {}});
            break;
        }
        case Raw::PMove: {
            size_t i = 0;
            Pointer* p = FindPointer(r.pointer, &i);
            if (!p) break;  // mouse moving with the button up
            p->position = r.pos;
            // Distance is measured from the press, not from the last move: an offset of (3, 4) is
            // 5 pixels and stays a press, while (6, 8) is 10 and starts a drag at the default
            // threshold of 8. Once set, dragging stays on even if the pointer returns.
            if (!p->dragging && Vec2::Distance(r.pos, p->pressPosition) >= dragThreshold) p->dragging = true;
            if (p->dragging) _moved[i] = true;
            break;
        }
        case Raw::PUp: {
            size_t i = 0;
            Pointer* p = FindPointer(r.pointer, &i);
            if (!p) break;
            // Reports pending movement before the entry disappears, so sinks see the last Drag
            // before the Up. The Up's delta then covers only the rest: last reported at x = 118
            // and released at 120 gives 2.
            FlushDrag(i);
            Pointer done = _pointers[i];
            Vec2 last = _lastReported[i];
            _pointers.erase(_pointers.begin() + i);
            _moved.erase(_moved.begin() + i);
            _lastReported.erase(_lastReported.begin() + i);
            _pointerUpThisFrame = true;
            Emit({PointerAction::Up, done.id, r.pos, done.pressPosition, r.pos - last});
            break;
        }
        case Raw::Release: {
            // Iterates over a copy because each applied key-up erases from _held.
            auto held = _held;
            for (int k : held) {
                Raw up{Raw::KeyUp};
                up.key = k;
                Apply(up);
            }
            // Each applied release erases the front pointer, which is what ends this loop.
            while (!_pointers.empty()) {
                Raw up{Raw::PUp};
                up.pointer = _pointers.front().id;
                up.pos = _pointers.front().position;
                Apply(up);
            }
            _fingers.clear();
            break;
        }
    }
}

// The per-frame lists must be emptied before anything is applied, while held keys and open
// pointers carry over. Feeders run before the queue is taken, so what they inject lands behind
// events already waiting and still applies in this frame.
void Input::BeginFrame() {
    _down.clear();
    _up.clear();
    _keyPresses.clear();
    _text.clear();
    _pointerDownThisFrame = _pointerUpThisFrame = false;

    for (auto& f : _feeders) f->Feed(*this);

    // Applying may run UI code that injects more input; that waits for the next frame.
    auto queue = std::move(_queue);
    _queue.clear();
    // Recorded before applying and after the feeders, so scripted input is kept too, in the order
    // it takes effect.
    if (_recording)
        for (auto& r : queue) _recorded.push_back({_engine.time().frameCount, r});
    for (auto& r : queue) Apply(r);
    // Runs after the whole queue, so each pointer still down reports its final position for the
    // frame.
    for (size_t i = 0; i < _pointers.size(); ++i) FlushDrag(i);
}

}  // namespace engine
