#pragma once
// Timed input scripts: tests and reviewers drive the game without a finger (`--input FILE`).
//
// A script is a JSON list of entries (or an object {"events": [...]}), played in order, one
// entry after the other. Each entry has an optional start condition and at most one action:
//
//   start condition (default: as soon as the previous entry has finished)
//     "frame": N          not before engine frame N (the first frame is 0)
//     "time": S           not before S seconds of engine time
//     "wait": S           S seconds after the previous entry finished
//     "wait": {"frames": n}  n frames after the previous entry finished
//   actions (a place is [x, y] in output pixels, y down, or a node path such as
//   "Canvas/Panel/Start": the centre of that UI node's rect at the moment the action starts;
//   a path is looked up from the scene's top level, then below the first node so named)
//     "tap": place                press this frame, release the next (a click)
//     "click": place              same as tap
//     "hold": place, "frames": n  press, keep it n frames (default 30), release
//     "press": place / "release": place   the two halves of a tap, for longer holds
//     "drag": {"from": place, "to": place, "frames": n}
//                                 press at from, move there over n frames (default 10), release
//     "swipe": "up"|"down"|"left"|"right", "from": place (default: screen centre),
//              "distance": px (default 200), "frames": n (default 6)
//     "key": "w", "frames": n     key down this frame, up n frames later (default 1)
//     "keyDown": "s" / "keyUp": "s"   one half of a key press (a key code also works;
//                                 "ctrl": true / "repeat": true as the event had them)
//     "move": [x, y]              moves a held pointer
//     "releaseAll": true          lets go of every key and pointer (focus lost)
//   "press", "release" and "move" take "pointer": id (default 10; -1 is the mouse, 0… fingers).
//     "text": "ABC"               typed text (goes to the focused input field)
//     "paste": "ABC"              puts the text on the clipboard and presses Ctrl+V
// Key names: single characters ("w", "1"), "up", "down", "left", "right", "escape",
// "return", "backspace", "delete", "space", "tab", "home", "end", or any SDL key name.
//
// The object form may also carry "seed", "dt", "width" and "height": `--record FILE` writes the
// session that way (every event with its frame), and `--input FILE` takes them as defaults.
//
// Example:
//   [ {"frame": 30, "tap": "Canvas/Login/Start"},
//     {"wait": 1.0, "swipe": "up"},
//     {"wait": {"frames": 5}, "key": "s", "frames": 20},
//     {"drag": {"from": [270, 600], "to": [400, 600], "frames": 12}} ]
//
// An entry with an unknown field or a bad value is reported as an error line and skipped;
// a node path that is missing (or not a UI node) when its moment comes is logged and skipped.
#include <cstdint>
#include <string>

namespace engine {

class Engine;
class Input;

struct RecordingInfo {
    uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    int width = 540;
    int height = 960;
};

// Loads a script file and plays it through the engine's Input (created when missing).
// False (with an error line) when the file cannot be read or is not a JSON list.
bool LoadInputScript(Engine& e, const std::string& path);
// The same from JSON text; `name` appears in messages.
bool LoadInputScriptText(Engine& e, const std::string& json, const std::string& name);

// The input recorded by `in` (Input::StartRecording) as a script, and written to a file.
std::string RecordingToScript(const Input& in, const RecordingInfo& info);
bool WriteInputRecording(const Input& in, const RecordingInfo& info, const std::string& path);
// Reads the seed/dt/size a recording carries; false when the file has none of them.
bool ReadRecordingInfo(const std::string& path, RecordingInfo& info);

}  // namespace engine
