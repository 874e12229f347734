#include "game/hazards/DangerBase.h"

namespace game {

std::unique_ptr<DangerBase> MakeDanger(std::shared_ptr<const DangerData> d) {
    (void)d;
    // Hazard kinds are added here as they are built.
    return nullptr;
}

}  // namespace game
