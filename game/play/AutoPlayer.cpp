#include "game/play/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"
#include "game/blocks/CubeCell.h"
#include "game/blocks/CubeController.h"
#include "game/blocks/TouchPanel.h"
#include "game/config/DataMgr.h"
#include "game/play/CubeUtils.h"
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
    if (_assist && DataMgr::GameData && DataMgr::GameData->player.surplus < 5) DataMgr::GameData->player.surplus = 20;
    if (m->isPause || !TouchPanel::Instance) return;
    CubeController* c = TouchPanel::Instance->cube.get();
    if (!c || c->isDead) {
        // The block landed: lift the finger and the drop key.
        LiftFinger(*in);
        SetFastDrop(*in, false);
        return;
    }
    PlayBlock(c);
}

bool AutoPlayer::AnswerPopup() {
    UiBasePop* pop = OpenPopup();
    if (!pop) return false;
    if (engine::Input* in = engine::Input::Current()) {
        LiftFinger(*in);
        SetFastDrop(*in, false);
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

namespace {

// The block's cells in cell units after the rotation of `key` (quarter turns keep the grid).
std::vector<engine::Vec2> TurnedCells(const CubeData& data, int key) {
    const float a = BlockAngle(key) * 3.14159265f / 180.0f;
    const float cs = std::round(std::cos(a)), sn = std::round(std::sin(a));
    std::vector<engine::Vec2> out;
    for (const auto& [k, v] : data.pose) {
        engine::Vec2 p = CubeUtils::GetPosByData(v);
        out.push_back({p.x * cs - p.y * sn, p.x * sn + p.y * cs});
    }
    return out;
}

// One turn of the falling block, in cell units.
struct TurnShape {
    std::vector<engine::Vec2> cells;
    std::vector<engine::Vec2> bottoms;  // cells with nothing of the block right below them
    float minX = 1e9f, maxX = -1e9f;
};

TurnShape ShapeOf(const CubeData& data, int key) {
    TurnShape t;
    t.cells = TurnedCells(data, key);
    for (auto& q : t.cells) {
        t.minX = std::min(t.minX, q.x);
        t.maxX = std::max(t.maxX, q.x);
    }
    for (auto& q : t.cells) {
        bool covered = false;
        for (auto& o : t.cells) covered = covered || (std::fabs(o.x - q.x) < 0.1f && std::fabs(o.y - (q.y - 1)) < 0.1f);
        if (!covered) t.bottoms.push_back(q);
    }
    return t;
}

// Where the falling block is and what it would land on; the same for every place tried.
struct DropScene {
    engine::Vec3 at;    // the block's position
    float cs = 0;       // a cell's size in world units
    float y0 = 0;       // where the rays start
    float topEdge = 0;  // the tower's top
    float spine = 0;    // the tower's middle
};

// An irregular block does not turn: over the tower's top, as it is.
float IrregularDropX(GameMgr* m, CubeController* c) {
    if (CubeController* top = m ? m->GetMaxHeightCube() : nullptr) {
        engine::Rect2 tb = GameMgr::BlockBounds(*top), bb = GameMgr::BlockBounds(*c);
        return c->node()->position().x + (tb.Center().x - bb.Center().x);
    }
    return c->node()->position().x;
}

// Rays start below anything the falling block covers in any turn, so they never meet it.
float RayStartY(const CubeData& data, const engine::Vec3& at, float cs) {
    float reach = 0;
    for (const auto& [k, v] : data.pose) {
        engine::Vec2 p = CubeUtils::GetPosByData(v);
        reach = std::max(reach, std::sqrt(p.x * p.x + p.y * p.y) + 0.75f);
    }
    return at.y - reach * cs - 0.05f;
}

// A careful player builds on the top of the tower: the places worth a look are over the
// blocks near its top, not the ledges far down its side.
void NarrowToTowerTop(GameMgr& m, engine::Rect2& tower, float topEdge, float cs) {
    std::vector<CubeController*> members;
    m.TowerMembers(members);
    engine::Rect2 upper{{1e9f, 0}, {-1e9f, 0}};
    for (CubeController* b : members) {
        engine::Rect2 r = GameMgr::BlockBounds(*b);
        if (r.max.y < topEdge - 3.0f * cs) continue;
        upper.min.x = std::min(upper.min.x, r.min.x);
        upper.max.x = std::max(upper.max.x, r.max.x);
    }
    if (upper.min.x <= upper.max.x) {
        tower.min.x = upper.min.x;
        tower.max.x = upper.max.x;
    }
}

struct DropSample {
    float x, d;  // where a ray went down and how far the block would fall there
};

// Rays from the undersides at x onto what is below; the shortest fall, or 1e9 with nothing below.
float SampleDrop(const DropScene& sc, const TurnShape& t, float x, std::vector<DropSample>& samples) {
    float drop = 1e9f;
    for (auto& q : t.bottoms) {
        const float yb = sc.at.y + (q.y - 0.5f) * sc.cs;
        for (float f : {-0.46f, -0.2f, 0.2f, 0.46f}) {
            const float sx = x + (q.x + f) * sc.cs;
            auto hit = engine::Physics2D::Raycast({sx, sc.y0}, {0, -1}, 80);
            const float d = hit ? yb - hit.point.y : 1e9f;
            samples.push_back({sx, d});
            drop = std::min(drop, d);
        }
    }
    return drop;
}

// How the block would rest: the samples touching at the landing, those over a gap, and the
// span of the touching ones.
struct Support {
    int contact = 0, over = 0;
    float cMin = 1e9f, cMax = -1e9f;
};

Support SupportOf(const std::vector<DropSample>& samples, float drop, float cs) {
    Support s;
    for (auto& smp : samples) {
        if (smp.d - drop < 0.12f * cs) {
            ++s.contact;
            s.cMin = std::min(s.cMin, smp.x);
            s.cMax = std::max(s.cMax, smp.x);
        } else if (smp.d - drop > 1.2f * cs) {
            ++s.over;
        }
    }
    return s;
}

// Anything standing right beside its path would touch it on the way down, and a touch lets go
// of the block there, off balance.
int WallsBeside(const DropScene& sc, const TurnShape& t, float x, float landY) {
    int walls = 0;
    for (float ex : {x + (t.minX - 0.5f) * sc.cs - 0.15f * sc.cs, x + (t.maxX + 0.5f) * sc.cs + 0.15f * sc.cs}) {
        auto hit = engine::Physics2D::Raycast({ex, sc.y0}, {0, -1}, 80);
        if (hit && hit.point.y > landY + 0.1f * sc.cs) ++walls;
    }
    return walls;
}

// The score of dropping this turn at x and where it would come to rest; false with nothing below.
bool ScoreLanding(const DropScene& sc, const TurnShape& t, float x, float& score, float& landY) {
    const float cs = sc.cs;
    std::vector<DropSample> samples;
    const float drop = SampleDrop(sc, t, x, samples);
    if (drop > 1e8f) return false;  // nothing below at all
    const Support sup = SupportOf(samples, drop, cs);
    float low = 1e9f;
    for (auto& q : t.bottoms) low = std::min(low, q.y);
    landY = sc.at.y + (low - 0.5f) * cs - drop;
    const int walls = WallsBeside(sc, t, x, landY);
    float cx = 0, top = -1e9f;
    for (auto& q : t.cells) {
        cx += x + q.x * cs;
        top = std::max(top, sc.at.y + (q.y + 0.5f) * cs - drop);
    }
    cx /= static_cast<float>(t.cells.size());
    const float n = static_cast<float>(samples.size());
    // Flat landings that rest wholly on something, kept low and near the middle.
    score = 4.0f * sup.contact / n - 3.0f * sup.over / n - 0.3f * (top - sc.topEdge) / cs -
            0.25f * std::fabs(cx - sc.spine) / cs;
    if (sc.topEdge > -1e8f && landY < sc.topEdge - 3.0f * cs) score -= 4;  // far down the side
    // Its weight must come down between the points it rests on, or it tips over.
    const float margin = 0.15f * cs;
    if (cx < sup.cMin + margin || cx > sup.cMax - margin) score -= 6;
    score -= 3.0f * walls;
    return true;
}

}  // namespace

// Where a careful player would put the block: for each turn and each place across the tower,
// the drop straight down (rays from the cells' undersides onto what is below), scored for a
// flat landing that rests on what it lands on, low and near the tower's middle.
AutoPlayer::Plan AutoPlayer::PlanDrop(CubeController* c, bool anyTurn, const float* onlyX) const {
    Plan best;
    GameMgr* m = GameMgr::Instance;
    auto* cell = c->node()->GetComponent<CubeCell>();
    if (!m || !c->data || !cell || c->cubeType < 0) {
        best.x = IrregularDropX(m, c);
        best.key = cell ? cell->index : 1;
        best.ok = true;
        return best;
    }
    const float s = c->node()->lossyScale().x;
    DropScene sc;
    sc.cs = 0.64f * s;
    sc.at = c->node()->position();
    sc.y0 = RayStartY(*c->data, sc.at, sc.cs);
    const float cs = sc.cs;
    engine::Rect2 field = m->PlayField();
    engine::Rect2 tower = m->TowerKnown() ? m->TowerBounds() : engine::Rect2{{-3.5f, -10}, {3.5f, -6}};
    sc.spine = tower.Center().x;
    sc.topEdge = -1e9f;
    if (CubeController* top = m->GetMaxHeightCube()) sc.topEdge = GameMgr::BlockBounds(*top).max.y;
    NarrowToTowerTop(*m, tower, sc.topEdge, cs);
    const int keys[4] = {1, 4, 3, 2};
    for (int key : keys) {
        if (!anyTurn && key != cell->index) continue;
        const TurnShape t = ShapeOf(*c->data, key);
        float lo = std::max(tower.min.x - 1.5f * cs, field.min.x + 0.05f) - (t.minX - 0.5f) * cs;
        float hi = std::min(tower.max.x + 1.5f * cs, field.max.x - 0.05f) - (t.maxX + 0.5f) * cs;
        if (onlyX) lo = hi = *onlyX;
        const float stepX = cs * 0.25f;
        for (float x = lo; x <= hi + 1e-4f; x += stepX) {
            float score = 0, landY = 0;
            if (!ScoreLanding(sc, t, x, score, landY)) continue;
            if (!best.ok || score > best.score) {
                best = {true, key, x, score, landY};
            }
        }
    }
    return best;
}

void AutoPlayer::LiftFinger(engine::Input& in) {
    if (!_dragging) return;
    _dragging = false;
    in.InjectPointerUp(kPointer, _finger);
}

void AutoPlayer::SetFastDrop(engine::Input& in, bool on) {
    if (_fast == on) return;
    _fast = on;
    in.InjectKey(engine::Key::S, on);
}

void AutoPlayer::PlayBlock(CubeController* c) {
    engine::Input& in = *engine::Input::Current();
    _counted = false;
    if (_block != c->instanceId()) {
        _block = c->instanceId();
        _blockStage = 0;
        _patience = 0;
        _plan = {};
    }
    engine::Camera* cam = PlayCamera();
    if (!cam) return;
    const engine::Vec2 screen = engine::Screen::Size();
    // Gestures start in the middle of the play field, clear of the buttons.
    const engine::Vec2 origin{screen.x * 0.5f, screen.y * 0.55f};
    auto* cell = c->node()->GetComponent<CubeCell>();
    switch (_blockStage) {
        case 0:  // let the block come into view, then pick the turn and the place
            if (++_patience < 6) return;
            _patience = 0;
            _plan = PlanDrop(c, true);
            _blockStage = 1;
            if (cell && c->cubeType >= 0) {
                int turns = 0;
                for (int k = cell->index; k != _plan.key && turns < 4; k = k - 1 <= 0 ? 4 : k - 1) ++turns;
                for (int t = turns; t > 0; --t) {
                    Drag(origin, origin + engine::Vec2{0, -60}, 2);  // an upward swipe turns
                    Then(1, [](engine::Input&) {});
                }
            }
            return;
        case 1: {  // steer to the place while it sinks, fast while high above it
            if (++_patience % 10 == 0) {
                // Look again as the tower settles, but keep to the place unless the new one is
                // clearly better, and never change course just above the landing.
                Plan again = PlanDrop(c, false);
                const float cs0 = 0.64f * c->node()->lossyScale().x;
                const float left = GameMgr::BlockBounds(*c).min.y - _plan.landY;
                if (again.ok &&
                    (!_plan.ok || (left > 3 * cs0 && again.score > PlanDrop(c, false, &_plan.x).score + 0.75f)))
                    _plan = again;
                else if (again.ok && std::fabs(again.x - _plan.x) < 0.3f * cs0)
                    _plan = again;
            }
            if (!_dragging) {
                // A sideways start makes the gesture a drag; it then follows the finger.
                _finger = origin;
                in.InjectPointerDown(kPointer, _finger);
                _finger.x += _plan.x > c->node()->position().x ? 10.0f : -10.0f;
                Then(1, [this](engine::Input& i) { i.InjectPointerMove(kPointer, _finger); });
                _dragging = true;
                return;
            }
            const float ppu = PixelsPerUnit(cam);
            float dx = std::clamp(_plan.x - c->node()->position().x, -0.45f, 0.45f);
            if (std::fabs(dx) > 0.01f) {
                float nx = _finger.x + dx * ppu;
                if (nx < 10 || nx > screen.x - 10) {
                    // Out of room for the finger: lift it and start again from the middle.
                    LiftFinger(in);
                    return;
                }
                _finger.x = nx;
                in.InjectPointerMove(kPointer, _finger);
            }
            const float cs = 0.64f * c->node()->lossyScale().x;
            const float above = GameMgr::BlockBounds(*c).min.y - (_plan.ok ? _plan.landY : -1e9f);
            const bool near = std::fabs(_plan.x - c->node()->position().x) < 0.3f * cs;
            SetFastDrop(in, _plan.ok && near && above > 2.5f * cs + 1.0f);
            return;
        }
        default:
            return;
    }
}

}  // namespace game
