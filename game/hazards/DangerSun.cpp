/*
 * Builds a fan of beams under the sun's node and destroys that node's children again on Close. The
 * beams act by themselves through BeamTrigger, so this hazard needs no Deal.
 */
#include "game/hazards/DangerSun.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "game/hazards/BeamTrigger.h"
#include "game/hazards/HazardUtils.h"
#include "game/play/GameMgr.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

engine::Node* MakeBeamFan(engine::Node* owner, float first, float step, float damage) {
    GameMgr* m = GameMgr::Instance;
    if (!m || !owner) return nullptr;
    const Vec2 at = owner->position().xy();
    for (int i = 0; i <= 20; ++i) {
        // The sun passes first -15 and step 1.5, so the turns run from -15 degrees over 0 at i =
        // 10 to +15 at i = 20.
        Vec2 v = at.Rotated(first + step * static_cast<float>(i));
        engine::Node* n = m->beamPrefab ? InstantiateTemplate(m->beamPrefab->node(), owner) : nullptr;
        auto* beam = n ? n->GetComponent<BeamTrigger>() : nullptr;
        if (!beam) continue;
        float len = v.Length();
        // v points from the origin to the owner, so it is negated and cut to length 1: an unturned
        // (0, 10) gives (0, -1). An owner at the origin gets a zero direction instead of a
        // division by 0.
        beam->SetPosition(len > 0 ? Vec3(v * (-1.0f / len), 0) : Vec3{});
        beam->damage = damage;
    }
    return InstantiateTemplate(m->raysPrefab.get(), owner);
}

DangerSun::DangerSun(std::shared_ptr<const DangerData> d) : DangerBase(std::move(d)) {
    GameMgr* m = GameMgr::Instance;
    if (!m || !m->sun) return;
    MakeBeamFan(m->sun.get(), -15, 1.5f, data->num.GetOr("num1", 0));
}

void DangerSun::Close() {
    GameMgr* m = GameMgr::Instance;
    if (!m || !m->sun) return;
    engine::Node* sun = m->sun.get();
    // Takes every child, so nothing lasting may be kept under the sun's node.
    for (size_t i = 0; i < sun->childCount(); ++i) engine::Destroy(sun->GetChild(i));
}

}  // namespace game
