#include "game/play/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"
#include "game/blocks/CubeCell.h"
#include "game/blocks/CubeController.h"
#include "game/blocks/TouchPanel.h"
#include "game/config/DataMgr.h"
#include "game/play/GameMgr.h"
#include "game/rewards/RewardView.h"
#include "game/save/GameData.h"
#include "game/ui/DeadView.h"
#include "game/ui/LoginView.h"
#include "game/ui/MyButton.h"
#include "game/ui/ResultView.h"
#include "game/ui/UiBasePop.h"
#include "game/ui/UiMgr.h"

namespace game {

namespace {

constexpr int kLook = 30;  // frames a screen stays up before the bot answers it

// The topmost open popup, if any.
UiBasePop* OpenPopup() {
    if (!UiMgr::Instance) return nullptr;
    engine::Node* ui = UiMgr::Instance->node();
    for (size_t i = ui->childCount(); i-- > 0;)
        if (auto* v = ui->GetChild(i)->GetComponent<UiBasePop>(); v && !v->node()->isDestroying()) return v;
    return nullptr;
}

engine::Camera* PlayCamera() {
    if (GameMgr::Instance && GameMgr::Instance->_main) return GameMgr::Instance->_main;
    return engine::Camera::main();
}

// Screen pixels per world unit along x at the play depth.
float PixelsPerUnit(engine::Camera* cam) {
    engine::Vec3 a = cam->WorldToScreenPoint({0, 0, 0});
    engine::Vec3 b = cam->WorldToScreenPoint({1, 0, 0});
    return std::max(1.0f, std::fabs(b.x - a.x));
}

// Quarter turns (each one steps the key 1 -> 4 -> 3 -> 2 -> 1) to the widest, flattest side.
int TurnsToWidest(const CubeCell& cell) {
    int best = 0;
    float widest = cell.GetCell();
    int key = cell.index;
    for (int t = 1; t < 4; ++t) {
        key = key - 1 <= 0 ? 4 : key - 1;
        float w = cell.Cells.GetOr(key, 0.0f);
        if (w > widest + 1e-4f) {
            widest = w;
            best = t;
        }
    }
    return best;
}

}  // namespace

void AutoPlayer::Tap(engine::Node* n) {
    engine::Vec2 at;
    if (!engine::GetUiScreenCentre(n, at)) return;
    Then(0, [at](engine::Input& in) { in.InjectPointerDown(kPointer, at); });
    Then(1, [at](engine::Input& in) { in.InjectPointerUp(kPointer, at); });
}

void AutoPlayer::Drag(engine::Vec2 from, engine::Vec2 to, int frames) {
    frames = std::max(1, frames);
    Then(0, [from](engine::Input& in) { in.InjectPointerDown(kPointer, from); });
    for (int k = 1; k <= frames; ++k) {
        engine::Vec2 p = from + (to - from) * (static_cast<float>(k) / frames);
        Then(1, [p](engine::Input& in) { in.InjectPointerMove(kPointer, p); });
    }
    Then(1, [to](engine::Input& in) { in.InjectPointerUp(kPointer, to); });
}

void AutoPlayer::BeginFrame() {
    engine::Input* in = engine::Input::Current();
    if (!in) return;
    // Play the queued gesture first; one step per frame, as a finger would.
    if (!_steps.empty()) {
        if (_steps.front().wait > 0) {
            --_steps.front().wait;
            return;
        }
        auto act = std::move(_steps.front().act);
        _steps.pop_front();
        act(*in);
        return;
    }
    if (AnswerPopup()) return;

    GameMgr* m = GameMgr::Instance;
    if (!m) {
        // The title: start the next run while there are runs to play.
        LoginView* login = nullptr;
        if (engine::Scene* s = in->engine().scenes().active()) login = s->root()->GetComponentInChildren<LoginView>();
        if (!login) return;
        if (_runsLeft != 0 && _runsFinished >= _runsLeft) return;
        if (++_patience < kLook) return;
        _patience = 0;
        Tap(login->node()->Find("Start"));
        return;
    }
    if (m->isPause || !TouchPanel::Instance) return;
    CubeController* c = TouchPanel::Instance->cube.get();
    if (!c || c->isDead) {
        if (_holding) {
            // The block landed: lift the finger that held the fast drop.
            _holding = false;
            engine::Vec2 at = engine::Vec2{engine::Screen::Size().x * 0.5f, engine::Screen::Size().y * 0.7f};
            in->InjectPointerUp(kPointer, at);
        }
        return;
    }
    PlayBlock(c);
}

bool AutoPlayer::AnswerPopup() {
    UiBasePop* pop = OpenPopup();
    if (!pop) return false;
    if (_holding) {
        _holding = false;
        if (engine::Input* in = engine::Input::Current()) in->InjectPointerUp(kPointer, engine::Screen::Size() * 0.5f);
    }
    if (++_patience < kLook) return true;
    _patience = 0;
    if (auto* rv = dynamic_cast<RewardView*>(pop)) {
        // The first card, then confirm.
        if (engine::Node* content = rv->content.get(); content && content->childCount() > 0) {
            for (size_t i = 0; i < content->childCount(); ++i)
                if (content->GetChild(i)->activeInHierarchy() && content->GetChild(i)->GetComponent<engine::Toggle>()) {
                    Tap(content->GetChild(i));
                    break;
                }
        }
        if (rv->button) {
            Then(kLook / 3, [](engine::Input&) {});
            Tap(rv->button->node());
            return true;
        }
    }
    if (auto* rd = dynamic_cast<ReviveDialog*>(pop); rd && dynamic_cast<DeadView*>(pop)) {
        // Buy another go with gold while the purse allows.
        if (rd->button1 && DataMgr::GameData && DataMgr::GameData->gold >= rd->price()) {
            Tap(rd->button1->node());
            return true;
        }
    }
    if (dynamic_cast<ResultView*>(pop)) {
        // The run is over; stay on the result unless there are more runs to play.
        if (!_counted) {
            _counted = true;
            ++_runsFinished;
        }
        if (_runsLeft != 0 && _runsFinished >= _runsLeft) return true;
    }
    if (engine::Node* close = UiBasePop::GetClose(pop->node())) Tap(close);
    return true;
}

void AutoPlayer::PlayBlock(CubeController* c) {
    engine::Input& in = *engine::Input::Current();
    _counted = false;
    if (_block != c->instanceId()) {
        _block = c->instanceId();
        _blockStage = 0;
        _tries = 0;
        _patience = 0;
        _slow = false;
    }
    engine::Camera* cam = PlayCamera();
    if (!cam) return;
    const engine::Vec2 screen = engine::Screen::Size();
    // Gestures start in the middle of the play field, clear of the buttons.
    const engine::Vec2 origin{screen.x * 0.5f, screen.y * 0.55f};
    switch (_blockStage) {
        case 0:  // let the block come into view
            if (++_patience < 6) return;
            _patience = 0;
            _blockStage = 1;
            if (auto* cell = c->node()->GetComponent<CubeCell>())
                for (int t = TurnsToWidest(*cell); t > 0; --t) {
                    Drag(origin, origin + engine::Vec2{0, -60}, 2);  // an upward swipe turns
                    Then(1, [](engine::Input&) {});
                }
            return;
        case 1: {  // steer over the tower top
            float goal = 0;
            if (CubeController* top = GameMgr::Instance->GetMaxHeightCube()) goal = std::clamp(top->node()->position().x, -2.5f, 2.5f);
            float dx = goal - c->node()->position().x;
            if (std::fabs(dx) > 0.03f && (_tries < 4 || _slow)) {
                ++_tries;
                float px = dx * PixelsPerUnit(cam);
                // A block follows at most half a unit per drag step.
                int frames = std::max(2, static_cast<int>(std::ceil(std::fabs(dx) / 0.4f)) + 1);
                // Start clear of the turn/drop gesture threshold: a sideways move first.
                Drag(origin, origin + engine::Vec2{px, 0}, frames);
                return;
            }
            // Close to the tower the block comes down slowly and is corrected as it goes
            // (wind pushes it aside).
            _blockStage = _slow ? 4 : 2;
            return;
        }
        case 2:  // swipe down and keep the finger down: fast drop until it lands
            _blockStage = 3;
            _holding = true;
            in.InjectPointerDown(kPointer, origin);
            Then(1, [origin](engine::Input& i) { i.InjectPointerMove(kPointer, origin + engine::Vec2{0, 30}); });
            Then(1, [origin](engine::Input& i) { i.InjectPointerMove(kPointer, origin + engine::Vec2{0, 60}); });
            return;
        case 3: {  // fast drop: let go shortly above the tower for a last correction
            CubeController* top = GameMgr::Instance->GetMaxHeightCube();
            if (top && c->node()->position().y - top->node()->position().y < 3.0f) {
                _holding = false;
                in.InjectPointerUp(kPointer, origin + engine::Vec2{0, 60});
                _slow = true;
                _blockStage = 4;
                _patience = 0;
            }
            return;
        }
        case 4:  // slow: look again every few frames
            if (++_patience < 8) return;
            _patience = 0;
            _blockStage = 1;
            return;
        default:
            return;
    }
}

}  // namespace game
