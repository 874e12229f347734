/*
 * Turns JSON text into timed entries, replays them as injected input, and writes recorded input
 * back out in the same format. Loading passes an entry's fields through three field groups, lets
 * FinishEntry check the combination, and hands the accepted entries to a ScriptPlayer owned by
 * Input. The player works through its list in Feed: it waits for the start condition, resolves
 * node paths, then plays steps numbered by the frames elapsed. A bad entry is dropped on its own,
 * while invalid JSON or a wrong top-level shape fails the load.
 */
#include "engine/input/InputScript.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/UiLayout.h"

namespace engine {

using Json = nlohmann::json;

namespace {

// Tap, hold, drag and swipe use this id directly; the pointer field is accepted for press, release
// and move alone.
constexpr int kScriptPointer = 10;  // clear of real fingers

// Given either as coordinates or as a node path that ScriptPlayer::Resolve turns into pos when the
// entry starts. The set flag tells a missing place from one at [0, 0].
struct Place {
    bool set = false;
    bool isPath = false;
    bool centre = false;
    std::string path;
    Vec2 pos;
};

// The start conditions are optionals so that an absent one differs from zero. When several are
// present, Ready requires all of them.
struct Entry {
    enum Action { None, Tap, Hold, Press, Release, Move, ReleaseAll, Drag, Swipe, Key, KeyDown, KeyUp, Text, Paste };
    // Position in the JSON list counted from 0, skipped entries included, so messages point at the
    // right entry in the source.
    int index = 0;
    std::optional<uint64_t> frame;
    std::optional<double> time;
    std::optional<double> waitSeconds;
    std::optional<int> waitFrames;
    Action action = None;
    Place at, to;
    // Filled in by FinishEntry for hold, drag, swipe and key; the other actions do not read it.
    int frames = 0;
    float distance = 200;
    Vec2 dir;
    int key = 0;
    int pointer = kScriptPointer;
    bool ctrl = false, repeat = false;
    std::string text;
};

// Searches the active scene first, then the nodes below survivorsRoot, then tries the looser
// match. Returns null when nothing fits.
Node* FindByPath(Engine& e, const std::string& path) {
    if (Scene* s = e.scenes().active())
        if (Node* n = s->root()->Find(path)) return n;
    if (Node* n = e.scenes().survivorsRoot()->Find(path)) return n;
    // Fall back to a path below the first node of that name anywhere.
    auto slash = path.find('/');
    // For "Panel/Start" this finds a node named Panel and then looks for Start below it. Without a
    // slash, substr keeps the whole path and the node found is already the answer.
    Node* first = e.FindNode(path.substr(0, slash));
    if (!first || slash == std::string::npos) return first;
    return first->Find(path.substr(slash + 1));
}

// Plays the entries in order with a cursor, _next, and a flag, _started, that says whether the
// current entry has passed its start condition. It keeps a reference to the engine, which
// therefore has to outlive it.
class ScriptPlayer : public InputFeeder {
public:
    ScriptPlayer(Engine& e, std::string name, std::vector<Entry> entries)
        : _engine(e), _name(std::move(name)), _entries(std::move(entries)) {}

