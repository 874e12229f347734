#include "game/config/RewardLimit.h"

#include "game/config/DataBase.h"
#include "game/config/DataMgr.h"
#include "game/save/GameData.h"

namespace game {

bool IsRewardAtMax(const Reward2Data& data) {
    if (!DataMgr::GameData) return false;
    int32_t& count = DataMgr::GameData->player.Rewards[data.Number];
    // A reward without "max" is never offered (the data check reports it).
    return data.num.GetOr("max", 0.0f) <= static_cast<float>(count);
}

}  // namespace game
