/*
 * Tests the path from raw SDL events, script text and injected input to what the engine reports on
 * each frame. Input is queued first, then a step of the test engine applies it, and only after
 * that are the sink, the click counter or the key state compared with the expected values. The
 * script tests also read the recent log, because a bad entry is reported there while the rest of
 * the script still loads. The last test feeds a recording back in as a script and expects the same
 * text out.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestEngine;

namespace {

// Turns each action into one line of text, so a whole frame's output can be compared as a list,
// order and count included.
struct Recorder : PointerSink {
    std::vector<std::string> got;
    void OnPointerAction(const PointerAction& a) override {
        const char* k = a.kind == PointerAction::Down ? "down" : a.kind == PointerAction::Drag ? "drag" : "up";
        got.push_back(fmt::format("{} {} {},{}", k, a.pointerId, a.position.x, a.position.y));
    }
};

// SDL_Event is a union, so the type decides which member may be filled: motion for moves, button
// for presses and releases. Coordinates are in pixels.
SDL_Event Mouse(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Coordinates here are fractions of the screen, from 0 to 1, unlike the pixels of Mouse.
SDL_Event Finger(Uint32 type, SDL_TouchID touch, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    // The same id on every event makes down, motion and up belong to one finger; the sink still
    // sees it as pointer 0.
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

}  // namespace

TEST(Input, TouchAndMouseBecomeOnePointerEachWithADragThreshold) {
    // Fixes the size that finger fractions are scaled by: (0.5, 0.25) becomes 0.5 * 540 = 270 and
    // 0.25 * 960 = 240.
    Screen::SetFallbackSize({540, 960});
    TestEngine te;
    Input* in = CreateInput(te.engine());
    Recorder rec;
    in->AddPointerSink(&rec);

    // The cases share one Input and run in order: the finger put down in the third stays down
    // until "release", so moving or removing a case changes what the later ones see.
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<std::string> expect;
    } cases[] = {
        {"mouse synthesised from a touch is dropped",
         {Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 5, 5), Mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 5, 5)},
         {}},
        {"touch synthesised from the mouse is dropped", {Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0.5f, 0.5f)}, {}},
        {"a finger in normalised coordinates", {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f)}, {"down 0 270,240"}},
        {"a move under the threshold is no drag", {Finger(SDL_FINGERMOTION, 1, 0.5f + 5.0f / 540, 0.25f)}, {}},
        {"one drag per frame, at the latest position",
         {Finger(SDL_FINGERMOTION, 1, 0.55f, 0.25f), Finger(SDL_FINGERMOTION, 1, 0.6f, 0.25f)},
         {"drag 0 324,240"}},
        {"release", {Finger(SDL_FINGERUP, 1, 0.6f, 0.25f)}, {"up 0 324,240"}},
        {"the real mouse is pointer -1",
         {Mouse(SDL_MOUSEBUTTONDOWN, 0, 10, 20), Mouse(SDL_MOUSEMOTION, 0, 40, 20),
          Mouse(SDL_MOUSEBUTTONUP, 0, 40, 20)},
         {"down -1 10,20", "drag -1 40,20", "up -1 40,20"}},
    };
    for (auto& c : cases) {
        rec.got.clear();
        for (auto& e : c.events) Input::HandleEvent(e);
        // Sinks are checked only after the step; two motions queued before it, to 297 and 324,
        // come out as a single drag at 324.
        te.Step();
        EXPECT_EQ(rec.got, c.expect) << c.what;
    }
    EXPECT_TRUE(in->pointers().empty());
}

TEST(InputScript, TapsNodesByPathAndPressesKeysForOneFrame) {
    Screen::SetFallbackSize({540, 960});
    // Declared before the engine so that the directory is deleted after the engine is gone.
    TempDir assets;
    assets.Write("Scenes/T.json", R"({"name": "T", "nodes": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Go", "components": [{"type": "RectTransform", "anchoredPosition": [100, -200], "sizeDelta": [120, 80]},
                                      {"type": "Image"}, {"type": "Button"}]}]}]})");
    TestEngine te(assets.path().string());
    ASSERT_TRUE(te->scenes().LoadSceneNow("T"));
    int clicks = 0;
    te->scenes().active()->root()->Find("Canvas/Go")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    // Cleared before loading, as both log checks below must find messages from this script.
    engine::Log::ClearRecent();
    ASSERT_TRUE(LoadInputScriptText(te.engine(), R"([
        {"frame": 2, "tap": "Canvas/Missing"},
        {"tap": "Canvas/Go"},
        {"bogus": 1},
        {"wait": {"frames": 3}, "key": "w"},
        {"keyDown": "s"},
        {"wait": {"frames": 2}, "keyUp": "s"}
    ])",
                                    "test"));
    EXPECT_TRUE(engine::Log::RecentContains("unknown field \"bogus\""));

    // Per frame: clicks so far, then W down/held/up and S down/held/up.
    const char* expect[] = {
        "0 ... ...", "0 ... ...", "0 ... ...",  // frame 2: missing node skipped, press on Go
        "1 ... ...",                            // released over Go: a click
        "1 ... ...", "1 ... ...",
        "1 DH. ...",  // W goes down, for exactly one frame
        "1 ..U DH.",  // W comes up, S goes down
        "1 ... .H.", "1 ... ..U", "1 ... ...",
    };
    // "wait" counts from the entry before it: the tap is released on frame 3, so W goes down on 3
    // + 3 = 6, and S, down on 7, comes up on 7 + 2 = 9.
    for (size_t f = 0; f < std::size(expect); ++f) {
        te.Step();
        auto flags = [](int k) {
            return std::string(Input::GetKeyDown(k) ? "D" : ".") + (Input::GetKey(k) ? "H" : ".") +
                   (Input::GetKeyUp(k) ? "U" : ".");
        };
        EXPECT_EQ(std::to_string(clicks) + " " + flags(Key::W) + " " + flags(Key::S), expect[f]) << "frame " << f;
    }
    EXPECT_TRUE(engine::Log::RecentContains("Canvas/Missing"));
}

TEST(InputScript, RejectsWhatItCannotPlay) {
    TestEngine te;
    struct Case {
        const char* text;
        bool loads;
        const char* logged;
    } cases[] = {
        {"not json", false, "not valid JSON"},
        {R"({"tap": [1, 2]})", false, "must be a list"},
        {R"([{"tap": [1, 2], "key": "w"}])", true, "more than one action"},
        {R"([{"key": "nosuchkey"}])", true, "unknown key"},
        {R"([{"swipe": "sideways"}])", true, "swipe must be"},
        {R"([{"key": "w", "pointer": 3}])", true, "\"pointer\" belongs to"},
        {R"([{"press": [1, 2], "ctrl": true}])", true, "\"ctrl\" and \"repeat\" belong to"},
        {R"([{"move": "Canvas/Button"}])", true, "move takes [x, y]"},
    };
    // Text that is no list fails the load; a list with a faulty entry loads and only logs.
    // Clearing the log each round keeps one case's message from satisfying the next.
    for (const auto& c : cases) {
        engine::Log::ClearRecent();
        EXPECT_EQ(LoadInputScriptText(te.engine(), c.text, "t"), c.loads) << c.text;
        EXPECT_TRUE(engine::Log::RecentContains(c.logged)) << c.text;
    }
    EXPECT_FALSE(LoadInputScript(te.engine(), "/nonexistent/script.json"));
}

// Whatever a frame applied comes back from its recording on the same frames, in the same order.
TEST(InputScript, ARecordingReplaysEveryEventOnItsFrame) {
    // Both runs record from before the first step and last 8 frames (2 + 1 + 3 + 2 when
    // injecting), so their frame numbers can match.
    auto run = [](bool replay, const std::string& script) {
        TestEngine te;
        engine::Input* in = engine::CreateInput(te.engine());
        in->StartRecording();
        if (replay) {
            EXPECT_TRUE(engine::LoadInputScriptText(te.engine(), script, "rec"));
        } else {
            te.Step(2);
            // Fractions such as 100.25 and 140.125 are exact in a float, so a rounded or truncated
            // position would show in the text.
            in->InjectPointerDown(-1, {100.25f, 200.5f});
            in->InjectKey(engine::Key::LeftCtrl, true);
            in->InjectKey(engine::Key::V, true, true, true);
            te.Step(1);
            in->InjectPointerMove(-1, {140.125f, 201.0f});
            in->InjectText("好a");
            te.Step(3);
            in->InjectPointerUp(-1, {141.0f, 199.0f});
            // LeftCtrl and V are still held here, which gives the release something to do.
            in->ReleaseAll();
        }
        te.Step(replay ? 8 : 2);
        engine::RecordingInfo info;
        info.seed = 42;
        return engine::RecordingToScript(*in, info);
    };
    std::string first = run(false, "");
    // Without this check, two recordings that had both lost the same events would still compare
    // equal.
    for (const char* part : {"\"seed\":42", "\"releaseAll\":true", "\"repeat\":true", "好a", "140.125"})
        EXPECT_NE(first.find(part), std::string::npos) << part;
    EXPECT_EQ(run(true, first), first);
}
