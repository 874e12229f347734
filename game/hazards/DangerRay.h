#pragma once
#include "game/hazards/DangerBase.h"

namespace game {

// Stars that settle beside the tower and fire beams; they come with spawned blocks.
class DangerRay : public DangerBase {
public:
    explicit DangerRay(std::shared_ptr<const DangerData> d);
    void Close() override;
    static void CreateStar();
    static float per;
};

}  // namespace game
