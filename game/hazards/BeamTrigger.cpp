#include "game/hazards/BeamTrigger.h"

#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/blocks/CubeController.h"
#include "game/hazards/HazardStats.h"
#include "game/hazards/HazardUtils.h"
#include "game/play/GameMgr.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

void BeamTrigger::Deserialize(engine::PropReader& r) {
    r.Read("dir", dir);
    r.Read("damage", damage);
}

float BeamTrigger::Factor(float r) {
    if (r < 10) return 8;
    if (r < 20) return 4;
    if (r < 30) return 2;
    return 1;
}

void BeamTrigger::Awake() { line = node()->GetComponent<engine::LineRenderer>(); }

void BeamTrigger::SetPosition(Vec3 d) {
    dir = d;
    if (!line) line = node()->GetComponent<engine::LineRenderer>();
    if (!line) return;
    Vec3 p = node()->position();
    line->SetPosition(0, p);
    // Nothing hit yet: no beam to draw.
    line->SetPosition(1, p);
}

void BeamTrigger::Update() {
    GameMgr* m = GameMgr::Instance;
    if (!m || m->isPause || !m->_main) return;
    Vec3 p = node()->position();
    // The sun rides with the camera, so the start follows the beam.
    if (line) line->SetPosition(0, p);
    Vec2 u = (m->_main->node()->position().xy() - p.xy()).Normalized();
    Vec2 ray = dir.xy() + u;
    // A beam mostly stands still over a resting tower: the memo answers without a search.
    auto hit = engine::Physics2D::Raycast(p.xy(), ray, kLength, engine::kDefaultLayerMask, _ray);
    if (!hit) return;
    if (_hitBlockOf != hit.collider) {
        _hitBlockOf = hit.collider;
        _hitBlock = BlockOf(hit.collider);
    }
    CubeController* block = _hitBlock.get();
    if (!block) return;
    float f = Factor(Vec2::Distance(block->node()->position().xy(), p.xy()));
    if (line) line->SetPosition(1, {hit.point.x, hit.point.y, p.z});
    if (!block->isDamage) {
        block->isDamage = true;
        block->Wake();  // its damage pause runs in its Update
        block->AddHp(f * damage * 0.1f);
        ++HazardStats::Get().beamHits;
    }
}

}  // namespace game