    // The loop lets several entries run in one frame: when one ends, the following one is tested
    // at once with the same frame and time. It returns as soon as an entry has to wait or needs
    // more frames.
    void Feed(Input& in) override {
        const uint64_t frame = _engine.time().frameCount;
        const double now = _engine.time().time;
        while (_next < _entries.size()) {
            Entry& en = _entries[_next];
            if (!_started) {
                if (!Ready(en, frame, now)) return;
                _started = true;
                _startFrame = frame;
                // Paths are looked up here and not while parsing, so a node may be created after
                // the script was loaded. Later steps reuse the stored position even if the node
                // moves.
                if (!Resolve(en.at) || !Resolve(en.to)) {
                    // A skipped entry still counts as finished, so a wait in the next one is
                    // measured from this frame.
                    Finish(frame, now);
                    continue;
                }
                // The end point depends on the resolved start, so this has to follow Resolve. On a
                // 540 x 960 screen, a swipe up with the default distance starts at (270, 480) and
                // ends at (270, 280).
                if (en.action == Entry::Swipe) {
                    if (!en.at.set) en.at.pos = Screen::Size() * 0.5f;
                    en.to.pos = en.at.pos + en.dir * en.distance;
                }
            }
            // The step number is the count of frames since the entry started, so it is 0 in the
            // starting frame.
            if (!Run(in, en, static_cast<int>(frame - _startFrame))) return;
            Finish(frame, now);
        }
        // The flag keeps the message from repeating on later calls. An empty list reports itself
        // done on the first call.
        if (!_reportedDone) {
            _reportedDone = true;
            Log::Debug("input script {}: done at frame {}", _name, frame);
        }
    }

private:
    // An entry without conditions is ready at once. Waits count from the values stored by Finish,
    // which are 0 until an entry has finished.
    bool Ready(const Entry& en, uint64_t frame, double now) const {
        if (en.frame && frame < *en.frame) return false;
        // The small tolerance keeps rounding in the clock from delaying an entry by a frame:
        // 0.9999999999 still passes for a time of 1.0.
        if (en.time && now + 1e-9 < *en.time) return false;
        // If the previous entry finished in frame 12, a wait of 5 frames lets this one start in
        // frame 17.
        if (en.waitFrames && frame < _lastFrame + static_cast<uint64_t>(*en.waitFrames)) return false;
        if (en.waitSeconds && now + 1e-9 < _lastTime + *en.waitSeconds) return false;
        return true;
    }

    // Places that are absent or given as coordinates need no work and count as success, which is
    // why Feed can call this for both places of an entry whatever its action.
    bool Resolve(Place& p) {
        if (!p.set || !p.isPath) return true;
        Node* n = FindByPath(_engine, p.path);
        ScreenRect r;
        if (!n || !n->activeInHierarchy()) {
            Log::Error("input script {}: entry {}: no active node {} (skipped)", _name, _entries[_next].index, p.path);
            return false;
        }
        if (!GetUiScreenRect(n, r)) {
            Log::Error("input script {}: entry {}: {} is not a UI node (skipped)", _name, _entries[_next].index,
                       p.path);
            return false;
        }
        p.pos = RectCentre(r);
        return true;
    }

    // Records the moment that relative waits are measured from. Clearing _started makes Feed test
    // the next entry's conditions afresh.
    void Finish(uint64_t frame, double now) {
        _started = false;
        _lastFrame = frame;
        _lastTime = now;
        ++_next;
    }

    // Plays step k of an entry; true when the entry is over.
    bool Run(Input& in, const Entry& en, int k) {
        switch (en.action) {
            case Entry::None:
                return true;
            case Entry::Tap:
                if (k == 0) in.InjectPointerDown(kScriptPointer, en.at.pos);
                // Testing for 1 or more rather than exactly 1 means the pointer still goes up if
                // the frame count jumps.
                if (k >= 1) in.InjectPointerUp(kScriptPointer, en.at.pos);
                return k >= 1;
            case Entry::Hold:
                if (k == 0) in.InjectPointerDown(kScriptPointer, en.at.pos);
                // With frames at 0 the pointer goes down and up within the same step.
                if (k >= en.frames) in.InjectPointerUp(kScriptPointer, en.at.pos);
                return k >= en.frames;
            case Entry::Press:
                in.InjectPointerDown(en.pointer, en.at.pos);
                _lastPress = en.at.pos;
                return true;
            case Entry::Release:
                // A release without a place goes to the position stored by the latest press entry.
                in.InjectPointerUp(en.pointer, en.at.set ? en.at.pos : _lastPress);
                return true;
            case Entry::Move:
                in.InjectPointerMove(en.pointer, en.at.pos);
                return true;
            case Entry::ReleaseAll:
                in.ReleaseAll();
                return true;
            case Entry::Drag:
            case Entry::Swipe: {
                // n is the divisor below, so it must not be 0. With n = 6 the pointer goes down at
                // step 0, moves at steps 1 to 6 and goes up at step 7.
                int n = std::max(1, en.frames);
                if (k == 0) {
                    in.InjectPointerDown(kScriptPointer, en.at.pos);
                } else if (k <= n) {
                    float t = static_cast<float>(k) / n;
                    // t is 1 at k = n, so the pointer arrives one step before it is released. For
                    // a drag from x = 270 to 400 over 12 frames, step 6 is at x = 335.
                    in.InjectPointerMove(kScriptPointer, en.at.pos + (en.to.pos - en.at.pos) * t);
                } else {
                    in.InjectPointerUp(kScriptPointer, en.to.pos);
                }
                return k > n;
            }
            case Entry::Key: {
                // A key stays down for at least one frame even when the script says 0, unlike a
                // hold.
                int n = std::max(1, en.frames);
                if (k == 0) in.InjectKey(en.key, true);
                if (k >= n) in.InjectKey(en.key, false);
                return k >= n;
            }
            case Entry::KeyDown:
                in.InjectKey(en.key, true, en.ctrl, en.repeat);
                return true;
            case Entry::KeyUp:
                in.InjectKey(en.key, false, en.ctrl);
                return true;
            case Entry::Text:
                in.InjectText(en.text);
                return true;
            case Entry::Paste:
                if (k == 0) {
                    // The clipboard is filled first so that whatever reacts to Ctrl+V finds the
                    // new text. The V events also carry the ctrl flag themselves, and the whole
                    // sequence is injected in one step.
                    Input::SetClipboardText(en.text);
                    in.InjectKey(Key::LeftCtrl, true);
                    in.InjectKey(Key::V, true, true);
                    in.InjectKey(Key::V, false, true);
                    in.InjectKey(Key::LeftCtrl, false);
                }
                return true;
        }
        return true;
    }

