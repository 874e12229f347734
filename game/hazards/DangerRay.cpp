#include "game/hazards/DangerRay.h"

#include "engine/core/Random.h"
#include "game/play/GameMgr.h"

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

void DangerRay::CreateStar() {}

}  // namespace game
