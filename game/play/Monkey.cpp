/*
 * Plays the game with random taps, drags, swipes, keys and text, and counts what it did and which
 * scenes and languages it met. BeginFrame drives everything: it notes scene and language changes,
 * loads another scene when the current one stands still or lasts too long, and then lets either
 * the autoplayer or the monkey's own actions run. An action mostly queues steps, each with a
 * number of frames to wait, and RunSteps plays them out over the following frames. Pointers and
 * keys are recorded while held, so that a change of driver can release them.
 */
#include "game/play/Monkey.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"
#include "game/blocks/CubeController.h"
#include "game/blocks/TouchPanel.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/play/AutoPlayer.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"
#include "game/ui/Settings2View.h"
#include "game/ui/SettingsView.h"
#include "game/ui/UiBasePop.h"
#include "game/ui/UiMgr.h"

namespace game {

namespace {

// Finger ids and the mouse; the autoplayer uses its own id.
constexpr int kFingers[] = {0, 1, -1};

// Frames on one screen after which a player would surely have left it.
// Frames with nothing changing on screen although someone is tapping: a stuck game.
constexpr int kStuckFrames = 1800;

// The limit applies even when the screen keeps changing, unlike kStuckFrames. UnstickScene
// compares it with _inScene, which starts again at 0 in a new scene.
int PatienceFor(const std::string& scene) {
    if (scene == "Splash") return 600;
    if (scene == "Login") return 1800;
    return 4800;
}

// A snapshot for use within the current call. Queued steps copy screen points out of it and do not
// keep its pointers, since a node may be gone by the time a step runs.
struct Control {
    engine::Node* node;
    engine::Selectable* sel;
    engine::ScreenRect rect;
    bool reachable;  // a press at its centre would reach it
};

void Roots(engine::Engine& e, std::vector<engine::Node*>& out) {
    if (engine::Scene* s = e.scenes().active()) out.push_back(s->root());
    if (engine::Node* s = e.scenes().survivorsRoot()) out.push_back(s);
}

// Every visible, interactable control on screen.
std::vector<Control> VisibleControls(engine::Engine& e) {
    std::vector<Control> out;
    const engine::Vec2 screen = engine::Screen::Size();
    engine::PointerRouter* router = e.Get<engine::PointerRouter>();
    std::vector<engine::Node*> roots;
    Roots(e, roots);
    for (engine::Node* root : roots)
        root->Walk([&](engine::Node* n) {
            if (!n->activeInHierarchy() || n->isDestroying()) return;
            auto* sel = n->GetComponent<engine::Selectable>();
            if (!sel || !sel->IsInteractable()) return;
            engine::ScreenRect r;
            // Rectangles under one pixel either way are skipped, and below so are controls whose
            // centre is off screen, because taps are aimed around the centre.
            if (!engine::GetUiScreenRect(n, r) || r.w < 1 || r.h < 1) return;
            engine::Vec2 c = engine::RectCentre(r);
            if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) return;
            // The router names the node that would receive a press there. For a button covered by
            // a popup that is some other node, so the button is listed but not reachable; without
            // a router nothing is.
            bool reachable = router && router->HandlerAt(c) == n;
            out.push_back({n, sel, r, reachable});
        });
    return out;
}

// Looks only at direct children of the UiMgr node, and counts inactive ones too unless they are
// being destroyed.
bool PopupOpen() {
    if (!UiMgr::Instance) return false;
    for (auto& v : UiMgr::Instance->node()->children())
        if (v->GetComponent<UiBasePop>() && !v->isDestroying()) return true;
    return false;
}

// Returns the first active, enabled match, looking in the scene before the surviving nodes, or
// null. The walk runs on after a hit; the test of found keeps later matches from replacing it.
template <class T>
T* FindLive(engine::Engine& e) {
    T* found = nullptr;
    std::vector<engine::Node*> roots;
    Roots(e, roots);
    for (engine::Node* root : roots)
        root->Walk([&](engine::Node* n) {
            if (!found && n->activeInHierarchy() && !n->isDestroying())
                if (T* t = n->GetComponent<T>(); t && t->isActiveAndEnabled()) found = t;
        });
    return found;
}

// Covers blank, numeric, multi-byte and very long input as well as format placeholders and control
// characters. Each entry is equally likely, so a repeated one would come up more often.
const char* const kTexts[] = {
    "a",
    "abc",
    "GIFT2023",
    "123456",
    "   ",
    "中文",
    "兑换码",
    "ÄÖÜß",
    "😀🎉",
    "x",
    "0",
    "-1",
    "verylongtextverylongtextverylongtextverylongtextverylongtextverylongtextverylongtext",
    "tab\tand\nline",
    "%s%n{}{0}",
    "../../etc",
    "\xe2\x80\x8b",
};

const int kKeys[] = {
    'w',
    's',
    'a',
    'd',
    'q',
    'e',
    'x',
    'z',
    'v',
    '0',
    '1',
    '2',
    ' ',
    engine::Key::Up,
    engine::Key::Down,
    engine::Key::Left,
    engine::Key::Right,
    engine::Key::Escape,
    engine::Key::Return,
    engine::Key::Backspace,
    engine::Key::Delete,
    engine::Key::Tab,
    engine::Key::Home,
    engine::Key::End,
    engine::Key::KeypadEnter,
    engine::Key::AndroidBack,
};

}  // namespace

