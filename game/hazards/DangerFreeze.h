#pragma once
#include "game/hazards/DangerBase.h"

namespace game {

// Freezing field: switches the field on; blocks in it gather ice.
class DangerFreeze : public DangerBase {
public:
    explicit DangerFreeze(std::shared_ptr<const DangerData> d);
    void Close() override;
};

}  // namespace game
