/*
 * Switches the manager's freezing field on for as long as the hazard lasts; the hazard itself has
 * no timed action.
 */
#include "game/hazards/DangerFreeze.h"

#include "engine/core/Node.h"
#include "game/hazards/FreezeTrigger.h"
#include "game/play/GameMgr.h"

namespace game {

DangerFreeze::DangerFreeze(std::shared_ptr<const DangerData> d) : DangerBase(std::move(d)) {
    GameMgr* m = GameMgr::Instance;
    FreezeTrigger* f = m ? m->freeze.get() : nullptr;
    if (!f) return;
    // Set before the node is activated, so the field starts with this record's value.
    f->temp = data->num.GetOr("num1", 0);
    f->node()->SetActive(true);
}

void DangerFreeze::Close() {
    GameMgr* m = GameMgr::Instance;
    if (m && m->freeze) m->freeze->node()->SetActive(false);
}

}  // namespace game
