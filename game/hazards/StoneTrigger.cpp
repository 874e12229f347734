/*
 * Moves a meteor in a straight line from the spot where SetPosition puts it. It ends either on the
 * first block it touches, with an explosion and a sound, or silently below the delete line. Both
 * ways call ReleaseTrail before destroying the node, so that a world-space trail can outlive it.
 */
#include "game/hazards/StoneTrigger.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleEffect.h"
#include "game/blocks/CubeController.h"
#include "game/hazards/BoomTrigger.h"
#include "game/hazards/HazardStats.h"
#include "game/hazards/HazardUtils.h"
#include "game/host/MusicMgr.h"
#include "game/play/GameMgr.h"

namespace game {

using engine::Vec3;

void StoneTrigger::Deserialize(engine::PropReader& r) {
    r.Read("isBig", isBig);
    r.Read("smallObj", smallObj);
    r.Read("bigObj", bigObj);
    r.Read("particle", particle);
}

// Without a highest block, dir keeps the value it had.
void StoneTrigger::SetPosition(Vec3 pos) {
    node()->SetPosition(pos);
    if (GameMgr* m = GameMgr::Instance)
        if (CubeController* top = m->GetMaxHeightCube()) {
            Vec3 to = top->node()->position() - pos;
            // Dropped before normalizing, so a depth difference does not slow the flight in the
            // plane.
            to.z = 0;
            dir = to.Normalized();
        }
    if (engine::ParticleEffect* fx = particle.get()) {
        // The effect points backwards along the flight: falling straight down gives -90 + 180 =
        // 90, which is up.
        float angle = std::atan2(dir.y, dir.x) * engine::kRad2Deg + 180;
        Vec3 e = fx->node()->localEulerAngles();
        fx->node()->SetLocalEulerAngles({e.x, e.y, angle});
        fx->Play();
    }
}

void StoneTrigger::Update() {
    GameMgr* m = GameMgr::Instance;
    if (!m || m->isPause) return;
    node()->SetPosition(node()->position() + dir * (kSpeed * engine::Time::deltaTime()));
    if (node()->position().y < m->GetDeleteY()) {
        ReleaseTrail();
        engine::Destroy(node());
    }
}

void StoneTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
    // _hit allows one explosion even when several colliders are entered before the node is gone.
    if (_hit || !other || other->isTrigger() || node()->isDestroying()) return;
    if (!BlockOf(other)) return;
    _hit = true;
    CreateBoom(node()->position());
    ReleaseTrail();
    engine::Destroy(node());
    if (auto* music = MusicMgr::GetMe()) music->PlaySound("star explosion");
}

// Copies the template for the meteor's size and passes on its direction. When the manager, the
// template or the copy is missing, nothing explodes and the counter stays as it is.
void StoneTrigger::CreateBoom(Vec3 pos) {
    GameMgr* m = GameMgr::Instance;
    BoomTrigger* tmpl = isBig ? bigObj.get() : smallObj.get();
    if (!m || !tmpl) return;
    engine::Node* n = InstantiateTemplate(tmpl->node(), m->nodes.get());
    auto* boom = n ? n->GetComponent<BoomTrigger>() : nullptr;
    if (!boom) return;
    n->SetPosition(pos);
    boom->dir = dir;
    boom->isBig = isBig;
    ++HazardStats::Get().explosions;
}

void StoneTrigger::ReleaseTrail() {
    engine::ParticleEffect* fx = particle.get();
    GameMgr* m = GameMgr::Instance;
    // Only particles simulated in world space are handed over; other trails stay with the meteor.
    if (!fx || !m || !m->nodes || fx->simulationSpace != engine::ParticleEffect::Space::World) return;
    fx->node()->SetParent(m->nodes.get(), true);
    fx->Stop();
    // The detached effect removes itself once it has stopped, as nothing here refers to it any
    // more.
    fx->stopAction = engine::ParticleEffect::StopAction::Destroy;
    particle = nullptr;
}

}  // namespace game
