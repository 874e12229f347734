/*
 * Sets the manager's NoRuleRate from the record's num1 on construction and puts it back to 0 on
 * Close.
 */
#include "game/hazards/DangerCube.h"

#include "game/play/GameMgr.h"

namespace game {

DangerCube::DangerCube(std::shared_ptr<const DangerData> d) : DangerBase(std::move(d)) {
    if (GameMgr::Instance) GameMgr::Instance->NoRuleRate = data->num.GetOr("num1", 0);
}

void DangerCube::Close() {
    if (GameMgr::Instance) GameMgr::Instance->NoRuleRate = 0;
}

}  // namespace game
