#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/common/OrderedMap.h"
#include "game/hazards/DangerBase.h"

namespace game {

// The hazard scheduler: replaces the hazards when the target changes and ticks them.
class DangerController {
public:
    // One per play-field manager: the hazard counters start again with it.
    DangerController();
    const std::vector<std::unique_ptr<DangerBase>>& dangers() const { return _dangers; }
    void Set(const OrderedMap<std::string, std::string>& datum);
    void Loop(float t);

private:
    std::vector<std::unique_ptr<DangerBase>> _dangers;
};

}  // namespace game