Monkey::Monkey() : _auto(std::make_unique<AutoPlayer>(0)) {}

// Leaves a last summary even for a run too short to reach the periodic one in BeginFrame.
Monkey::~Monkey() { engine::Log::Debug("{}", Summary()); }

std::string Monkey::Summary() const {
    auto join = [](const std::set<std::string>& s) {
        std::string out;
        for (auto& x : s) out += (out.empty() ? "" : ",") + x;
        return out;
    };
    // Values are matched to the text by position, so a new counter has to be added at the same
    // place in both. The scene and language names come out sorted, as they are kept in a std::set.
    return fmt::format(
        "monkey summary: frames={} autoplayFrames={} taps={} controlTaps={} drags={} swipes={} holds={} "
        "multiTouch={} keys={} texts={} sceneLoads={} forcedLoads={} stuck={} scenes={} languageSwitches={} "
        "forcedLanguage={} languages={}",
        _n.frames, _n.autoplayFrames, _n.taps, _n.controlTaps, _n.drags, _n.swipes, _n.holds, _n.multiTouch, _n.keys,
        _n.texts, _n.sceneLoads, _n.forcedLoads, _n.stuck, join(_visited), _n.languageSwitches, _n.forcedLanguage,
        join(_languages));
}

// Both ends can come up: callers use Rand(0, 2) to pick among three fingers and size - 1 as the
// upper end for tables. An engine must be current, which BeginFrame checks before anything is
// drawn.
int Monkey::Rand(int a, int b) { return engine::Engine::Current()->random().Int(a, b); }
float Monkey::RandF(float a, float b) { return engine::Engine::Current()->random().Float(a, b); }

// A positive margin also allows points off the screen: 80 on a screen 1000 wide gives x from -80
// to 1080.
engine::Vec2 Monkey::RandomPoint(float margin) {
    engine::Vec2 s = engine::Screen::Size();
    return {RandF(-margin, s.x + margin), RandF(-margin, s.y + margin)};
}

void Monkey::RunSteps(engine::Input& in) {
    // Every step that is due this frame, in order (a tap's press and a key's press may share one).
    while (!_steps.empty()) {
        // A step with wait 3 runs three calls after the step before it, because the countdown
        // begins in the call that ran that step. Steps with wait 0 run in the same call.
        if (_steps.front().wait > 0) {
            --_steps.front().wait;
            return;
        }
        // The step leaves the queue before it runs, because steps such as those of LanguageErrand
        // push new ones to the front; popping afterwards would remove one of those instead.
        Act act = std::move(_steps.front().act);
        _steps.pop_front();
        act(in);
    }
}

// hold is the number of frames between press and release. _down changes inside the steps, not when
// they are queued, so it lists only pointers really pressed at that moment.
void Monkey::Tap(int id, engine::Vec2 at, int hold) {
    Then(0, [this, id, at](engine::Input& in) {
        in.InjectPointerDown(id, at);
        _down[id] = at;
    });
    Then(hold, [this, id, at](engine::Input& in) {
        in.InjectPointerUp(id, at);
        _down.erase(id);
    });
}

