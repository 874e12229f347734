#include "game/play/GameMgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/blocks/CubeController.h"
#include "game/blocks/TouchPanel.h"
#include "game/common/Localization.h"
#include "game/common/Utils.h"
#include "game/config/DataMgr.h"
#include "game/hazards/BeamTrigger.h"
#include "game/hazards/DangerController.h"
#include "game/hazards/FreezeTrigger.h"
#include "game/hazards/WindTrigger.h"
#include "game/play/ClimbStats.h"
#include "game/play/LineTrigger.h"
#include "game/play/PrefabPath.h"
#include "game/save/GameData.h"
#include "game/save/MainSceneData.h"
#include "game/ui/MainView.h"
#include "game/ui/UiBasePop.h"
#include "game/ui/UiMgr.h"

namespace game {

using engine::Vec3;

GameMgr* GameMgr::Instance = nullptr;
bool GameMgr::_isOnNext = false;

// The highest scale allowed for each cubeLevel before the tower is shrunk.
GameMgr::GameMgr()
    : CubeScaleConstraints{{1, 2.0f}, {2, 1.8f}, {3, 1.5f}, {4, 1.2f}, {5, 1.0f}},
      dangerController(std::make_unique<DangerController>()) {}

GameMgr::~GameMgr() {
    // A newer manager may already have replaced Instance in its Awake; destroying the old one must
    // not clear it.
    if (Instance == this) Instance = nullptr;
}

void GameMgr::Deserialize(engine::PropReader& r) {
    r.Read("cubeScaleDown", cubeScaleDown);
    r.Read("target", target);
    r.Read("cubes", cubes);
    r.Read("sizeView", sizeView);
    r.Read("height2View", height2View);
    r.Read("countView", countView);
    r.Read("stable", stable);
    r.Read("lastY", lastY);
    r.Read("targetLine", targetLine);
    r.Read("targetIcon", targetIcon);
    r.Read("targetName", targetName);
    r.Read("NoRuleRate", NoRuleRate);
    r.Read("cubeImage", cubeImage);
    r.Read("mainView", mainView);
    r.Read("speedPer", speedPer);
    r.Read("IsSceneMove", IsSceneMove);
    r.Read("nodes", nodes);
    r.Read("clouds", clouds);
    r.Read("wind", wind);
    r.Read("freeze", freeze);
    r.Read("stones", stones);
    r.Read("holes", holes);
    r.Read("rays", rays);
    r.Read("sun", sun);
    r.Read("beamPrefab", beamPrefab);
    r.Read("raysPrefab", raysPrefab);
    r.Read("birthPoint", birthPoint);
    for (auto& m : r.Objects("material2DList")) {
        engine::PhysicsMaterial2D mat;
        m.Read("friction", mat.friction);
        m.Read("bounciness", mat.bounciness);
        material2DList.push_back(mat);
    }
}

engine::Node* GameMgr::CameraNode() const { return _main ? _main->node() : nullptr; }

void GameMgr::Awake() {
    _main = engine::Camera::main();
    Instance = this;
    _isOnNext = false;
}

std::string FormatSize(float size) { return Utils::ShownNumber(Utils::DecimalValue(size), 2); }

void GameMgr::ShowSize() {
    if (!sizeView) return;
    auto& p = DataMgr::GameData->player;
    sizeView->text = Loc::Get("大小") + ":" + FormatSize(p.size) + Loc::Get(p.curHeightUnit);
}

void GameMgr::Start() {
    if (!_main) _main = engine::Camera::main();
    auto& gd = *DataMgr::GameData;
    auto& p = gd.player;
    // Start-up, in this order.
    p.curHeightUnit = gd.settings.language == "zh-CN" ? "米" : "m";
    if (cubes) {
        if (engine::Node* base = engine::Instantiate("Prefabs/Ui/base", cubes.get())) {
            base->AddComponent<PrefabPath>()->Init("Prefabs/Ui/base", 0, "");
            if (auto* body = base->GetComponent<engine::Rigidbody2D>()) body->SetConstraints(kFreezeAllMotion);
        }
    }
    cubeCountStar = -1;
    cubeCountHole = -1;
    NextTarget();
    CreateCube();
    if (mainView) mainView->InitScene(curTarget->scene);
    gd.scene = std::make_shared<MainSceneData>();
    gd.scene->Init();
    // Permanent upgrades of the run.
    OnBig(1 + DataMgr::UpgradeBonus("r3_1"));
    if (auto r32 = DataMgr::GetReward3Data("r3_2"))
        p.surplus += gd.Rewards.GetOr("r3_2", 0) * static_cast<int>(r32->num.GetOr("num1", 0));
    ShowSize();
    ClimbStats::Get().StartRun();
}

void GameMgr::TrackClimb(float dt) {
    auto& climb = ClimbStats::Get();
    climb.seconds += dt;
    const CubeController* falling = TouchPanel::Instance ? TouchPanel::Instance->cube.get() : nullptr;
    climb.Idle(!(falling && !falling->isDead) && !UiBasePop::AnyOpen() && !_isOnNext, dt);
    if (!climb.landedInRun || !cubes || _bigTimer != 0) return;
    int landed = 0;
    for (size_t i = 0; i < cubes->childCount() && landed == 0; ++i) {
        engine::Node* n = cubes->GetChild(i);
        auto* c = n->GetComponent<CubeController>();
        if (c && c->isDead && c->cubeType != kStable && !n->isDestroying() && n->name != "base(Clone)") ++landed;
    }
    if (landed == 0 && !climb.towerLost) {
        climb.towerLost = true;
        ++climb.towerVanished;
        engine::Log::Debug("The tower lost its last block");
    } else if (landed > 0) {
        climb.towerLost = false;
    }
}

void GameMgr::Update() {
    if (isPause) return;
    const float dt = engine::Time::deltaTime();
    if (_isCreateCube) {
        _createCubeTimer += dt;
        if (_createCubeTimer >= 0.2f) {
            _isCreateCube = false;
            _createCubeTimer = 0;
            CreateCubeDelay();
        }
    }
    if (!_stablesTimer.empty()) {
        _stablesTimer.front().timer -= dt;
        if (_stablesTimer.front().timer <= 0) {
            NextStableData entry = _stablesTimer.front();
            _stablesTimer.erase(_stablesTimer.begin());
            Create3(entry.key, entry.pos);
        }
    }
    if (_mainIsMove && _main) {
        engine::Node* cam = _main->node();
        if (Vec3::Distance(cam->position(), _mainTargetPos) < 0.1f) _mainIsMove = false;
        float t = dt * 0.5f * static_cast<float>(speedPer);
        if (IsSceneMove && mainView && mainView->scene) {
            engine::Node* bg = mainView->scene.get();
            Vec3 lp = bg->localPosition();
            if (lp.y - t > -6.7f) bg->SetLocalPosition({lp.x, lp.y - t, lp.z});
        }
        cam->SetPosition(Vec3::Lerp(cam->position(), _mainTargetPos, t));
    }
    _bigTimer += dt;
    if (_bigTimer >= 0.1f) {
        const float tick = _bigTimer;
        _bigTimer = 0;
        if (_isOnBig) OnScales2();
        if (_isOnBirth) CreateCube();
        ClearBirthPoint(tick);
        KeepTowerTopInView();
    }
    TrackClimb(dt);
    dangerController->Loop(dt);
    if (!_resting.empty()) {
        // A resting block that moved (Box2D or code moved it) needs its Update again.
        for (const auto& r : engine::Engine::Current()->physics().movedBodies())
            if (engine::Rigidbody2D* rb = r.get())
                if (auto* c = rb->node()->GetComponent<CubeController>(); c && c->_resting) c->Wake();
        if (GetDeleteY() > _restingLowY) SweepResting();
    }
}

// How high the delete line may climb before a resting block meets its next line: the delete
// line itself (frozen blocks), or the static line (the others).
float GameMgr::RestingKey(const CubeController& c) const {
    // The two lines stay 17 apart. A block at y 5 that is not yet static gets key -12, because the
    // static line reaches 5 when the delete line is at -12; once static, its key is 5.
    const float y = c.node()->position().y;
    return c.isStatic ? y : y - (GetStaticY() - GetDeleteY());
}

void GameMgr::AddResting(CubeController* c) {
    // Lowered even for a block already listed, since its position may have changed since it was
    // added.
    _restingLowY = std::min(_restingLowY, RestingKey(*c));
    if (c->_resting) return;
    c->_resting = true;
    _resting.emplace_back(c);
}

void GameMgr::SweepResting() {
    const float deleteY = GetDeleteY(), staticY = GetStaticY();
    // With no survivors the mark stays infinite, and Update skips the sweep until a block is
    // added.
    float low = std::numeric_limits<float>::infinity();
    std::erase_if(_resting, [&](const engine::Ref<CubeController>& r) {
        CubeController* c = r.get();
        if (!c || c->node()->isDestroying()) return true;
        if (c->updating()) {  // woken: it watches the lines itself again
            c->_resting = false;
            return true;
        }
        // The lines' rules, as the block's own Update has them.
        const float y = c->node()->position().y;
        if (y < deleteY) {
            c->_resting = false;
            engine::Destroy(c->node());
            return true;
        }
        if (!c->isStatic && y < staticY) {
            c->isStatic = true;
            c->SetConstraints(kFreezeAllMotion);
        }
        // Computed after the freeze above, which raises the block's key by 17.
        low = std::min(low, RestingKey(*c));
        return false;
    });
    _restingLowY = low;
}

void GameMgr::SetPause(bool pause) {
    isPause = pause;
    if (!cubes) return;
    for (size_t i = 0; i < cubes->childCount(); ++i) {
        auto* body = cubes->GetChild(i)->GetComponent<engine::Rigidbody2D>();
        if (!body) continue;
        if (pause)
            body->Sleep();
        else
            body->WakeUp();
    }
}

// With the camera at 20 the lines are at 7 and -10; without a camera its height counts as 0.
float GameMgr::GetStaticY() const { return (_main ? _main->node()->position().y : 0) - 13; }
float GameMgr::GetDeleteY() const { return (_main ? _main->node()->position().y : 0) - 30; }

void GameMgr::OnBig(float per) {
    if (!(per > 0) || !std::isfinite(per)) return;
    auto& p = DataMgr::GameData->player;
    // On the open-ended last target the blocks would grow with every spawn for as long as the
    // run lasts: what each is worth stops at a thousand of the unit, so the height goes on rising
    // block by block instead of racing to the end of its counter. The scale still grows, so the
    // world keeps shrinking towards the top and the oldest blocks still go. Anywhere, the size
    // stays a number the save can hold (it writes infinity as null).
    constexpr float kMaxSize = 1e30f, kEndlessSize = 1000;
    const float cap = curTarget && curTarget->GetNum() < 0 ? std::max(kEndlessSize, p.size) : kMaxSize;
    p.size = std::min(p.size * per, cap);
    p.scale *= per;
    // The level changes at the end of a target change: that settles the scale then.
    if (!_inNextTarget) KeepScaleInBounds();
}

// Takes one step per call, so a scale far above the limit needs several calls. A level without a
// limit is left alone.
void GameMgr::OnScales() {
    if (_isNotScaleDown) return;
    auto& p = DataMgr::GameData->player;
    auto it = CubeScaleConstraints.find(p.cubeLevel);
    if (it == CubeScaleConstraints.end()) return;
    if (p.scale > it->second) {
        p.scale *= cubeScaleDown;
        ScaleDown();
    }
}

void GameMgr::ScaleDown() { ScaleDown2(cubeScaleDown); }

void GameMgr::ScaleDown2(float v) {
    CubeController* top = GetMaxHeightCube();
    if (!top || !cubes) return;
    Vec3 pivot = top->node()->position();
    const float scale = DataMgr::GameData->player.scale;
    for (size_t i = 0; i < cubes->childCount(); ++i) {
        engine::Node* n = cubes->GetChild(i);
        auto* c = n->GetComponent<CubeController>();
        if (!c) continue;
        n->SetLocalScale(n->localScale() * v);
        n->SetPosition(pivot + (n->position() - pivot) * v);
        // Shrunk well below the blocks still to come, a landed block is scenery far below:
        // frozen for good, so the narrower tower it leaves holds the bigger blocks above.
        if (c->isDead && !c->isStatic && c->cubeType != kStable && n->lossyScale().x < kFreezeBelow * scale) {
            c->isStatic = true;
            c->SetConstraints(kFreezeAllMotion);
        }
        // The world shrinks towards the top, so the oldest blocks never reach the delete line:
        // a frozen block or a platform gone smaller than a pixel goes instead of piling up for the
        // rest of the run.
        const bool heldForGood = c->isDead && (c->isStatic || c->cubeType == kStable);
        if (heldForGood && c != top && !n->isDestroying() && n->lossyScale().x < kGoneBelow * scale) engine::Destroy(n);
    }
    // The height counted so far sits at lastY: it moves with the world it was measured in.
    lastY = pivot.y + (lastY - pivot.y) * v;
}

// Shrinks by 1% per tick while both limits are exceeded: at level 3, _curMaxScale above 3 and
// scale above 1.5. Otherwise it clears _isOnBig, which ends the ticks from Update.
void GameMgr::OnScales2() {
    if (_isNotScaleDown) return;
    auto& p = DataMgr::GameData->player;
    auto it = CubeScaleConstraints.find(p.cubeLevel);
    float c = it == CubeScaleConstraints.end() ? 1.0f : it->second;
    if (_curMaxScale > 2 * c && p.scale > c) {
        _curMaxScale *= 0.99f;
        p.scale *= 0.99f;
        ScaleDown2(0.99f);
    } else {
        _isOnBig = false;
    }
}

// Only the width changes, to the product of both arguments.
void GameMgr::SetTargetScale(float i, float x) {
    if (!target) return;
    Vec3 s = target->localScale();
    target->SetLocalScale({i * x, s.y, s.z});
}

}  // namespace game
