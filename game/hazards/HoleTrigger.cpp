/*
 * Pulls bodies towards the hole with a force that grows in steps as they near it, scales them down
 * inside 10 units and destroys them inside 1. FixedUpdate records the hole's position and the
 * delete line before the world steps; OnTriggerBodies2D then uses those values for every body of
 * that step. The hole destroys itself once it is below the delete line.
 */
#include "game/hazards/HoleTrigger.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blocks/CubeController.h"
#include "game/blocks/TouchPanel.h"
#include "game/hazards/DangerHole.h"
#include "game/hazards/HazardStats.h"
#include "game/play/GameMgr.h"

namespace game {

using engine::Vec3;

void HoleTrigger::Deserialize(engine::PropReader& r) {
    r.Read("gravity", gravity);
    r.Read("radius", radius);
    r.Read("strength", strength);
}

float HoleTrigger::PullFactor(float m) {
    if (m < 10) return 8;
    if (m < 20) return 4;
    if (m < 30) return 2;
    return 1;
}

// Gives _at a real position even before the first FixedUpdate.
void HoleTrigger::Awake() { _at = node()->position(); }

void HoleTrigger::FixedUpdate() {
    _at = node()->position();
    // The camera only moves between physics steps.
    _deleteY = GameMgr::Instance ? GameMgr::Instance->GetDeleteY() : -std::numeric_limits<float>::infinity();
}

void HoleTrigger::OnTriggerBodies2D(engine::Collider2D*, const std::vector<engine::Rigidbody2D*>& bodies) {
    for (engine::Rigidbody2D* body : bodies) {
        if (_gone) return;
        engine::Node* b = body->node();
        if (b->isDestroying()) continue;
        // The block under the player's finger falls past untouched.
        if (TouchPanel::Instance && TouchPanel::Instance->cube && TouchPanel::Instance->cube->node() == b) continue;
        Pull(body);
    }
}

// The force is mass times factor times strength along the unit vector v / m, so light and heavy
// bodies accelerate alike. With mass 2, distance 15 and strength 1 it is 2 * 4 * 1 = 8.
void HoleTrigger::Pull(engine::Rigidbody2D* body) {
    engine::Node* b = body->node();
    const engine::Vec2 v = _at.xy() - body->position();
    const float m = v.Length();
    // A zero pull (the hazard has ended) must not keep waking the bodies.
    if (m > 0 && DangerHole::per != 0) body->AddForce(v * (body->mass() * PullFactor(m) * DangerHole::per / m));
    if (m < 10) {
        auto* hd = b->GetComponent<HoleDis>();
        if (!hd) {
            hd = b->AddComponent<HoleDis>();
            hd->dis = m;
            hd->scale = b->localScale();
        }
        // Scaling starts from the stored size, so it does not compound from step to step. A body
        // first seen at 8 and now at 4 has half its size; the cap at 1 keeps it from outgrowing
        // its original size when it moves away.
        float k = hd->dis > 0 ? std::min(m / hd->dis, 1.0f) : 0.0f;
        Vec3 s = hd->scale * k;
        if (s != b->localScale()) b->SetLocalScale(s);
    }
    if (m < 1) {
        engine::Destroy(b);
        ++HazardStats::Get().swallowed;
        return;
    }
    GameMgr* mgr = GameMgr::Instance;
    if (mgr && _at.y < _deleteY) {
        // Ends the loop over the bodies too, so holeCount drops only once for this hole.
        _gone = true;
        engine::Destroy(node());
        mgr->holeCount -= 1;
    }
}

}  // namespace game
