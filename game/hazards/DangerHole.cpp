/*
 * Holds the settings for black holes and creates them on request. The constructor and Close only
 * write per and the manager's cubeCountHole; CreateHole is static and needs no hazard object.
 * Since per is shared, an old hazard has to be closed before the next one is constructed.
 */
#include "game/hazards/DangerHole.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/blocks/CubeController.h"
#include "game/hazards/HazardStats.h"
#include "game/hazards/HazardUtils.h"
#include "game/play/GameMgr.h"
#include "game/play/PrefabPath.h"

namespace game {

float DangerHole::per = 1;

DangerHole::DangerHole(std::shared_ptr<const DangerData> d) : DangerBase(std::move(d)) {
    if (GameMgr::Instance) GameMgr::Instance->cubeCountHole = engine::Random::Int(10, 39);
    per = data->num.GetOr("num1", 0);
}

void DangerHole::Close() {
    per = 0;
    if (GameMgr::Instance) GameMgr::Instance->cubeCountHole = -1;
}

void DangerHole::CreateHole() {
    GameMgr* m = GameMgr::Instance;
    // Refuses once holeCount has reached 2. The count goes up only after the prefab was created,
    // so a failed attempt uses up no place.
    if (!m || !m->cubes || m->holeCount > 1) return;
    if (m->holes.size() < 2) {
        engine::Log::Error("The play scene needs two black-hole areas");
        return;
    }
    const engine::PolygonCollider2D* area = AreaOf(m->holes[static_cast<size_t>(engine::Random::Int(0, 1))].get());
    if (!area) return;
    engine::Vec3 p = CubeController::GetStableRandomPos(*area);
    engine::Node* n = engine::Instantiate("Prefabs/BlackHole", m->cubes.get());
    if (!n) return;
    n->SetPosition(p);
    n->AddComponent<PrefabPath>()->Init("Prefabs/BlackHole", 0, "");
    m->holeCount += 1;
    ++HazardStats::Get().holes;
}

}  // namespace game
