// Numbers shown to the player come from their decimal value, never from float noise.
#include <gtest/gtest.h>

#include <string>

#include "game/common/Utils.h"
#include "game/play/GameMgr.h"
#include "game/rewards/RewardView.h"

namespace {

TEST(ShownNumbers, SizeAndShareTextsShowTheDecimalValue) {
    const float grown = 1.0f * 1.28f;  // one growth reward
    struct Case {
        std::string shown, want;
    } cases[] = {
        // The size label: cut (not rounded) to two decimals.
        {game::FormatSize(grown), "1.28"},                // 1.2799999...
        {game::FormatSize(2.0f * 1.28f * 1.25f), "3.2"},  // 3.2000000476...
        {game::FormatSize(1.999f), "1.99"},
        {game::FormatSize(2.0f), "2"},
        {game::FormatSize(0.005f), "0"},  // 0.0049999...: a half hundredth is still cut
        {game::FormatSize(12345.678f), "12345.67"},
        // The reward line's share of players beaten.
        {game::RewardView::PerText(0.54f), "54"},  // 54.000002...
        {game::RewardView::PerText(0.805f), "80.5"},
        {game::RewardView::PerText(0.973f), "97.3"},
        {game::RewardView::PerText(0.999f), "99.9"},
        {game::RewardView::PerText(1.0f), "100"},
        {game::RewardView::PerText(0.05f), "5"},
        // Edges of the helper itself.
        {game::Utils::ShownNumber(-1.28f, 2), "-1.28"},
        {game::Utils::ShownNumber(-0.004, 2), "0"},  // no "-0"
        {game::Utils::ShownNumber(2.5f, 0), "2"},
        {game::Utils::ShownNumber(0.1 + 0.2, 6), "0.3"},
        {game::Utils::ShownNumber(game::Utils::DecimalValue(0.1f), 6), "0.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, c.want);
}

}  // namespace
