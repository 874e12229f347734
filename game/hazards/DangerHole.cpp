#include "game/hazards/DangerHole.h"

#include "engine/core/PropReader.h"
#include "engine/core/Random.h"
#include "game/hazards/HoleTrigger.h"
#include "game/play/GameMgr.h"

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

void DangerHole::CreateHole() {}

void HoleTrigger::Deserialize(engine::PropReader& r) {
    r.Read("gravity", gravity);
    r.Read("radius", radius);
    r.Read("strength", strength);
}

void HoleTrigger::OnTriggerStay2D(engine::Collider2D*) {}

}  // namespace game
