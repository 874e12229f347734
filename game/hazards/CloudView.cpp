/*
 * Moves a cloud a little each frame and destroys its node within 1 unit of targetPos, while
 * CloudTrigger marks the blocks that enter or leave the cloud's area.
 */
#include "game/hazards/CloudView.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "game/blocks/CubeController.h"
#include "game/hazards/HazardUtils.h"
#include "game/play/GameMgr.h"

namespace game {

using engine::Vec3;

void CloudView::Start() { time = static_cast<float>(engine::Random::Int(10, 19)); }

void CloudView::Update() {
    if (GameMgr::Instance && GameMgr::Instance->isPause) return;
    // Keeps a time of 0 out of the division below.
    if (time <= 0) return;
    const float dt = engine::Time::deltaTime();
    // The step is proportional to the target itself: the cloud crosses a view centred near x = 0
    // in 2 × time seconds.
    Vec3 lp = node()->localPosition();
    // With targetPos.x 12 and time 10 the cloud moves 1.2 units a second, so from x = -12 it needs
    // about 20 seconds. y is left alone, so the cloud must start near the target's height to be
    // removed.
    node()->SetLocalPosition(lp + Vec3{targetPos.x, 0, targetPos.z} * (dt / time));
    if (Vec3::Distance(node()->position(), targetPos) < 1) engine::Destroy(node());
}

void CloudTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || other->isTrigger()) return;
    if (CubeController* b = BlockOf(other)) b->inCloud = true;
}

void CloudTrigger::OnTriggerExit2D(engine::Collider2D* other) {
    if (!other || other->isTrigger()) return;
    if (CubeController* b = BlockOf(other)) b->inCloud = false;
}

}  // namespace game
