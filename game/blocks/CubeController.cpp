#include "game/blocks/CubeController.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/CubeCell.h"
#include "game/config/DataMgr.h"
#include "game/hazards/HoleTrigger.h"
#include "game/host/MusicMgr.h"
#include "game/play/CubeUtils.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"

namespace game {

using engine::Vec3;

namespace {

engine::SpriteRenderer* Renderer(engine::Node* tile, const char* child) {
    engine::Node* n = tile->FindChild(child);
    return n ? n->GetComponent<engine::SpriteRenderer>() : nullptr;
}

// A released block this far from the camera was flung out of play (the delete line only looks down).
constexpr float kOutOfPlay = 1000;
bool OutOfPlay(const Vec3& p, GameMgr& mgr) {
    const Vec3 cam = mgr.CameraNode() ? mgr.CameraNode()->position() : Vec3{};
    return !(std::fabs(p.x - cam.x) <= kOutOfPlay && std::fabs(p.y - cam.y) <= kOutOfPlay);  // NaN too
}

}  // namespace

// Each bound belongs to the higher level: 39 gives "少" and 40 gives "中". From 100 on the result is
// empty again, because AddHp then destroys the block.
std::string CubeController::CrackLevel(float h) {
    if (h < 10) return "";
    if (h < 40) return "少";
    if (h < 70) return "中";
    if (h < 100) return "多";
    return "";
}

// The cast drops the fraction, so 25 gives 0.75 * 10 = 7.5 and index 7.
int CubeController::MaterialIndex(float t) {
    float a = t / 100.0f;
    return static_cast<int>((1.0f - a) * 10.0f);
}

void CubeController::Deserialize(engine::PropReader& r) {
    r.Read("horizontalMove", horizontalMove);
    r.Read("cubeType", cubeType);
    r.Read("colorStr", colorStr);
    r.Read("isDead", isDead);
}

void CubeController::Awake() {
    col2D = node()->GetComponent<engine::Collider2D>();
    body = node()->GetComponent<engine::Rigidbody2D>();
    cell = node()->GetComponent<CubeCell>();
    if (!cell) cell = node()->AddComponent<CubeCell>();
    if (body) {
        // Height is locked while the block falls, because Update sets it by hand; OnCreate lifts
        // the lock on landing.
        body->SetConstraints(kFreezeY);
        if (GameMgr::Instance && GameMgr::Instance->material2DList.size() > 10) {
            body->SetSharedMaterial(GameMgr::Instance->material2DList[10]);
            // Index 10 is the surface without ice. Remembering it lets SetMaterialIndex skip
            // giving the body the same material again.
            _materialIndex = 10;
        }
    }
    _others.clear();
}

void CubeController::Init(std::shared_ptr<const CubeData> d) {
    data = std::move(d);
    if (!cell) cell = node()->GetComponent<CubeCell>();
    if (cell && data) cell->Init(*data);
}

void CubeController::SetConstraints(int c) {
    if (body) body->SetConstraints(c);
}

int CubeController::GetConstraints() const { return body ? static_cast<int>(body->constraints()) : 0; }

void CubeController::Update() {
    GameMgr* mgr = GameMgr::Instance;
    if (!mgr || mgr->isPause) return;
    const float dt = engine::Time::deltaTime();
    Vec3 p = node()->position();
    TickTimers(dt);
    if (isDead)
        UpdateLanded(*mgr, p, dt);
    else
        UpdateFalling(*mgr, p, dt);
}

// The short spells a hit, a gold touch or a sticky touch last.
void CubeController::TickTimers(float dt) {
    if (isDamage) {
        _timerDamage += dt;
        if (_timerDamage > 0.1f) {
            isDamage = false;
            _timerDamage = 0;
        }
    }
    if (_isGold) {
        _goldTimer += dt;
        if (_goldTimer >= 0.1f) {
            _isGold = false;
            _goldTimer = 0;
            SetConstraints(kFreezeAllMotion);
        }
    }
    if (_isStick) {
        _stickTimer += dt;
        if (_stickTimer >= 0.1f) {
            _isStick = false;
            _stickTimer = 0;
            JoinStickPartner();
        }
    }
}

// A sticky block holds on to the first block it touched with a breakable joint.
void CubeController::JoinStickPartner() {
    // The first partner that is not this block itself.
    while (!_others.empty() && _others.front().get() == node()) _others.erase(_others.begin());
    engine::Node* partner = nullptr;
    size_t at = 0;
    for (; at < _others.size(); ++at) {
        if (_others[at].get() != node()) {
            partner = _others[at].get();
            break;
        }
    }
    if (partner && !partner->isDestroying()) {
        auto* otherBody = partner->GetComponent<engine::Rigidbody2D>();
        if (otherBody) {
            auto* joint = node()->AddComponent<engine::FixedJoint2D>();
            joint->SetConnectedBody(otherBody);
            joint->SetBreakForce(1000);
            joint->SetBreakTorque(1000);
        }
        _others.erase(_others.begin() + static_cast<long>(at));
    } else if (partner) {
        _others.erase(_others.begin() + static_cast<long>(at));
    }
}

// A landed block: gone below the delete line, frozen below the static line, asleep when still.
void CubeController::UpdateLanded(GameMgr& mgr, const Vec3& p, float dt) {
    _timer += dt;
    if (_timer >= 0.1f) {
        _timer = 0;
        fallenDis = Vec3::Distance(_oldPos, p);
        _oldPos = p;
    }
    if (p.y < mgr.GetDeleteY() || OutOfPlay(p, mgr)) {
        engine::Destroy(node());
        return;
    }
    if (fallenDis < 0.1f && !isStatic && p.y < mgr.GetStaticY()) {
        isStatic = true;
        SetConstraints(kFreezeAllMotion);
    }
    // Still, with nothing pending: nothing to do each frame until it moves or the static
    // or delete line reaches it, which the manager watches for all resting blocks at once.
    const bool still =
        isStatic || (fallenDis < 0.1f && body && (GetConstraints() == kFreezeAllMotion || body->IsSleeping()));
    if (still && !isDamage && !_isGold && !_isStick && cubeType != kStable) {
        SetUpdating(false);
        if (body) body->SetWatchMoves(true);  // a move wakes it
        mgr.AddResting(this);
    }
}

// The block the player steers, sinking at the target's speed.
void CubeController::UpdateFalling(GameMgr& mgr, const Vec3& p, float dt) {
    if (!isStatic && p.y < mgr.GetStaticY()) {
        OnCreate();
        isStatic = true;
        return;
    }
    // Recent positions: the landing sound compares the landing spot with where the block
    // was 0.2 s earlier, so a fast drop sounds harder than a gentle one.
    double now = engine::Time::time();
    _trail.emplace_back(now, p);
    while (_trail.size() > 2 && now - _trail[1].first >= kLandingLookBack) _trail.pop_front();
    Vec3 np{p.x, p.y - dt * mgr.curTarget->DownSpeed * static_cast<float>(speed), p.z};
    node()->SetPosition(np);
    if (engine::Node* guide = mgr.target.get()) guide->SetPosition(cell ? cell->GuidePosition() : np);
    // A block that has passed the tower by (or left the view) is let go at once, so the
    // next one comes instead of a long wait while it sinks to the static line.
    if (mgr.CanStillLand(*this)) {
        _missedFor = 0;
    } else if ((_missedFor += dt) >= kMissedGrace) {
        engine::Log::Debug("{} missed the tower; released", node()->name);
        OnCreate();
    }
}

void CubeController::Wake() {
    SetUpdating(true);
    if (body) body->SetWatchMoves(false);
}

// Collisions, the static line and OnDestroy can all call this for one block; the isDead check lets
// only the first call through, so one block asks for one successor. The flag is set even when the
// manager or its guide is missing and the rest is skipped.
void CubeController::OnCreate() {
    if (isDead) return;
    isDead = true;
    _oldPos = node()->position();
    GameMgr* mgr = GameMgr::Instance;
    if (!mgr || !mgr->target) return;
    // The fall by hand is over, so the body is freed for the physics to move it.
    SetConstraints(kFreezeNothing);
    if (cubeType == kGold) _isGold = true;
    if (mgr->target->activeSelf()) mgr->target->SetActive(false);
    auto& player = DataMgr::GameData->player;
    auto it = mgr->CubeScaleConstraints.find(player.cubeLevel);
    // A block wider than the limit for the player's cubeLevel triggers OnScales, before CreateCube
    // makes the next one. Levels without an entry have no limit.
    if (it != mgr->CubeScaleConstraints.end() && node()->localScale().x > it->second) mgr->OnScales();
    mgr->CreateCube();
    if (!_trail.empty()) _preSecPos = _trail.front().second;
    _trail.clear();
    // Compares the landing spot with the front of the trail: 0.6 units plays "down2", 0.3 plays
    // "down1" and 0.05 stays silent.
    float d = Vec3::Distance(_oldPos, _preSecPos);
    lastLandingSound = d > 0.5f ? "down2" : (d > 0.1f ? "down1" : "");
    if (!lastLandingSound.empty())
        if (auto* music = MusicMgr::GetMe()) music->PlaySound(lastLandingSound);
}

void CubeController::OnCollisionEnter2D(const engine::Collision2D& c) {
    engine::Node* other = c.other;
    if (!other) return;
    // A hit on a child collider is traced to the node that owns the body, where the components
    // checked below are looked up.
    if (c.rigidbody && c.rigidbody->node()) other = c.rigidbody->node();
    // Touching a hole is not a landing, so the block goes on falling.
    if (other->GetComponent<HoleTrigger>()) return;
    if (auto* oc = other->GetComponent<CubeController>(); oc && oc->cubeType == kJelly) {
        _others.emplace_back(other);
        _isStick = true;
        // A resting block gets no Update, so without this the stick timer would never run out.
        Wake();
    }
    OnCreate();
}

void CubeController::OnDestroy() {
    GameMgr* mgr = GameMgr::Instance;
    if (!mgr) return;
    // When the last block of the tower goes, a stable entry is queued first in line, 5 units left
    // or right of the camera: with the camera at x = 2 it is placed at 7 or -3.
    if (mgr->cubes && mgr->cubes->childCount() == 1 && mgr->cubes->GetChild(0) == node()) {
        int k = engine::Random::Int(0, 1) == 1 ? 1 : -1;
        Vec3 cam = mgr->CameraNode() ? mgr->CameraNode()->position() : Vec3{};
        mgr->_stablesTimer.insert(mgr->_stablesTimer.begin(), NextStableData(k, {cam.x + 5.0f * k, cam.y, 0}, 0));
    }
    // A block destroyed in mid-fall still counts as landed, so the next one is requested; for a
    // landed block this does nothing.
    OnCreate();
}

void CubeController::SetDir(int key) {
    if (cubeType < 0 || !cell) return;
    Vec3 e = node()->localEulerAngles();
    node()->SetLocalEulerAngles({e.x, e.y, BlockAngle(key)});
    // The key must be stored before the two calls below, as both the width factor and the tile
    // pictures are chosen by it.
    cell->index = key;
    if (GameMgr::Instance) GameMgr::Instance->SetTargetScale(cell->GetCell(), node()->lossyScale().x);
    ChangePicture2(PictureAngle(key));
}

void CubeController::InitDir() { SetDir(engine::Random::Int(1, 4)); }

// Turning by +90 degrees and stepping the key stay in line with BlockAngle: key 1 at 0 becomes key
// 4 at 90. Irregular blocks turn too, but RePicture leaves their pictures alone.
void CubeController::SetRot() {
    node()->RotateZ(90);
    if (cell) {
        cell->Next();
        if (GameMgr::Instance) GameMgr::Instance->SetTargetScale(cell->GetCell(), node()->lossyScale().x);
    }
    ChangePicture();
}

namespace {
template <class Fn>
void ForEachTile(engine::Node* block, Fn fn) {
    // Only direct children with a CuteView count as tiles, so other children such as overlays are
    // skipped.
    for (size_t i = 0; i < block->childCount(); ++i) {
        engine::Node* tile = block->GetChild(i);
        if (auto* cv = tile->GetComponent<CuteView>()) fn(tile, cv);
    }
}
}  // namespace

void CubeController::RePicture(const std::function<void(engine::Node*)>& turn) {
    if (cubeType < 0 || !cell) return;
    ForEachTile(node(), [&](engine::Node* tile, CuteView* cv) {
        if (!cv->data) return;
        // The tile's own number and the block's key pick the variant. Without a matching record
        // the tile keeps its picture and is not turned.
        auto id = CubeUtils::VariantNumber(cv->data->Number, cell->index);
        auto r = id ? DataMgr::GetCuteData(*id) : nullptr;
        if (!r) return;
        if (auto* view = Renderer(tile, "View")) {
            view->SetSprite("Images/" + colorStr + "/" + std::to_string(r->Pic));
            turn(view->node());
        }
        if (auto* ice = Renderer(tile, "Image")) {
            ice->SetSprite("Images/冰/" + std::to_string(r->Pic));
            turn(ice->node());
        }
        // The shown record replaces the old one, so the next turn and the crack pictures start
        // from what is on screen.
        cv->data = r;
    });
}

// After a quarter turn the pictures turn back by -90 so they stay upright on screen.
void CubeController::ChangePicture() {
    RePicture([](engine::Node* n) { n->RotateZ(-90); });
}

// Sets a fixed angle, so repeated calls give the same result, unlike ChangePicture, which adds a
// turn on each call.
void CubeController::ChangePicture2(float rot) {
    RePicture([rot](engine::Node* n) {
        Vec3 e = n->localEulerAngles();
        n->SetLocalEulerAngles({e.x, e.y, rot});
    });
}

void CubeController::ChangePictureHp() {
    if (cubeType < 0 || breakStr.empty()) return;
    ForEachTile(node(), [&](engine::Node* tile, CuteView* cv) {
        if (!cv->data) return;
        if (auto* crack = Renderer(tile, "Image2"))
            crack->SetSprite("Images/" + breakStr + "/" + std::to_string(cv->data->Pic));
    });
    int key = cell ? cell->index : 1;
    ChangePicture2(PictureAngle(key));
    ForEachTile(node(), [&](engine::Node* tile, CuteView*) {
        if (auto* crack = Renderer(tile, "Image2")) {
            Vec3 e = crack->node()->localEulerAngles();
            crack->node()->SetLocalEulerAngles({e.x, e.y, PictureAngle(key)});
        }
    });
}

void CubeController::AddHp(float hp) {
    if (_isDead || cubeType != kOrdinary) return;
    health += hp;
    std::string level = CrackLevel(health);
    // Sprites change only with the level: going from 35 to 45 swaps "少" for "中", while 45 to 60
    // changes nothing.
    if (level != breakStr) {
        breakStr = level;
        ChangePictureHp();
    }
    if (health >= 100) OnDead();
}

void CubeController::OnDead() {
    _isDead = true;
    if (auto* music = MusicMgr::GetMe()) music->PlaySound("explosion");
    if (GameMgr* mgr = GameMgr::Instance) {
        if (engine::Node* fx = engine::Instantiate("effect/Explosion3", mgr->nodes.get()))
            fx->SetPosition(node()->position());
    }
    engine::Destroy(node(), 0.1f);
}

void CubeController::ApplyIce(float a) {
    // The freezing field calls this every physics step: find the ice pictures once.
    if (!_iceCached) {
        _iceCached = true;
        for (size_t i = 0; i < node()->childCount(); ++i) {
            auto* ice = Renderer(node()->GetChild(i), "Image");
            if (!ice) break;  // the ice overlay (added last) has no "Image"
            _iceViews.emplace_back(ice);
        }
    }
    // The field adds a little ice every physics step: a change no screen can show (under one
    // step of 8-bit alpha) waits until it adds up.
    if (a == _iceAlpha || (std::fabs(a - _iceAlpha) < 1.0f / 255 && a != 0 && a != 1)) return;
    // Holds the alpha last shown, not the last one asked for. In steps of 0.001 from 0, the first
    // visible change comes at 0.004, just over 1/255.
    _iceAlpha = a;
    for (auto& ref : _iceViews)
        if (engine::SpriteRenderer* ice = ref.get()) ice->color.a = a;
}

void CubeController::SetMaterialIndex(int index) {
    GameMgr* mgr = GameMgr::Instance;
    if (!mgr || !body || mgr->material2DList.empty()) return;
    // The clamp keeps the index inside the list, so a shorter list uses its last entry for the
    // higher indexes.
    index = std::clamp(index, 0, static_cast<int>(mgr->material2DList.size()) - 1);
    if (index == _materialIndex) return;
    _materialIndex = index;
    body->SetSharedMaterial(mgr->material2DList[static_cast<size_t>(index)]);
}

void CubeController::AddTemp(float t) {
    if (cubeType != kOrdinary) return;
    // Ice builds up twice as fast in a cloud and stops at 100. From 50, adding 1 in a cloud gives
    // 52, which means alpha 0.52 and material 4.
    temp = std::min(temp + (inCloud ? 2 * t : t), 100.0f);
    float a = temp / 100.0f;
    ApplyIce(a);
    SetMaterialIndex(static_cast<int>((1.0f - a) * 10.0f));
}

void CubeController::SetTemp(float t) {
    if (cubeType != kOrdinary) return;
    // Replaces the ice level instead of adding to it, so inCloud has no effect here.
    temp = std::min(t, 100.0f);
    float a = temp / 100.0f;
    ApplyIce(a);
    if (GameMgr::Instance) SetMaterialIndex(static_cast<int>((1.0f - a) * 10.0f));
}

void CubeController::TouchMove(Vec3 pos) {
    GameMgr* mgr = GameMgr::Instance;
    engine::Camera* cam = mgr ? mgr->_main : engine::Camera::main();
    if (!cam) return;
    float w = cam->ScreenToWorldPoint({pos.x, pos.y, 20}).x;
    float limit = isDead ? 1.0f / 6.0f : 0.5f;
    float step = std::clamp(w - oldMovePosX, -limit, limit);
    Vec3 p = node()->position();
    Vec3 to{p.x + step, p.y, 0};
    if (!isDead && mgr) {
        // A falling block stays inside the view's sides, and the finger holds it: what the
        // wind gave it so far is taken away, so a steady drag can hold it against the wind.
        to = mgr->FitInPlayField(*this, to);
        if (body) body->SetVelocity({0, body->velocity().y});
    }
    node()->SetPosition(to);
    oldMovePosX = w;
}

Vec3 CubeController::GetStableRandomPos(const engine::PolygonCollider2D& col) {
    // The box starts at 0, so it includes the collider's own origin. With x from -1 to 3, scale 2
    // and the node at 10, the result lies between 8 and 16.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (auto& path : col.paths())
        for (auto& pt : path) {
            minX = std::min(minX, pt.x);
            maxX = std::max(maxX, pt.x);
            minY = std::min(minY, pt.y);
            maxY = std::max(maxY, pt.y);
        }
    Vec3 P = col.node()->position();
    Vec3 S = col.node()->localScale();
    float x = engine::Random::Float(P.x + minX * S.x, P.x + maxX * S.x);
    float y = engine::Random::Float(P.y + minY * S.y, P.y + maxY * S.y);
    return {x, y, 0};
}

}  // namespace game
