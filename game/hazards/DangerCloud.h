#pragma once
#include "game/hazards/DangerBase.h"

namespace game {

// Clouds: one drifts across the field every min..max seconds, the first at once.
class DangerCloud : public DangerBase {
public:
    explicit DangerCloud(std::shared_ptr<const DangerData> d);
    void Deal() override;
    static void CreateCloud();
};

}  // namespace game
