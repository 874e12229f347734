/*
 * Holds the settings for stars and creates them on request, up to a starCount of 2. The
 * constructor stores num1 in the static per and draws a new cubeCountStar; Close resets both.
 * CreateStar needs no hazard object and passes on the value per has at that moment.
 */
#include "game/hazards/DangerRay.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/blocks/CubeController.h"
#include "game/hazards/HazardStats.h"
#include "game/hazards/HazardUtils.h"
#include "game/hazards/StarTrigger.h"
#include "game/play/GameMgr.h"
#include "game/play/PrefabPath.h"

namespace game {

float DangerRay::per = 1;

DangerRay::DangerRay(std::shared_ptr<const DangerData> d) : DangerBase(std::move(d)) {
    if (GameMgr::Instance) GameMgr::Instance->cubeCountStar = engine::Random::Int(10, 39);
    per = data->num.GetOr("num1", 0);
}

void DangerRay::Close() {
    per = 0;
    if (GameMgr::Instance) GameMgr::Instance->cubeCountStar = -1;
}

void DangerRay::CreateStar() {
    GameMgr* m = GameMgr::Instance;
    if (!m || !m->cubes || m->starCount > 1) return;
    if (m->rays.size() < 2) {
        engine::Log::Error("The play scene needs two star areas");
        return;
    }
    const engine::PolygonCollider2D* area = AreaOf(m->rays[static_cast<size_t>(engine::Random::Int(0, 1))].get());
    if (!area) return;
    engine::Vec3 p = CubeController::GetStableRandomPos(*area);
    engine::Node* n = engine::Instantiate("Prefabs/Star", m->cubes.get());
    if (!n) return;
    n->AddComponent<PrefabPath>()->Init("Prefabs/Star", 0, "");
    // Done before Init, because a fan from MakeBeamFan takes its directions from where the owner
    // stands when it is made.
    n->SetPosition(p);
    if (auto* star = n->GetComponent<StarTrigger>()) star->Init(per);
    // Reached only when the prefab was created, so a failed attempt leaves room for another star.
    m->starCount += 1;
    ++HazardStats::Get().stars;
}

}  // namespace game
