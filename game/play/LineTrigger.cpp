/*
 * Follows a touching collider to its body's node, or to its own node without a body, and calls
 * OnNextTarget on every stay callback while the cube there is dead and not kStable.
 */
#include "game/play/LineTrigger.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blocks/CubeController.h"
#include "game/play/GameMgr.h"

namespace game {

void LineTrigger::Awake() { col2D = node()->GetComponent<engine::Collider2D>(); }

void LineTrigger::OnTriggerStay2D(engine::Collider2D* other) {
    if (!other) return;
    engine::Node* n = other->attachedRigidbody() ? other->attachedRigidbody()->node() : other->node();
    auto* c = n ? n->GetComponent<CubeController>() : nullptr;
    if (c && c->isDead && c->cubeType != kStable && GameMgr::Instance) GameMgr::Instance->OnNextTarget();
}

}  // namespace game