void Monkey::Drag(int id, engine::Vec2 from, engine::Vec2 to, int frames, int holdAfter) {
    // At least one move is needed, and the division below must not be by zero.
    frames = std::max(1, frames);
    Then(0, [this, id, from](engine::Input& in) {
        in.InjectPointerDown(id, from);
        _down[id] = from;
    });
    for (int k = 1; k <= frames; ++k) {
        // Evenly spaced points that end exactly on the target: from x = 0 to 100 in 4 frames gives
        // 25, 50, 75 and 100. The release follows at least one frame after the last move.
        engine::Vec2 p = from + (to - from) * (static_cast<float>(k) / frames);
        Then(1, [this, id, p](engine::Input& in) {
            in.InjectPointerMove(id, p);
            _down[id] = p;
        });
    }
    Then(1 + holdAfter, [this, id, to](engine::Input& in) {
        in.InjectPointerUp(id, to);
        _down.erase(id);
    });
}

void Monkey::Key(int key, int hold, bool ctrl) {
    Then(0, [this, key, ctrl](engine::Input& in) {
        in.InjectKey(key, true, ctrl);
        _keysHeld.insert(key);
    });
    // Held keys repeat, as a keyboard does.
    int left = hold;
    // Splits the hold into repeats 20 frames apart and leaves 1 to 20 frames for the release. A
    // hold of 50 repeats after 20 and 40 frames and releases after 50; a hold of 20 has no repeat.
    for (; left > 20; left -= 20) Then(20, [key, ctrl](engine::Input& in) { in.InjectKey(key, true, ctrl, true); });
    Then(left, [this, key](engine::Input& in) {
        in.InjectKey(key, false);
        _keysHeld.erase(key);
    });
}

void Monkey::TapControl(engine::Engine& e) {
    std::vector<Control> all = VisibleControls(e);
    // With no control on screen a random point is tapped instead, so the queue still gets
    // something to do.
    if (all.empty()) {
        Tap(kFingers[Rand(0, 2)], RandomPoint(), Rand(1, 8));
        ++_n.taps;
        return;
    }
    std::vector<Control> reachable;
    for (auto& c : all)
        if (c.reachable) reachable.push_back(c);
    // Mostly what a player can see and press; sometimes a control hidden under a popup.
    const std::vector<Control>& pool = !reachable.empty() && Rand(0, 9) < 9 ? reachable : all;
    const Control& c = pool[static_cast<size_t>(Rand(0, static_cast<int>(pool.size()) - 1))];
    const int id = kFingers[Rand(0, 2)];
    ++_n.controlTaps;
    if (dynamic_cast<engine::Slider*>(c.sel)) {
        // Along the track, from one random point to another.
        float y = c.rect.y + c.rect.h * 0.5f;
        // The drag starts on the track but may end up to a fifth of its width beyond either end:
        // on a track 100 wide, from -20 to 120. This also tries values past the slider's limits.
        Drag(id, {c.rect.x + RandF(0, c.rect.w), y}, {c.rect.x + RandF(-0.2f, 1.2f) * c.rect.w, y}, Rand(1, 20));
        return;
    }
    engine::Vec2 at = engine::RectCentre(c.rect);
    // Shifts the point by at most a fifth of the size from the centre, so it stays inside the
    // control: on one 100 wide, between 30 and 70.
    at.x += RandF(-0.2f, 0.2f) * c.rect.w;
    at.y += RandF(-0.2f, 0.2f) * c.rect.h;
    // Of 20 equal outcomes, 0 to 2 tap repeatedly, 3 uses two fingers, and the rest make one tap.
    // With a single control in the pool, 3 becomes one tap as well.
    const int how = Rand(0, 19);
    if (how < 3) {
        // Impatient: the same control again and again, a few frames apart.
        for (int k = Rand(2, 4); k > 0; --k) {
            Tap(id, at, Rand(1, 3));
            Then(Rand(0, 4), [](engine::Input&) {});
        }
        return;
    }
    if (how == 3 && pool.size() > 1) {
        // Two controls at once: one held by a finger while another finger taps the other.
        const Control& d = pool[static_cast<size_t>(Rand(0, static_cast<int>(pool.size()) - 1))];
        // The second control is drawn independently and can be the same one, in which case both
        // fingers press it.
        engine::Vec2 bt = engine::RectCentre(d.rect);
        Then(0, [this, at](engine::Input& in) {
            in.InjectPointerDown(0, at);
            _down[0] = at;
        });
        Then(Rand(0, 3), [this, bt](engine::Input& in) {
            in.InjectPointerDown(1, bt);
            _down[1] = bt;
        });
        // Decides which finger lifts first. Finger 0 always belongs to at and finger 1 to bt, and
        // each release must keep its own pair.
        const bool heldFirst = Rand(0, 1) == 0;
        Then(Rand(1, 6), [this, at, bt, heldFirst](engine::Input& in) {
            in.InjectPointerUp(heldFirst ? 0 : 1, heldFirst ? at : bt);
            _down.erase(heldFirst ? 0 : 1);
        });
        Then(Rand(0, 6), [this, at, bt, heldFirst](engine::Input& in) {
            in.InjectPointerUp(heldFirst ? 1 : 0, heldFirst ? bt : at);
            _down.erase(heldFirst ? 1 : 0);
        });
        ++_n.multiTouch;
        return;
    }
    // One tap in five may be held for up to 40 frames, the others for up to 6.
    Tap(id, at, Rand(1, Rand(0, 4) == 0 ? 40 : 6));
    if (dynamic_cast<engine::InputField*>(c.sel) && Rand(0, 1) == 0) TypeText(e);
}

