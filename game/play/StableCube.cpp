/*
 * Moves the platform against dir at horizontalMove units a second, scaled by dir's length, until
 * its x is within 0.1 of oldX or the trigger child sees a block and sets isStatic.
 */
#include "game/play/StableCube.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blocks/CubeController.h"
#include "game/play/GameMgr.h"

namespace game {

void StableCube::Deserialize(engine::PropReader& r) {
    r.Read("horizontalMove", horizontalMove);
    r.Read("dir", dir);
}

void StableCube::Awake() {
    if (engine::Node* c = node()->FindChild("StableCollider")) {
        auto* sc = c->GetComponent<StableCollider>();
        if (!sc) sc = c->AddComponent<StableCollider>();
        sc->stable = this;
    }
}

void StableCube::Update() {
    GameMgr* mgr = GameMgr::Instance;
    if (!mgr || mgr->isPause || isStatic) return;
    engine::Vec3 p = node()->position();
    // A tolerance, as steps rarely hit oldX exactly: speed 3 at 60 frames a second moves 0.05 for
    // a dir of length 1.
    if (std::fabs(p.x - oldX) < 0.1f) return;
    node()->SetPosition(p - dir * (horizontalMove * engine::Time::deltaTime()));
}

void StableCollider::OnTriggerStay2D(engine::Collider2D* other) {
    if (!other || !stable) return;
    engine::Node* n = other->attachedRigidbody() ? other->attachedRigidbody()->node() : other->node();
    // The platform's own node is excluded so that it cannot stop itself.
    if (n && n->GetComponent<CubeController>() && n != stable->node()) stable->isStatic = true;
}

}  // namespace game