    Engine& _engine;
    std::string _name;
    std::vector<Entry> _entries;
    size_t _next = 0;
    bool _started = false;
    uint64_t _startFrame = 0;
    // Together with _lastTime, the moment the previous entry finished or was skipped.
    uint64_t _lastFrame = 0;
    double _lastTime = 0;
    Vec2 _lastPress;
    bool _reportedDone = false;
};

using Error = std::optional<std::string>;

// What the fields of one entry said besides the entry itself, checked once all are read.
struct EntryFields {
    // Kept apart from Entry because "frames" can be read before the action is known. When empty,
    // FinishEntry picks the default of that action.
    std::optional<int> frames;
    bool hasFrom = false, pointerSet = false, modifierSet = false;
};

// Takes a string as a path, or an array of exactly two numbers as pixels. Whether the node exists
// is left for Resolve to find out when the entry starts.
Error ParsePlace(const Json& v, Place& p) {
    p.set = true;
    if (v.is_string()) {
        p.isPath = true;
        p.path = v.get<std::string>();
        if (p.path.empty()) return "an empty node path";
        return std::nullopt;
    }
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        p.pos = {v[0].get<float>(), v[1].get<float>()};
        return std::nullopt;
    }
    return "a place must be [x, y] or a node path";
}

Error ParseKey(const Json& v, Entry& en) {
    // The upper bound keeps the cast to int from changing the value. Codes below 1 are refused,
    // and 0 is also what Key::FromName returns for an unknown name.
    if (v.is_number_integer() && v.get<int64_t>() > 0 && v.get<int64_t>() <= INT32_MAX) {
        en.key = static_cast<int>(v.get<int64_t>());  // a key code, as recordings write them
        return std::nullopt;
    }
    if (!v.is_string()) return "a key must be a name such as \"w\"";
    en.key = Key::FromName(v.get<std::string>());
    if (en.key == 0) return "unknown key \"" + v.get<std::string>() + "\"";
    return std::nullopt;
}

// Every action field goes through here, so a second one in the same entry is refused, even "tap"
// next to "click". None doubles as the mark for no action yet.
Error SetAction(Entry& en, Entry::Action a) {
    if (en.action != Entry::None) return "more than one action in one entry";
    en.action = a;
    return std::nullopt;
}

// Zero passes too: the accepted range is 0 to 1000000. On failure, out is left alone.
bool PositiveInt(const Json& v, int& out) {
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 1000000) return false;
    out = static_cast<int>(v.get<int64_t>());
    return true;
}

// The field groups below return false for a field they do not know, so the next one can look.