void Monkey::TypeText(engine::Engine&) {
    const int words = Rand(1, 3);
    for (int i = 0; i < words; ++i) {
        std::string t = kTexts[Rand(0, static_cast<int>(std::size(kTexts)) - 1)];
        // The text is counted when it is injected, because a change of driver can drop queued
        // steps before they run.
        Then(Rand(1, 10), [this, t](engine::Input& in) {
            in.InjectText(t);
            ++_n.texts;
        });
    }
    switch (Rand(0, 5)) {
        case 0:
            Key(engine::Key::Backspace, Rand(1, 70));
            break;
        case 1:
            Key(engine::Key::Return, 1);
            break;
        case 2: {
            // Paste something copied elsewhere.
            std::string clip = kTexts[Rand(0, static_cast<int>(std::size(kTexts)) - 1)];
            // The clipboard is filled by a step directly before the paste key, so both happen in
            // the same frame and nothing queued earlier can come between them.
            Then(0, [clip](engine::Input&) { engine::Input::SetClipboardText(clip); });
            Key('v', 2, true);
            break;
        }
        case 3:
            Key(engine::Key::Left, Rand(1, 30));
            break;
        default:
            break;
    }
}

void Monkey::TapNow(engine::Node* n, int hold) {
    engine::Vec2 at;
    if (!engine::GetUiScreenCentre(n, at)) return;
    // At the front: this runs from inside a step, before the steps already queued.
    _steps.push_front({hold, [this, at](engine::Input& in) {
                           in.InjectPointerUp(0, at);
                           _down.erase(0);
                       }});
    // Pushed after the release so that it ends up in front of it: the queue then reads press,
    // release, older steps. hold is the release's wait.
    _steps.push_front({0, [this, at](engine::Input& in) {
                           in.InjectPointerDown(0, at);
                           _down[0] = at;
                       }});
    ++_n.controlTaps;
}

void Monkey::LanguageErrand(int depth) {
    // Through the menus to the settings arrows: the title's or the play screen's "Setting"
    // button, the in-game menu's settings entry, an arrow; sometimes close it again, which
    // translates the open texts.
    Then(depth == 0 ? 0 : Rand(10, 40), [this, depth](engine::Input&) {
        engine::Engine& e = *engine::Engine::Current();
        if (SettingsView* v = FindLive<SettingsView>(e)) {
            engine::Button* arrow = Rand(0, 1) ? v->left.get() : v->right.get();
            // In two cases out of three the view is closed again. These steps go to the front in
            // reverse: the closing tap first, then the pause, then the arrow's tap, so they run as
            // arrow, pause, close.
            if (Rand(0, 2) > 0) {
                engine::Node* close = UiBasePop::GetClose(v->node());
                TapNow(close, 2);
                _steps.push_front({Rand(10, 40), [](engine::Input&) {}});
            }
            if (arrow) TapNow(arrow->node(), 2);
            return;
        }
        // Depths 0 to 3 allow four looks and three taps on the way; after that the errand ends
        // quietly, as it does when no button leads on.
        if (depth >= 3) return;
        engine::Node* next = nullptr;
        if (auto* menu = FindLive<Settings2View>(e); menu && menu->button2)
            next = menu->button2->node();
        else
            for (auto& c : VisibleControls(e))
                if (c.reachable && c.node->name == "Setting") next = c.node;
        if (!next) return;
        // The recursive call puts its step at the back of the queue. It is moved to the front, and
        // the tap is then put before it, so steps queued earlier cannot run in between.
        LanguageErrand(depth + 1);
        // The tap goes before the next look, which waits for the view it opens.
        Step look = std::move(_steps.back());
        _steps.pop_back();
        _steps.push_front(std::move(look));
        TapNow(next, 2);
    });
}

