/*
 * Fires its beams once in Init, then turns towards the camera each frame until it sinks below the
 * delete line and is removed.
 */
#include "game/hazards/StarTrigger.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "game/hazards/DangerSun.h"
#include "game/play/GameMgr.h"

namespace game {

void StarTrigger::Init(float p) { ray = MakeBeamFan(node(), -15, 3, p); }

void StarTrigger::Update() {
    GameMgr* m = GameMgr::Instance;
    engine::Node* cam = m ? m->CameraNode() : nullptr;
    if (!m || m->isPause || !cam || _gone) return;
    engine::Vec3 p = node()->position();
    engine::Vec3 to = cam->position() - p;
    // The extra 90 degrees point the star's local -y axis at the camera.
    node()->SetLocalEulerAngles({0, 0, std::atan2(to.y, to.x) * engine::kRad2Deg + 90});
    if (p.y < m->GetDeleteY()) {
        // Keeps a later Update from lowering starCount again.
        _gone = true;
        engine::Destroy(node());
        m->starCount -= 1;
    }
}

}  // namespace game