// When an entry starts and how long it lasts.
bool ParseTimingField(const std::string& k, const Json& v, Entry& en, EntryFields& f, Error& err) {
    if (k == "frame") {
        if (!v.is_number_integer() || v.get<int64_t>() < 0)
            err = "frame must be a whole number >= 0";
        else
            en.frame = v.get<uint64_t>();
    } else if (k == "time") {
        if (!v.is_number() || v.get<double>() < 0)
            err = "time must be seconds >= 0";
        else
            en.time = v.get<double>();
    } else if (k == "wait") {
        if (v.is_number() && v.get<double>() >= 0) {
            en.waitSeconds = v.get<double>();
        } else if (v.is_object() && v.size() == 1 && v.contains("frames")) {
            int n = 0;
            if (!PositiveInt(v["frames"], n))
                err = "wait.frames must be a whole number >= 0";
            else
                en.waitFrames = n;
        } else {
            err = "wait must be seconds or {\"frames\": n}";
        }
    } else if (k == "frames") {
        int n = 0;
        if (!PositiveInt(v, n))
            err = "frames must be a whole number >= 0";
        else
            f.frames = n;
    } else if (k == "distance") {
        if (!v.is_number() || v.get<double>() <= 0)
            err = "distance must be pixels > 0";
        else
            en.distance = v.get<float>();
    } else {
        return false;
    }
    // A known field with a bad value also returns true; the caller learns of the problem from err.
    return true;
}

// The length may stand inside the drag object or beside it, and both forms store to f.frames. The
// JSON library iterates objects in key order, so "drag" is read before an outer "frames", which
// then replaces the inner value.
Error ParseDrag(const Json& v, Entry& en, EntryFields& f) {
    if (auto err = SetAction(en, Entry::Drag)) return err;
    if (!v.is_object() || !v.contains("from") || !v.contains("to"))
        return "drag must be {\"from\": place, \"to\": place, \"frames\": n}";
    for (auto d = v.begin(); d != v.end(); ++d) {
        Error err;
        if (d.key() == "from")
            err = ParsePlace(d.value(), en.at);
        else if (d.key() == "to")
            err = ParsePlace(d.value(), en.to);
        else if (d.key() == "frames") {
            int n = 0;
            if (!PositiveInt(d.value(), n)) return "drag.frames must be a whole number >= 0";
            f.frames = n;
        } else
            return "unknown field \"drag." + d.key() + "\"";
        if (err) return err;
    }
    return std::nullopt;
}

// Sets the direction alone. The start point and distance come from separate fields, and Feed
// combines them when the swipe starts.
Error ParseSwipe(const Json& v, Entry& en) {
    if (auto err = SetAction(en, Entry::Swipe)) return err;
    std::string d = v.is_string() ? v.get<std::string>() : "";
    // Screen y grows downwards.
    if (d == "up")
        en.dir = {0, -1};
    else if (d == "down")
        en.dir = {0, 1};
    else if (d == "left")
        en.dir = {-1, 0};
    else if (d == "right")
        en.dir = {1, 0};
    else
        return "swipe must be \"up\", \"down\", \"left\" or \"right\"";
    return std::nullopt;
}

// Fingers on the screen: taps, holds, drags, swipes and single pointer events.
bool ParsePointerField(const std::string& k, const Json& v, Entry& en, EntryFields& f, Error& err) {
    if (k == "from") {
        // Remembered for FinishEntry, because "from" sorts before "swipe" and the swipe has not
        // been read yet.
        f.hasFrom = true;
        err = ParsePlace(v, en.at);
    } else if (k == "tap" || k == "click") {
        // The place is parsed only if the action was accepted, which keeps an error about a second
        // action from being overwritten.
        if (!(err = SetAction(en, Entry::Tap))) err = ParsePlace(v, en.at);
    } else if (k == "hold") {
        if (!(err = SetAction(en, Entry::Hold))) err = ParsePlace(v, en.at);
    } else if (k == "press") {
        if (!(err = SetAction(en, Entry::Press))) err = ParsePlace(v, en.at);
    } else if (k == "release") {
        // A value of null or true leaves at.set false, which Run takes as a release without a
        // place.
        if (!(err = SetAction(en, Entry::Release)) && !v.is_null() && v != true) err = ParsePlace(v, en.at);
    } else if (k == "move") {
        if (!(err = SetAction(en, Entry::Move))) err = ParsePlace(v, en.at);
    } else if (k == "releaseAll") {
        err = SetAction(en, Entry::ReleaseAll);
    } else if (k == "pointer") {
        if (!v.is_number_integer() || v.get<int64_t>() < -1 || v.get<int64_t>() > 64) {
            err = "pointer must be a whole number from -1 to 64";
        } else {
            en.pointer = static_cast<int>(v.get<int64_t>());
            f.pointerSet = true;
        }
    } else if (k == "drag") {
        err = ParseDrag(v, en, f);
    } else if (k == "swipe") {
        err = ParseSwipe(v, en);
    } else {
        return false;
    }
    return true;
}

