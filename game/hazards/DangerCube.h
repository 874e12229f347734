#pragma once
#include "game/hazards/DangerBase.h"

namespace game {

// Irregular blocks: mixed into the spawns at the record's rate.
class DangerCube : public DangerBase {
public:
    explicit DangerCube(std::shared_ptr<const DangerData> d);
    void Close() override;
};

}  // namespace game
