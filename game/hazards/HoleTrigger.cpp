#include "game/hazards/HoleTrigger.h"

#include <algorithm>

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

void HoleTrigger::FixedUpdate() { _pulled.clear(); }

void HoleTrigger::OnTriggerStay2D(engine::Collider2D* other) {
    if (_gone || !other || other->isTrigger()) return;
    engine::Rigidbody2D* body = other->attachedRigidbody();
    if (!body || !_pulled.insert(body).second) return;
    engine::Node* b = body->node();
    if (b->isDestroying()) return;
    // The block under the player's finger falls past untouched.
    if (TouchPanel::Instance && TouchPanel::Instance->cube && TouchPanel::Instance->cube->node() == b) return;

    Vec3 v = node()->position() - b->position();
    v.z = 0;
    const float m = v.Length();
    if (m > 0) body->AddForce(v.xy() * (body->mass() * PullFactor(m) * DangerHole::per / m));
    if (m < 10) {
        auto* hd = b->GetComponent<HoleDis>();
        if (!hd) {
            hd = b->AddComponent<HoleDis>();
            hd->dis = m;
            hd->scale = b->localScale();
        }
        float k = hd->dis > 0 ? std::min(m / hd->dis, 1.0f) : 0.0f;
        b->SetLocalScale(hd->scale * k);
    }
    if (m < 1) {
        engine::Destroy(b);
        ++HazardStats::Get().swallowed;
        return;
    }
    GameMgr* mgr = GameMgr::Instance;
    if (mgr && node()->position().y < mgr->GetDeleteY()) {
        _gone = true;
        engine::Destroy(node());
        mgr->holeCount -= 1;
    }
}

}  // namespace game
