/*
 * Runs small canvases, written as inline JSON, in a headless engine and checks how pointer, key
 * and text input reach the components on them. A test calls Load first, which creates the engine
 * and the Input that the other helpers use; it then injects input, and a step of the engine
 * delivers it. Results are read back from the components, from listeners, or from the three
 * recording components defined here, which scenes can name as types because Load registers them.
 * Pointer positions and screen rectangles are in pixels with y growing downward from the top,
 * while anchors and offsets in the layouts grow upward. The last test also checks scale factors
 * and rectangles by direct calls, without input.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestEngine;

namespace {

// Counts what the router delivers to its node.
class Probe : public Component {
    ENGINE_COMPONENT(Probe)
public:
    int downs = 0, drags = 0, ups = 0, clicks = 0;
    // Marks the node as one that handles the pointer. A press on an element without a handler goes
    // up to the nearest such parent, which the icon inside the card relies on.
    bool TakesPointer() const override { return true; }
    void OnPointerDown(const PointerEvent&) override { ++downs; }
    void OnDrag(const PointerEvent&) override { ++drags; }
    void OnPointerUp(const PointerEvent&) override { ++ups; }
    void OnPointerClick(const PointerEvent&) override { ++clicks; }
};

// Takes messages sent by layout bindings.
class Receiver : public Component {
    ENGINE_COMPONENT(Receiver)
public:
    std::vector<std::string> got;
    // Keeps "OnHit" for a call without an argument and "OnHit:x" for one with the argument x.
    // Every method name is accepted, so a misspelt binding still shows up in the list.
    bool OnMessage(const std::string& method, const std::string& arg) override {
        got.push_back(arg.empty() ? method : method + ":" + arg);
        return true;
    }
};

// Notes every frame whether a text field had the keys, as code that reads keys would see it.
class KeyWatcher : public Component {
    ENGINE_COMPONENT(KeyWatcher)
public:
    // One entry per Update, so the index is the number of frames since the list was last cleared.
    std::vector<bool> seen;
    void Update() override {
        // Looked up anew each frame; an engine without a router counts as "not focused".
        auto* router = Engine::Current()->Get<PointerRouter>();
        seen.push_back(router && router->focusThisFrame());
    }
};

// A headless engine with one scene written from JSON; the screen is 540 x 960.
class UiTest : public ::testing::Test {
protected:
    // The order matters: the screen size and the scene file have to be there before the engine
    // uses them, and the component types must be registered before LoadSceneNow meets them in the
    // JSON. The closing step gives the scene one frame before any input arrives.
    void Load(const std::string& nodesJson) {
        Screen::SetFallbackSize({540, 960});
        _assets.Write("Scenes/T.json", R"({"name": "T", "nodes": [)" + nodesJson + "]}");
        _te = std::make_unique<TestEngine>(_assets.path().string());
        _te->engine().registry().Register<Probe>();
        _te->engine().registry().Register<Receiver>();
        _te->engine().registry().Register<KeyWatcher>();
        input = CreateInput(_te->engine());
        // A failure here returns from Load alone. The test body goes on and will most likely fail
        // at its first lookup.
        ASSERT_TRUE(_te->engine().scenes().LoadSceneNow("T"));
        _te->Step();
    }
    // Looks up a path below the root of the active scene. EXPECT is used because ASSERT needs a
    // void function, so a wrong path is reported and null is returned; most tests dereference the
    // result directly, so read the first failure.
    Node* N(const std::string& path) {
        Node* n = _te->engine().scenes().active()->root()->Find(path);
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    template <class T>
    T* C(const std::string& path) {
        // Null stands for both a wrong path and a node without a T, but just the first is
        // reported.
        Node* n = N(path);
        return n ? n->GetComponent<T>() : nullptr;
    }
    void Step() { _te->Step(); }
    // Each of these injects for pointer 0 and runs one frame, so a Tap takes two frames: the press
    // in one, the release in the next.
    void Down(Vec2 p) { input->InjectPointerDown(0, p), Step(); }
    void Move(Vec2 p) { input->InjectPointerMove(0, p), Step(); }
    void Up(Vec2 p) { input->InjectPointerUp(0, p), Step(); }
    void Tap(Vec2 p) { Down(p), Up(p); }
    // Press and release fall into the same frame, so one PressKey is exactly one step. The test
    // that counts frames with the focus depends on that.
    void PressKey(int k) { input->InjectKey(k, true), input->InjectKey(k, false), Step(); }

    // Null until Load has run, so nothing can be injected before it.
    Input* input = nullptr;

private:
    // Declared before the engine so that it is destroyed after it: the assets folder stays in
    // place while the engine shuts down.
    TempDir _assets;
    std::unique_ptr<TestEngine> _te;
};

// A complete component that stretches over its parent, whereas Rt wraps a list of fields. It is a
// plain char pointer, so one side of each + around it has to be a std::string.
const char* kFull = R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]})";

// The body must not be empty, or the comma after the type would be left dangling in the JSON.
std::string Rt(const std::string& body) { return R"({"type": "RectTransform", )" + body + "}"; }

}  // namespace

TEST_F(UiTest, PressGoesToTopmostElementAndClickNeedsTheSameElement) {
    // On the 540 x 960 screen the card covers x 170 to 370 and y 380 to 580, the icon x 245 to 295
    // and y 455 to 505, and the strip the bottom 100 rows. Glass is the last sibling and covers
    // everything, so with raycastTarget off it must let every press through. Top comes first in
    // the file, so its win over Canvas rests on sortingOrder, not on position.
    Load(std::string(R"(
      {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
        {"name": "Strip", "components": [)") +
         Rt(R"("anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 100])") + R"(,
                                          {"type": "Image"}, {"type": "Probe"}]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Back", "components": [)" +
         kFull + R"(, {"type": "Image"}, {"type": "Probe"}]},
        {"name": "Card", "components": [)" +
         Rt(R"("sizeDelta": [200, 200])") + R"(, {"type": "Image"}, {"type": "Probe"}],
         "children": [{"name": "Caption", "components": [{"type": "Label", "text": "hi"}]},
                      {"name": "Icon", "components": [)" +
         Rt(R"("sizeDelta": [50, 50])") + R"(, {"type": "Image"}]}]},
        {"name": "Hidden", "active": false, "components": [)" +
         kFull + R"(, {"type": "Image"}, {"type": "Probe"}]},
        {"name": "Glass", "components": [)" +
         kFull + R"(, {"type": "Image", "raycastTarget": false}]}]})");

    struct Case {
        Vec2 at;
        const char* clicked;
    } cases[] = {
        {{270, 480}, "Canvas/Card"},  // through the icon (no handler) up to the card
        {{360, 400}, "Canvas/Card"},  // beside the icon, on the card
        {{20, 20}, "Canvas/Back"},
        {{270, 950}, "Top/Strip"},  // a higher sortingOrder canvas is on top
    };
    // Hidden is inactive but still found by its path, so its count can be checked to stay at zero.
    const char* all[] = {"Canvas/Card", "Canvas/Back", "Top/Strip", "Canvas/Hidden"};
    for (const Case& c : cases) {
        // The counters run on from case to case, so each tap is judged by the difference. Exactly
        // one probe may gain a click.
        std::vector<int> before;
        for (auto* p : all) before.push_back(C<Probe>(p)->clicks);
        Tap(c.at);
        for (size_t i = 0; i < std::size(all); ++i)
            EXPECT_EQ(C<Probe>(all[i])->clicks - before[i], std::string(all[i]) == c.clicked ? 1 : 0)
                << "tap at " << c.at.x << "," << c.at.y << " on " << all[i];
    }

    // Press on the card, drag off it and release over the backdrop: the card gets the drag and
    // the release, nobody gets a click.
    auto* card = C<Probe>("Canvas/Card");
    auto* back = C<Probe>("Canvas/Back");
    int cardClicks = card->clicks, backDowns = back->downs;
    Down({270, 480});
    Move({20, 20});
    Up({20, 20});
    // One Move gives one drag; the release at the same point adds none.
    EXPECT_EQ(card->drags, 1);
    // Three each by now: two taps from the table and this press. A release sent to the backdrop
    // instead would leave ups one short.
    EXPECT_EQ(card->ups, card->downs);
    EXPECT_EQ(card->clicks, cardClicks);
    EXPECT_EQ(back->downs, backDowns);
    // That one click is the tap at (20, 20) in the table, so the release over the backdrop added
    // none.
    EXPECT_EQ(back->clicks, 1);
}

TEST_F(UiTest, ButtonClickListenersCanBeReplacedWhole) {
    Load(std::string(R"(
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Receiver", "components": [{"type": "Receiver"}]},
        {"name": "Go", "components": [)") +
         Rt(R"("sizeDelta": [100, 100])") + R"(, {"type": "Image"},
           {"type": "Button", "onClick": [{"target": "@Canvas/Receiver", "method": "OnHit"}]}]}]})");
    auto* button = C<Button>("Canvas/Go");
    // A reference into the component, so it shows each later message without another lookup.
    auto& got = C<Receiver>("Canvas/Receiver")->got;
    const Vec2 at{270, 480};
    int runtime = 0;
    // This listener is added in code, while OnHit comes from the layout. The test treats the two
    // kinds differently from here on.
    button->onClick.AddListener([&] { ++runtime; });

    Tap(at);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(runtime, 1);

    // RemoveAllListeners keeps the layout binding.
    button->onClick.RemoveAllListeners();
    Tap(at);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(runtime, 1);

    // A fresh event drops everything; replacing it from inside a listener applies next click.
    int first = 0, second = 0;
    // Assigning a new event also drops the layout binding, which RemoveAllListeners kept; `got`
    // therefore stays at 2.
    button->onClick = ButtonEvent();
    // The listener overwrites the event that is calling it, so the call in progress has to survive
    // that. The first tap gives first = 1 and installs the other listener, the second tap gives
    // second = 1. Had the new listener run within the first click too, second would end at 2.
    button->onClick.AddListener([&] {
        ++first;
        button->onClick = ButtonEvent();
        button->onClick.AddListener([&] { ++second; });
    });
    Tap(at);
    Tap(at);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    // Not interactable: no click, disabled tint on the image.
    button->interactable = false;
    // The tap also runs the frames in which the image takes on the disabled colour.
    Tap(at);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(C<Image>("Canvas/Go")->tint(), button->disabledColor);
}

TEST_F(UiTest, ToggleGroupKeepsExactlyOneOn) {
    // Makes an 80 px toggle whose graphic is its own Check child. Offsets of -100, 0 and 100 put
    // the centres at x = 170, 270 and 370, with 20 px between neighbours.
    auto toggle = [](const char* name, float x, bool on) {
        return std::string(R"({"name": ")") + name + R"(", "components": [)" +
               Rt(R"("anchoredPosition": [)" + std::to_string(x) + R"(, 0], "sizeDelta": [80, 80])") +
               R"(, {"type": "Image"}, {"type": "Toggle", "group": "@Canvas/Group", "graphic": "@Canvas/)" + name +
               R"(/Check", "isOn": )" + (on ? "true" : "false") + R"(}],
                 "children": [{"name": "Check", "components": [{"type": "Image"}]}]})";
    };
    Load(std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Group", "components": [{"type": "ToggleGroup"}]},)") +
         toggle("A", -100, true) + "," + toggle("B", 0, false) + "," + toggle("C", 100, false) + "]}");
    const char* names[] = {"A", "B", "C"};
    std::vector<std::string> events;
    // `n` is captured by value because the loop variable is gone by the time a listener runs.
    for (auto* n : names)
        C<Toggle>(std::string("Canvas/") + n)->onValueChanged.AddListener([&events, n](bool on) {
            events.push_back(std::string(n) + (on ? "+" : "-"));
        });
    // Gives one digit per toggle, "100" when just A is on. It also checks on each call that the
    // check mark is shown exactly when its toggle is on.
    auto state = [&] {
        std::string s;
        for (auto* n : names) {
            bool on = C<Toggle>(std::string("Canvas/") + n)->isOn();
            EXPECT_EQ(C<Image>(std::string("Canvas/") + n + "/Check")->enabled(), on) << n;
            s += on ? "1" : "0";
        }
        return s;
    };
    EXPECT_EQ(state(), "100");

    // The cases build on each other: each starts from the state the one before it left, so their
    // order cannot be changed freely.
    struct Case {
        float x;
        const char* state;
        std::vector<std::string> events;
    } cases[] = {
        {270, "010", {"A-", "B+"}},  // switching B on switches A off first
        {270, "010", {}},            // B stays on: nothing changes, nothing reported
        {370, "001", {"B-", "C+"}},
    };
    for (const Case& c : cases) {
        events.clear();
        Tap({c.x, 480});
        EXPECT_EQ(state(), c.state) << "tap at " << c.x;
        EXPECT_EQ(events, c.events) << "tap at " << c.x;
    }

    // The last case left C on. Tapping it was refused for B above; with this flag the same kind of
    // tap switches it off and leaves none on.
    C<ToggleGroup>("Canvas/Group")->allowSwitchOff = true;
    Tap({370, 480});
    EXPECT_EQ(state(), "000");
}

TEST_F(UiTest, SliderFollowsPressAndDrag) {
    Load(std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Volume", "components": [)") +
         Rt(R"("sizeDelta": [400, 40])") + R"(,
           {"type": "Slider", "fillRect": "@Canvas/Volume/FillArea/Fill", "handleRect": "@Canvas/Volume/HandleArea/Handle"}],
         "children": [
           {"name": "FillArea", "components": [)" +
         kFull + R"(], "children": [
             {"name": "Fill", "components": [)" +
         kFull + R"(, {"type": "Image"}]}]},
           {"name": "HandleArea", "components": [)" +
         kFull + R"(], "children": [
             {"name": "Handle", "components": [)" +
         Rt(R"("sizeDelta": [30, 0], "anchorMin": [0, 0], "anchorMax": [0, 1])") + R"(, {"type": "Image"}]}]}]}]})");
    auto* slider = C<Slider>("Canvas/Volume");
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    // The track spans x 70..470.
    Down({170, 480});
    // The press alone sets the value, before any drag: (170 - 70) / 400 = 0.25.
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    Move({600, 700});  // off the slider: the drag still belongs to it, clamped
    // (600 - 70) / 400 would be 1.325.
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    Move({270, 480});
    Up({270, 480});
    // Three values for four events: the release at the same point as the last move changes nothing
    // and is not reported. The three are exact in binary, so comparing them with == works.
    EXPECT_EQ(values, (std::vector<float>{0.25f, 1.0f, 0.5f}));
    // The slider shows its value by moving anchors: the fill's right edge and the handle both sit
    // at half of their parent's width.
    EXPECT_FLOAT_EQ(C<RectTransform>("Canvas/Volume/FillArea/Fill")->anchorMax.x, 0.5f);
    EXPECT_FLOAT_EQ(C<RectTransform>("Canvas/Volume/HandleArea/Handle")->anchorMin.x, 0.5f);

    slider->SetValueWithoutNotify(0.1f);
    EXPECT_FLOAT_EQ(slider->value(), 0.1f);
    // Still the three from the drag, as the setter above calls no listener.
    EXPECT_EQ(values.size(), 3u);
}

TEST_F(UiTest, InputFieldEditsWholeCharacters) {
    Load(std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Elsewhere", "components": [)") +
         kFull + R"(, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Field", "components": [)" +
         Rt(R"("sizeDelta": [300, 60])") + R"(, {"type": "Image"},
           {"type": "InputField", "characterLimit": 4, "textComponent": "@Canvas/Field/Text", "placeholder": "@Canvas/Field/Hint"}],
         "children": [{"name": "Text", "components": [{"type": "Label"}]},
                      {"name": "Hint", "components": [{"type": "Label", "text": "兑换码"}]}]}]})");
    // Elsewhere is drawn behind the field over the full screen, so a press outside the field still
    // lands on an element.
    auto* field = C<InputField>("Canvas/Field");
    std::vector<std::string> ended;
    int changes = 0;
    field->onValueChanged.AddListener([&](std::string) { ++changes; });
    field->onEndEdit.AddListener([&](std::string t) { ended.push_back(t); });

    // This must not turn up later either: the first case expects the two CJK characters alone.
    input->InjectText("x");  // not focused yet: ignored
    Step();
    Tap({270, 480});
    ASSERT_TRUE(field->isFocused());

    struct Case {
        const char* what;
        std::function<void()> act;
        std::string text;
    } cases[] = {
        {"type two CJK characters", [&] { input->InjectText("中文"), Step(); }, "中文"},
        {"backspace removes one whole character", [&] { PressKey(Key::Backspace); }, "中"},
        {"line break dropped, limit of 4", [&] { input->InjectText("ab\ncd"), Step(); }, "中abc"},
        {"left twice, backspace", [&] { PressKey(Key::Left), PressKey(Key::Left), PressKey(Key::Backspace); }, "中bc"},
        {"paste, broken byte dropped",
         [&] {
             // The byte ff occurs nowhere in valid UTF-8, so it has to go while the character
             // before it stays.
             Input::SetClipboardText("文\xff");
             input->InjectKey(Key::V, true, true), input->InjectKey(Key::V, false, true), Step();
         },
         "中文bc"},
        {"delete after the caret", [&] { PressKey(Key::Delete); }, "中文c"},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(field->text(), c.text) << c.what;
        // The label named as textComponent must follow the field after every edit.
        EXPECT_EQ(C<Label>("Canvas/Field/Text")->text, c.text) << c.what;
    }
    // One per case: moving the caret reports nothing, a paste or several typed characters count
    // once, and the "x" sent before the focus is not counted.
    EXPECT_EQ(changes, 6);
    EXPECT_FALSE(N("Canvas/Field/Hint")->activeSelf());

    Tap({20, 20});  // a press elsewhere ends the editing
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"中文c"});
    // With the focus gone, typed text must no longer reach the field.
    input->InjectText("z");
    Step();
    EXPECT_EQ(field->text(), "中文c");
}

// Keys belong to a text field for the whole frame it had the focus in: code updated after the
// field must not take the Return that ended the editing, nor keys typed with it, as its own.
TEST_F(UiTest, FocusedFieldHoldsTheKeysForTheWholeFrame) {
    Load(std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Field", "components": [)") +
         Rt(R"("sizeDelta": [300, 60])") + R"(, {"type": "Image"},
           {"type": "InputField"}]}]},
        {"name": "Watcher", "components": [{"type": "KeyWatcher"}]})");
    auto* watcher = C<KeyWatcher>("Watcher");
    auto* field = C<InputField>("Canvas/Field");
    Tap({270, 480});
    ASSERT_TRUE(field->isFocused());
    // Drops the frames of loading and tapping, so that the entries below line up with the three
    // steps that follow.
    watcher->seen.clear();
    Step();
    PressKey(Key::Return);
    // The field has already let go of the focus here, yet the watcher must have seen true in this
    // same frame. That difference is why focusThisFrame is asked and not isFocused.
    EXPECT_FALSE(field->isFocused());
    Step();
    EXPECT_EQ(watcher->seen, (std::vector<bool>{true, true, false})) << "focused, editing ended, free";
}

TEST_F(UiTest, CanvasScalerAndRectLayout) {
    struct ScaleCase {
        Vec2 screen;
        float match;
        float factor;
    } scales[] = {
        {{540, 960}, 0, 0.5f},
        {{1536, 2048}, 0, 1536.0f / 1080},  // 3:4 matched on width
        {{1536, 2048}, 1, 2048.0f / 1920},  // ... and on height
        {{1080, 3840}, 0.5f, 1.41421356f},  // half match: geometric mean of 1 and 2
    };
    // Used without an engine or a node: the factor follows from the fields set here and the screen
    // size passed in.
    CanvasScaler scaler;
    scaler.referenceResolution = {1080, 1920};
    for (const auto& c : scales) {
        scaler.matchWidthOrHeight = c.match;
        // The last case tells the kinds of mean apart: the ratios are 1080 / 1080 = 1 and 3840 /
        // 1920 = 2, whose geometric mean is 1.414, while an arithmetic one would give 1.5.
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.factor, 1e-4) << c.screen.x << "x" << c.screen.y;
    }

    // 540 x 960 against 1080 x 1920: half a pixel per canvas unit.
    Load(std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"},
          {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}], "children": [
        {"name": "Corner", "components": [)") +
         Rt(R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                                   "anchoredPosition": [-20, -40], "sizeDelta": [200, 100])") +
         R"(]},
        {"name": "Inset", "components": [)" +
         Rt(R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40])") + R"(],
         "children": [{"name": "BottomLeft", "components": [)" +
         Rt(R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100])") + R"(]},
                      {"name": "Plain"}]},
        {"name": "Pulse", "scale": [2, 2, 1], "position": [100, 0, 0], "components": [)" +
         Rt(R"("sizeDelta": [100, 50])") + R"(]}]})");
    // Expected pixels at 0.5 per unit. Corner is 100 x 50, its right edge at 540 - 10 = 530 and
    // its top at 20. Inset is 1080 - 40 by 1920 - 40 units, so 520 x 940 with 10 px around it; its
    // bottom is at 950, which puts BottomLeft at 950 - 50 = 900. Pulse is 50 x 25 before its scale
    // of 2, centred on (320, 480).
    struct RectCase {
        const char* path;
        ScreenRect r;
    } rects[] = {
        {"Canvas/Corner", {430, 20, 100, 50}},
        {"Canvas/Inset", {10, 10, 520, 940}},
        {"Canvas/Inset/BottomLeft", {10, 900, 50, 50}},
        {"Canvas/Inset/Plain", {10, 10, 520, 940}},            // no RectTransform: the parent's rect
        {"Canvas/Pulse", {270 + 50 - 50, 480 - 25, 100, 50}},  // moved 100 units, doubled about its pivot
    };
    for (const auto& c : rects) {
        ScreenRect r;
        // The rectangle is compared after the call reports success; otherwise the checks would run
        // on an r that was not filled in.
        ASSERT_TRUE(GetUiScreenRect(N(c.path), r)) << c.path;
        EXPECT_NEAR(r.x, c.r.x, 1e-3) << c.path;
        EXPECT_NEAR(r.y, c.r.y, 1e-3) << c.path;
        EXPECT_NEAR(r.w, c.r.w, 1e-3) << c.path;
        EXPECT_NEAR(r.h, c.r.h, 1e-3) << c.path;
    }
}