// Play the block as a player would: slide it, perhaps turn it, drop it.
void Monkey::PlayTheBlock(int id) {
    const engine::Vec2 sz = engine::Screen::Size();
    engine::Vec2 from{RandF(0.2f, 0.8f) * sz.x, RandF(0.3f, 0.8f) * sz.y};
    // Up to 40% of the width sideways but only 2% of the height, which keeps the slide nearly
    // level.
    engine::Vec2 to{from.x + RandF(-0.4f, 0.4f) * sz.x, from.y + RandF(-0.02f, 0.02f) * sz.y};
    Drag(id, from, to, Rand(4, 25), Rand(0, 20));
    // In one case out of three an upward stroke follows; y grows downwards on screen, so
    // subtracting moves up.
    if (Rand(0, 2) == 0) Drag(id, to, {to.x, to.y - RandF(0.1f, 0.3f) * sz.y}, Rand(2, 6));
    Then(Rand(0, 30), [](engine::Input&) {});
    Drag(id, to, {to.x, to.y + RandF(0.1f, 0.3f) * sz.y}, Rand(2, 6), Rand(0, 60));
    _n.drags += 1;
    _n.swipes += 1;
}

// Swipes: up turns a block, down drops it fast, sideways moves it.
void Monkey::Swipe(int id) {
    engine::Vec2 from = RandomPoint();
    // The length multiplies a direction that is not normalised, so a slanted stroke differs a
    // little: (1, 0.3) at length 100 covers about 104 pixels. The end may lie off the screen.
    const float len = RandF(40, 500);
    engine::Vec2 dir;
    switch (Rand(0, 4)) {
        case 0:
            dir = {RandF(-0.3f, 0.3f), -1};
            break;
        case 1:
            dir = {RandF(-0.3f, 0.3f), 1};
            break;
        case 2:
            dir = {-1, RandF(-0.3f, 0.3f)};
            break;
        case 3:
            dir = {1, RandF(-0.3f, 0.3f)};
            break;
        default:
            dir = {RandF(-1, 1), RandF(-1, 1)};
            break;
    }
    engine::Vec2 to{from.x + dir.x * len, from.y + dir.y * len};
    Drag(id, from, to, Rand(1, 8), Rand(0, 2) == 0 ? Rand(1, 90) : 0);
    ++_n.swipes;
}

// Types into the focused field, else into the first field it finds (tapping it first).
void Monkey::TypeSomewhere(engine::Engine& e, int id) {
    if (auto* router = e.Get<engine::PointerRouter>(); router && router->focus())
        TypeText(e);
    else if (auto* f = FindLive<engine::InputField>(e)) {
        engine::Vec2 at;
        if (engine::GetUiScreenCentre(f->node(), at)) {
            // The tap is queued ahead of the text, so the field has been pressed and released
            // before the first text arrives.
            Tap(id, at, 2);
            ++_n.controlTaps;
        }
        TypeText(e);
    } else {
        // Typing with no field focused still reaches the keyboard state.
        TypeText(e);
    }
}

