#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "game/config/DataBase.h"
#include "game/ui/UiBasePop.h"

namespace game {

// The reward choice shown when a target is reached.
class RewardView : public UiBasePop {
    ENGINE_COMPONENT(RewardView)
public:
    void Init(const std::vector<std::shared_ptr<const Reward2Data>>& list, std::function<void()> func);
};

}  // namespace game
