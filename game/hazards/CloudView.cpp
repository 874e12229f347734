/*
 * Moves clouds across the view and keeps the inCloud flag of the blocks they cover. CloudView
 * shifts its node by the camera's movement plus its own drift and destroys it at the end of the
 * way. CloudTrigger counts a block's colliders inside its area; once the last has left, it asks
 * the other clouds in the shared Live list before it clears the flag.
 */
#include "game/hazards/CloudView.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "game/blocks/CubeController.h"
#include "game/hazards/HazardUtils.h"
#include "game/play/GameMgr.h"

namespace game {

using engine::Vec3;

namespace {
float CameraX() {
    GameMgr* m = GameMgr::Instance;
    engine::Node* cam = m ? m->CameraNode() : nullptr;
    return cam ? cam->position().x : 0;
}
}  // namespace

void CloudView::Start() {
    time = static_cast<float>(engine::Random::Int(10, 19));
    // The whole way from here to the target in 2 × time seconds, measured against the camera.
    _camX = CameraX();
    _targetRel = targetPos.x - _camX;
    // From x = -12 to 12 with time = 10 this gives 24 / 20 = 1.2 units a second; a cloud going
    // left gets a negative speed.
    _vx = (targetPos.x - node()->position().x) / (2 * time);
}

void CloudView::Update() {
    // A paused frame leaves _camX as it was, so the next running frame adds the camera's whole
    // shift at once.
    if (GameMgr::Instance && GameMgr::Instance->isPause) return;
    if (time <= 0) return;
    const float dt = engine::Time::deltaTime();
    _age += dt;
    const float cam = CameraX();
    Vec3 p = node()->position();
    p.x += (cam - _camX) + _vx * dt;
    _camX = cam;
    node()->SetPosition(p);
    targetPos.x = cam + _targetRel;
    // The product is positive while the target lies ahead, whichever way the cloud drifts: 0.5
    // past it at speed 1.2 gives -0.6. A speed of 0 counts as passed too.
    const bool passed = (targetPos.x - p.x) * _vx <= 0;
    if (Vec3::Distance(p, targetPos) < 1 || passed || _age > kLifeTimes * time) engine::Destroy(node());
}

std::vector<engine::Ref<CloudTrigger>>& CloudTrigger::Live() {
    static std::vector<engine::Ref<CloudTrigger>> live;
    return live;
}

void CloudTrigger::Awake() {
    auto& live = Live();
    std::erase_if(live, [](const engine::Ref<CloudTrigger>& r) { return !r; });
    live.emplace_back(this);
}

bool CloudTrigger::Holds(const CubeController* b) const {
    return std::any_of(_inside.begin(), _inside.end(), [b](const Inside& i) { return i.block.get() == b; });
}

void CloudTrigger::Release(CubeController* b) const {
    for (auto& r : Live())
        if (CloudTrigger* other = r.get(); other && other != this && !other->isDestroyed() && other->Holds(b)) return;
    b->inCloud = false;
}

void CloudTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || other->isTrigger()) return;
    CubeController* b = BlockOf(other);
    if (!b) return;
    b->inCloud = true;
    std::erase_if(_inside, [](const Inside& i) { return !i.block; });
    auto it = std::find_if(_inside.begin(), _inside.end(), [b](const Inside& i) { return i.block.get() == b; });
    // A block with three colliders counts up to 3 here and needs three exits before it is out.
    if (it == _inside.end())
        _inside.push_back({engine::Ref<CubeController>(b), 1});
    else
        ++it->colliders;
}

void CloudTrigger::OnTriggerExit2D(engine::Collider2D* other) {
    if (!other || other->isTrigger()) return;
    CubeController* b = BlockOf(other);
    if (!b) return;
    auto it = std::find_if(_inside.begin(), _inside.end(), [b](const Inside& i) { return i.block.get() == b; });
    if (it != _inside.end() && --it->colliders > 0) return;  // another of its colliders is still in
    if (it != _inside.end()) _inside.erase(it);
    Release(b);
}

void CloudTrigger::OnDestroy() {
    // The list is emptied first, so Holds is already false for this cloud while the flags are
    // cleared.
    std::vector<Inside> inside = std::move(_inside);
    _inside.clear();
    for (auto& i : inside)
        if (CubeController* b = i.block.get()) Release(b);
}

}  // namespace game
