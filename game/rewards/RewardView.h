#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/config/DataBase.h"
#include "game/ui/UiBasePop.h"

namespace engine {
class Button;
class Label;
class ToggleGroup;
}  // namespace engine

namespace game {

class RewardItem;

// The reward choice shown when a target is reached (and by the revive dialogs): up to three
// cards, the first preselected, and a confirm button that applies the picked reward.
// Prefab properties: content, prefab (the card template), button, toggleGroup, text, newText,
// targetText, targetText2 (refs), spacing (gap between cards in canvas units).
class RewardView : public UiBasePop {
    ENGINE_COMPONENT(RewardView)
public:
    engine::Ref<engine::Node> content;
    engine::Ref<RewardItem> prefab;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::ToggleGroup> toggleGroup;
    engine::Ref<engine::Label> text;
    engine::Ref<engine::Node> newText;
    engine::Ref<engine::Label> targetText;
    engine::Ref<engine::Label> targetText2;
    float spacing = 14;

    // Shows the choices and keeps func, which runs once a choice is confirmed.
    void Init(const std::vector<std::shared_ptr<const Reward2Data>>& list, std::function<void()> func);
    // Whether the reward was taken its "max" times in this run.
    static bool IsMax(const Reward2Data& data);
    // Counts the reward and applies its effect on the run (nothing once it is at its max).
    static void GetRewards(const Reward2Data& data);
    // The percentage text: 0.85 gives "85", 0.925 gives "92.5".
    static std::string PerText(float per);

    void Update() override;
    void Deserialize(engine::PropReader& r) override;

private:
    void OnConfirm();
    void PlaceCards();
};

}  // namespace game