// Keys, typed text and pasted text.
bool ParseKeyField(const std::string& k, const Json& v, Entry& en, EntryFields& f, Error& err) {
    if (k == "ctrl" || k == "repeat") {
        if (!v.is_boolean()) {
            err = k + " must be true or false";
        } else {
            (k == "ctrl" ? en.ctrl : en.repeat) = v.get<bool>();
            f.modifierSet = true;
        }
    } else if (k == "key") {
        if (!(err = SetAction(en, Entry::Key))) err = ParseKey(v, en);
    } else if (k == "keyDown") {
        if (!(err = SetAction(en, Entry::KeyDown))) err = ParseKey(v, en);
    } else if (k == "keyUp") {
        if (!(err = SetAction(en, Entry::KeyUp))) err = ParseKey(v, en);
    } else if (k == "text" || k == "paste") {
        if ((err = SetAction(en, k == "text" ? Entry::Text : Entry::Paste))) return true;
        if (!v.is_string())
            err = k + " must be a text";
        else
            en.text = v.get<std::string>();
    } else {
        return false;
    }
    return true;
}

// Fields that only some actions take, and the length each action gets by default.
Error FinishEntry(Entry& en, const EntryFields& f) {
    // These rules compare fields with the action, so they can run only after the whole entry is
    // read. An entry with a start condition and no action passes and acts as a pure delay.
    if (f.hasFrom && en.action != Entry::Swipe) return "\"from\" belongs to a swipe";
    if (f.pointerSet && en.action != Entry::Press && en.action != Entry::Release && en.action != Entry::Move)
        return "\"pointer\" belongs to press, release or move";
    if (f.modifierSet && en.action != Entry::KeyDown && en.action != Entry::KeyUp)
        return "\"ctrl\" and \"repeat\" belong to keyDown or keyUp";
    if (en.action == Entry::Move && en.at.isPath) return "move takes [x, y]";
    switch (en.action) {
        case Entry::Hold:
            // The default applies when the script gave no count; an explicit 0 is kept.
            en.frames = f.frames.value_or(30);
            break;
        case Entry::Drag:
            en.frames = f.frames.value_or(10);
            break;
        case Entry::Swipe:
            en.frames = f.frames.value_or(6);
            break;
        case Entry::Key:
            en.frames = f.frames.value_or(1);
            break;
        default:
            // Reached by the actions that have no length, and by an entry with no action at all.
            if (f.frames) return "\"frames\" belongs to hold, drag, swipe or key";
    }
    return std::nullopt;
}

// Parses one entry; an error message when it is not acceptable.
Error ParseEntry(const Json& j, Entry& en) {
    if (!j.is_object()) return "an entry must be an object";
    EntryFields f;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        Error err;
        // The && chain stops at the first group that knows the field, so a field is unknown only
        // when all three return false.
        if (!ParseTimingField(k, v, en, f, err) && !ParsePointerField(k, v, en, f, err) &&
            !ParseKeyField(k, v, en, f, err))
            return "unknown field \"" + k + "\"";
        if (err) return err;
    }
    return FinishEntry(en, f);
}

}  // namespace

// Returns false for text that is not JSON or holds no list. Bad entries are logged and left out,
// and the load succeeds even if none remain.
bool LoadInputScriptText(Engine& e, const std::string& text, const std::string& name) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const std::exception& ex) {
        Log::Error("input script {}: not valid JSON: {}", name, ex.what());
        return false;
    }
    // The JSON assignment takes its argument by value, so the list is copied out before the object
    // containing it is replaced.
    if (doc.is_object() && doc.contains("events")) doc = doc["events"];
    if (!doc.is_array()) {
        Log::Error("input script {}: must be a list of entries", name);
        return false;
    }
    std::vector<Entry> entries;
    int index = 0;
    for (auto& j : doc) {
        Entry en;
        en.index = index++;
        if (auto err = ParseEntry(j, en)) {
            Log::Error("input script {}: entry {}: {} (skipped)", name, en.index, *err);
            continue;
        }
        entries.push_back(std::move(en));
    }
    // Ownership of the player passes to Input here. The entries are moved into it, so the vector
    // must not be used below.
    CreateInput(e)->AddFeeder(std::make_unique<ScriptPlayer>(e, name, std::move(entries)));
    // The index has counted the skipped entries as well.
    Log::Debug("input script {}: {} entries", name, index);
    return true;
}

