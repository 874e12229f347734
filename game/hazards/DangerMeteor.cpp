/*
 * Rolls once a second for a new meteor: num1 is the chance that one comes, num2 the chance that it
 * is a big one. With num1 0.2 and num2 0.5 that is one meteor in 5 seconds on average, and a big
 * one in 10. The timer starts at 1, so the first roll is not immediate.
 */
#include "game/hazards/DangerMeteor.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/blocks/CubeController.h"
#include "game/hazards/HazardStats.h"
#include "game/hazards/HazardUtils.h"
#include "game/hazards/StoneTrigger.h"
#include "game/play/GameMgr.h"

namespace game {

DangerMeteor::DangerMeteor(std::shared_ptr<const DangerData> d) : DangerBase(std::move(d)) { timer = 1; }

void DangerMeteor::Deal() {
    if (engine::Random::Value() < data->num.GetOr("num1", 0)) {
        bool big = engine::Random::Value() < data->num.GetOr("num2", 0);
        CreateStone(big);
    }
    // Starts again from a full second without making up the overrun: with steps of 0.3 the timer
    // goes 1, 0.7, 0.4, 0.1, -0.2, so a roll comes every 1.2 seconds.
    timer = 1;
}

void DangerMeteor::CreateStone(bool big) {
    GameMgr* m = GameMgr::Instance;
    if (!m || !m->GetMaxHeightCube()) return;
    if (m->stones.size() < 2) {
        engine::Log::Error("The play scene needs two meteor areas");
        return;
    }
    const engine::PolygonCollider2D* area = AreaOf(m->stones[static_cast<size_t>(engine::Random::Int(0, 1))].get());
    if (!area) return;
    engine::Vec3 p = CubeController::GetStableRandomPos(*area);
    engine::Node* n = engine::Instantiate("Prefabs/Stone", m->nodes.get());
    auto* stone = n ? n->GetComponent<StoneTrigger>() : nullptr;
    if (!stone) return;
    stone->SetPosition(p);
    stone->isBig = big;
    // Doubles the prefab's own scale, whatever it is.
    if (big) n->SetLocalScale(n->localScale() * 2);
    ++HazardStats::Get().meteors;
}

}  // namespace game
