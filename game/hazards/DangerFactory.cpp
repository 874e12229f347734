/*
 * Turns a hazard record into the hazard object that its Type text asks for and hands the record
 * over to it. DangerController leaves out a null result, so an unknown Type adds neither a hazard
 * nor a tip.
 */
#include "game/hazards/DangerBase.h"
#include "game/hazards/DangerCloud.h"
#include "game/hazards/DangerCube.h"
#include "game/hazards/DangerFreeze.h"
#include "game/hazards/DangerHole.h"
#include "game/hazards/DangerMeteor.h"
#include "game/hazards/DangerRay.h"
#include "game/hazards/DangerSun.h"
#include "game/hazards/DangerWind.h"

namespace game {

std::unique_ptr<DangerBase> MakeDanger(std::shared_ptr<const DangerData> d) {
    if (!d) return nullptr;
    const std::string& t = d->Type;
    // t refers into the record that d holds, so each branch that moves d away also returns at
    // once.
    if (t == "wind") return std::make_unique<DangerWind>(std::move(d));
    if (t == "cloud") return std::make_unique<DangerCloud>(std::move(d));
    if (t == "freeze") return std::make_unique<DangerFreeze>(std::move(d));
    if (t == "rays") return std::make_unique<DangerSun>(std::move(d));
    if (t == "meteor") return std::make_unique<DangerMeteor>(std::move(d));
    if (t == "rays2") return std::make_unique<DangerRay>(std::move(d));
    if (t == "black_hole") return std::make_unique<DangerHole>(std::move(d));
    if (t == "lose") return std::make_unique<DangerCube>(std::move(d));
    return nullptr;
}

}  // namespace game