// The events become entries that ScriptPlayer completes in a single step. Since these end in the
// frame they start in, several events stamped with the same frame are replayed in that frame, in
// recorded order.
std::string RecordingToScript(const Input& in, const RecordingInfo& info) {
    Json events = Json::array();
    for (const auto& rec : in.recorded()) {
        const Input::Raw& r = rec.event;
        Json j;
        j["frame"] = rec.frame;
        auto at = [&] { return Json::array({r.pos.x, r.pos.y}); };
        switch (r.kind) {
            case Input::Raw::KeyDown:
            case Input::Raw::KeyUp:
                // Keys are written as numeric codes, which ParseKey takes directly, so no key name
                // is needed.
                j[r.kind == Input::Raw::KeyDown ? "keyDown" : "keyUp"] = r.key;
                if (r.ctrl) j["ctrl"] = true;
                if (r.repeat && r.kind == Input::Raw::KeyDown) j["repeat"] = true;
                break;
            case Input::Raw::Text:
                j["text"] = r.text;
                break;
            case Input::Raw::PDown:
                j["press"] = at();
                // The id is written each time because a missing one would be read back as
                // kScriptPointer.
                j["pointer"] = r.pointer;
                break;
            case Input::Raw::PMove:
                j["move"] = at();
                j["pointer"] = r.pointer;
                break;
            case Input::Raw::PUp:
                j["release"] = at();
                j["pointer"] = r.pointer;
                break;
            case Input::Raw::Release:
                j["releaseAll"] = true;
                break;
        }
        events.push_back(std::move(j));
    }
    // One event per line: recordings stay readable and diff well.
    Json head;
    head["seed"] = info.seed;
    head["dt"] = info.dt;
    head["width"] = info.width;
    head["height"] = info.height;
    std::string out = head.dump();
    // Removes the header's closing brace so the event list can be appended as text; the brace
    // returns after the list. The header has four fields, so the comma that follows is valid JSON.
    out.pop_back();
    out += ",\"events\":[";
    for (size_t i = 0; i < events.size(); ++i) out += (i ? ",\n " : "\n ") + events[i].dump();
    out += "\n]}";
    return out;
}

bool WriteInputRecording(const Input& in, const RecordingInfo& info, const std::string& path) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << RecordingToScript(in, info) << "\n";
    // Closing flushes the buffer, so the check below covers a failed open, write or flush alike.
    f.close();
    if (!f) {
        Log::Error("recording {}: could not be written", path);
        return false;
    }
    Log::Debug("recording {}: {} events", path, in.recorded().size());
    return true;
}

// Fields that are missing or not numbers leave info unchanged, so the caller's defaults remain. A
// script in plain list form has no header and gives false.
bool ReadRecordingInfo(const std::string& path, RecordingInfo& info) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    // With exceptions turned off, malformed text gives a discarded value, which fails the object
    // test below.
    Json doc = Json::parse(f, nullptr, false);
    if (!doc.is_object()) return false;
    bool any = false;
    auto num = [&](const char* k, auto& out) {
        auto it = doc.find(k);
        if (it == doc.end() || !it->is_number()) return;
        // The target's own type picks the conversion, so seed is read as a 64-bit integer and dt
        // as a double.
        out = it->template get<std::decay_t<decltype(out)>>();
        any = true;
    };
    num("seed", info.seed);
    num("dt", info.dt);
    num("width", info.width);
    num("height", info.height);
    return any;
}

bool LoadInputScript(Engine& e, const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        Log::Error("input script {}: cannot be read", path);
        return false;
    }
    std::stringstream ss;
    // An empty file puts nothing in the stream, and LoadInputScriptText then reports it as invalid
    // JSON.
    ss << f.rdbuf();
    return LoadInputScriptText(e, ss.str(), path);
}

}  // namespace engine
