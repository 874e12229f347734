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
//     "keyDown": "s" / "keyUp": "s"   one half of a key press
//     "text": "ABC"               typed text (goes to the focused input field)
//     "paste": "ABC"              puts the text on the clipboard and presses Ctrl+V
// Key names: single characters ("w", "1"), "up", "down", "left", "right", "escape",
// "return", "backspace", "delete", "space", "tab", "home", "end", or any SDL key name.
//
// Example:
//   [ {"frame": 30, "tap": "Canvas/Login/Start"},
//     {"wait": 1.0, "swipe": "up"},
//     {"wait": {"frames": 5}, "key": "s", "frames": 20},
//     {"drag": {"from": [270, 600], "to": [400, 600], "frames": 12}} ]
//
// An entry with an unknown field or a bad value is reported as an error line and skipped;
// a node path that is missing (or not a UI node) when its moment comes is logged and skipped.
#include <string>

namespace engine {

class Engine;

// Loads a script file and plays it through the engine's Input (created when missing).
// False (with an error line) when the file cannot be read or is not a JSON list.
bool LoadInputScript(Engine& e, const std::string& path);
// The same from JSON text; `name` appears in messages.
bool LoadInputScriptText(Engine& e, const std::string& json, const std::string& name);

}  // namespace engine
