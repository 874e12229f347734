#pragma once
#include "game/hazards/DangerBase.h"

namespace game {

// Meteors: every second a chance of a meteor flying at the top of the tower.
class DangerMeteor : public DangerBase {
public:
    explicit DangerMeteor(std::shared_ptr<const DangerData> d);
    void Deal() override;
    static void CreateStone(bool big);
};

}  // namespace game