// Two fingers at once: one holds or drags while the other taps.
void Monkey::TwoFingers() {
    engine::Vec2 a = RandomPoint(), b = RandomPoint();
    Then(0, [this, a](engine::Input& in) {
        in.InjectPointerDown(0, a);
        _down[0] = a;
    });
    Then(Rand(0, 5), [this, b](engine::Input& in) {
        in.InjectPointerDown(1, b);
        _down[1] = b;
    });
    engine::Vec2 a2 = RandomPoint();
    Then(Rand(1, 10), [this, a2](engine::Input& in) {
        in.InjectPointerMove(0, a2);
        _down[0] = a2;
    });
    // Either finger may lift first. Finger 0 is released where its move ended and finger 1 where
    // it was pressed, whichever goes first.
    const bool firstUpFirst = Rand(0, 1) == 0;
    Then(Rand(1, 20), [this, a2, b, firstUpFirst](engine::Input& in) {
        if (firstUpFirst) {
            in.InjectPointerUp(0, a2);
            _down.erase(0);
        } else {
            in.InjectPointerUp(1, b);
            _down.erase(1);
        }
    });
    Then(Rand(0, 10), [this, a2, b, firstUpFirst](engine::Input& in) {
        if (firstUpFirst) {
            in.InjectPointerUp(1, b);
            _down.erase(1);
        } else {
            in.InjectPointerUp(0, a2);
            _down.erase(0);
        }
    });
    ++_n.multiTouch;
}

void Monkey::PickAction(engine::Engine& e) {
    const bool play = e.scenes().activeName() == "Main";
    const int id = kFingers[Rand(0, 2)];
    // The counter rises only in frames the monkey plays itself, so stretches of autoplay do not
    // bring the errand nearer.
    if (_sinceErrand > 600) {
        _sinceErrand = 0;
        LanguageErrand(0);
        return;
    }
    if (play && !PopupOpen() && Rand(0, 99) < 40) {
        PlayTheBlock(id);
        return;
    }
    // One draw from 0 to 99 runs down the limits below, and each share is the gap between two
    // limits. Swipes take 58 to 75 in Main, 18 in 100, but only 58 to 65 elsewhere, 8 in 100.
    // Moving one limit changes the shares on both sides of it.
    int r = Rand(0, 99);
    if (r < 34) {
        TapControl(e);
    } else if (r < 48) {
        Tap(id, RandomPoint(), Rand(1, 10));
        ++_n.taps;
    } else if (r < 58) {
        // A wandering drag, sometimes off the edge.
        Drag(id, RandomPoint(), RandomPoint(Rand(0, 3) == 0 ? 80 : 0), Rand(2, 30), Rand(0, 3) == 0 ? Rand(1, 60) : 0);
        ++_n.drags;
    } else if (r < (play ? 76 : 66)) {
        Swipe(id);
    } else if (r < (play ? 88 : 80)) {
        int key = kKeys[Rand(0, static_cast<int>(std::size(kKeys)) - 1)];
        Key(key, Rand(1, Rand(0, 3) == 0 ? 120 : 8));
        ++_n.keys;
    } else if (r < (play ? 91 : 86)) {
        TypeSomewhere(e, id);
    } else if (r < 94) {
        Tap(id, RandomPoint(), Rand(20, 90));
        ++_n.holds;
    } else if (r < 97) {
        TwoFingers();
    } else {
        // A pause, as players take.
        Then(Rand(5, 40), [](engine::Input&) {});
    }
}

// Releases what the monkey holds, at the last recorded positions. With othersToo it also lifts
// pointers whose ids are not its own, which is how those left by the autoplayer are let go.
void Monkey::LiftEverything(engine::Input& in, bool othersToo) {
    for (auto& [id, at] : _down) in.InjectPointerUp(id, at);
    _down.clear();
    for (int k : _keysHeld) in.InjectKey(k, false);
    _keysHeld.clear();
    if (othersToo)
        for (auto& p : in.pointers())
            if (std::find(std::begin(kFingers), std::end(kFingers), p.id) == std::end(kFingers))
                in.InjectPointerUp(p.id, p.position);
}

void Monkey::StartStretch(engine::Engine& e) {
    engine::Input* in = e.Get<engine::Input>();
    const bool wasAuto = _autoplay;
    // The first stretch is the monkey's own; then autoplay about one time in three.
    _autoplay = _n.frames > 1 && Rand(0, 99) < 35;
    if (in && _autoplay != wasAuto) {
        // The old steps go first: they may hold releases for pointers that are about to be lifted,
        // or new presses meant for a screen that has since changed. When the driver stays the
        // same, the queue is kept.
        _steps.clear();
        LiftEverything(*in, wasAuto);
    }
    _stretchLeft = _autoplay ? Rand(300, 1500) : Rand(200, 1200);
}

