#pragma once

namespace game {

struct Reward2Data;

// Whether the in-run reward has been taken its "max" times in this run. A missing run counter
// (PlayerData.Rewards[Number]) is first stored as 0.
bool IsRewardAtMax(const Reward2Data& data);

}  // namespace game
