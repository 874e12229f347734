#pragma once
#include "game/hazards/DangerBase.h"

namespace game {

// Black holes that come with spawned blocks.
class DangerHole : public DangerBase {
public:
    explicit DangerHole(std::shared_ptr<const DangerData> d);
    void Close() override;
    static void CreateHole();
    static float per;
};

}  // namespace game
