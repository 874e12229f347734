/*
 * Spawns drifting clouds at random intervals. The base's Loop runs the timer down and calls Deal,
 * which draws the next wait and has CreateCloud place a prefab in one of the scene's two areas,
 * with a CloudView to carry it to the other side.
 */
#include "game/hazards/DangerCloud.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "game/blocks/CubeController.h"
#include "game/hazards/CloudView.h"
#include "game/hazards/HazardStats.h"
#include "game/hazards/HazardUtils.h"
#include "game/hazards/WindTrigger.h"
#include "game/play/GameMgr.h"

namespace game {

using engine::Vec3;

DangerCloud::DangerCloud(std::shared_ptr<const DangerData> d) : DangerBase(std::move(d)) {
    const float num1 = data->num.GetOr("num1", 0);
    if (num1 > 0) {
        // num1 = 2 gives a wait of 2.5 to 5 seconds; a larger num1 means more clouds.
        min = 5 / num1;
        max = 10 / num1;
    } else {
        // No sensible rate: one cloud now, then (practically) never again.
        engine::Log::Error("Cloud hazard {} needs a positive num1", data->Number);
        min = max = 1e9f;
    }
}

void DangerCloud::Deal() {
    // The timer is set before the attempt, so a cloud that can't be made is not retried on the
    // next tick.
    timer = engine::Random::Float(min, max);
    CreateCloud();
}

void DangerCloud::CreateCloud() {
    GameMgr* m = GameMgr::Instance;
    if (!m || m->clouds.size() < 2) {
        if (m) engine::Log::Error("The play scene needs two cloud areas");
        return;
    }
    int a = engine::Random::Int(0, 1);
    // With the wind on, clouds come from upwind.
    if (m->wind && m->wind->node()->activeInHierarchy()) a = m->wind->dir.x < 0 ? 1 : 0;
    const engine::PolygonCollider2D* area = AreaOf(m->clouds[static_cast<size_t>(a)].get());
    if (!area) return;
    Vec3 p = CubeController::GetStableRandomPos(*area);
    engine::Node* cloud =
        engine::Instantiate("Prefabs/Cloud " + std::to_string(engine::Random::Int(1, 3)), m->nodes.get());
    if (!cloud) return;
    cloud->SetPosition(p);
    float c = m->CameraNode() ? m->CameraNode()->position().x : 0;
    // The target mirrors the start across the camera: from x = -12 with the camera at 3 it is -12
    // + 2 * 15 = 18.
    cloud->AddComponent<CloudView>()->targetPos = {p.x + 2 * (c - p.x), p.y, p.z};
    ++HazardStats::Get().clouds;
}

}  // namespace game
