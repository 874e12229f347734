#include "game/rewards/RewardView.h"

namespace game {

void RewardView::Init(const std::vector<std::shared_ptr<const Reward2Data>>& list, std::function<void()> func) {
    (void)list;
    callback = std::move(func);
}

}  // namespace game