void Monkey::Track(engine::Engine& e) {
    const std::string& scene = e.scenes().activeName();
    if (scene != _scene) {
        // The first scene seen is where the run began and does not count as a load; the first
        // language below is treated alike.
        if (!_scene.empty()) ++_n.sceneLoads;
        _scene = scene;
        _visited.insert(scene);
        _inScene = 0;
    }
    const std::string& lang = Loc::Language();
    if (lang != _language) {
        if (!_language.empty()) ++_n.languageSwitches;
        _language = lang;
        _languages.insert(lang);
        _sinceLanguage = 0;
    }
}

// What a player would see change: the scene, the open views, the tower and the falling block.
std::string Monkey::ProgressMark(engine::Engine& e) const {
    // Joins the parts into one string, such as "Main|Shop#12@350~7" for an open view named Shop,
    // 12 blocks, stored height 350 and a falling block at y 7. The block's y is cut to a whole
    // number, so small jitter does not pass for progress.
    std::string mark = e.scenes().activeName();
    if (UiMgr* ui = UiMgr::Instance)
        for (size_t i = 0; i < ui->node()->childCount(); ++i) mark += "|" + ui->node()->GetChild(i)->name;
    if (GameMgr* m = GameMgr::Instance) {
        if (m->cubes) mark += fmt::format("#{}", m->cubes->childCount());
        if (DataMgr::GameData) mark += fmt::format("@{}", DataMgr::GameData->player.curHeight);
    }
    if (TouchPanel* t = TouchPanel::Instance)
        if (CubeController* c = t->cube.get()) mark += fmt::format("~{}", static_cast<int>(c->node()->position().y));
    return mark;
}

void Monkey::UnstickScene(engine::Engine& e) {
    // While a load is pending neither counter moves, so slow loading is not taken for a stuck game
    // and no second load is requested.
    if (e.scenes().loadPending()) return;
    std::string mark = ProgressMark(e);
    if (mark != _mark) {
        _mark = std::move(mark);
        _still = 0;
    }
    const bool stuck = ++_still >= kStuckFrames;
    // Two limits end here: too long without any change, or too long in the scene even with
    // changes. _inScene is raised only while the first limit has not been met.
    if (!stuck && ++_inScene < PatienceFor(_scene)) return;
    // From the title to a fresh run as its start button would, from anywhere else to the title.
    const std::string next = _scene == "Login" ? "Main" : "Login";
    if (stuck) {
        engine::Log::Error("monkey: stuck: nothing changed for {} frames ({}), loading {}", _still, _mark, next);
        ++_n.stuck;
    } else {
        engine::Log::Debug("monkey: {} frames in {}, loading {}", _inScene, _scene, next);
        ++_n.forcedLoads;
    }
    // The data is reset before the load is requested, so that Main does not start from the
    // previous run's values.
    if (next == "Main" && DataMgr::GameData) DataMgr::GameData->Init();
    e.scenes().LoadScene(next);
    _inScene = 0;
    _still = 0;
}

void Monkey::BeginFrame() {
    engine::Engine* e = engine::Engine::Current();
    engine::Input* in = e ? e->Get<engine::Input>() : nullptr;
    if (!in) return;
    ++_n.frames;
    // Must come before UnstickScene, which picks its limit by _scene and relies on _inScene having
    // been reset for a new scene.
    Track(*e);
    UnstickScene(*e);
    if (++_sinceLanguage > 4000 && DataMgr::GameData) {
        // The arrows were not hit for long: switch as they would.
        auto& lang = DataMgr::GameData->settings.language;
        lang = lang == "zh-CN" ? "en-US" : "zh-CN";
        Loc::Reinit();
        ++_n.forcedLanguage;
        _sinceLanguage = 0;
    }
    if (_n.frames % 3600 == 0) engine::Log::Debug("{}", Summary());
    if (--_stretchLeft <= 0) StartStretch(*e);
    if (_autoplay) {
        ++_n.autoplayFrames;
        _auto->BeginFrame();
        return;
    }
    ++_sinceErrand;
    // A new action is chosen only once the last one's steps are done, and its first step can run
    // in this same frame.
    if (_steps.empty()) PickAction(*e);
    RunSteps(*in);
}

}  // namespace game
