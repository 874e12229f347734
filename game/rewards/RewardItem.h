#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/config/DataBase.h"

namespace engine {
class Image;
class Label;
class Toggle;
}  // namespace engine

namespace game {

class RewardView;

// One card of the reward choice: icon, rarity frame and the toggle that selects it.
// Prefab properties: toggle, icon, iconBg (refs), desName (optional label for the reward's
// name), source (the prefab a copy is made from; "Prefabs/Ui/RewardItem" by default).
class RewardItem : public engine::Component {
    ENGINE_COMPONENT(RewardItem)
public:
    std::shared_ptr<const Reward2Data> data;
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> iconBg;
    engine::Ref<engine::Label> desName;
    std::string source = "Prefabs/Ui/RewardItem";

    void Init(std::shared_ptr<const Reward2Data> d, RewardView* view);
    void Deserialize(engine::PropReader& r) override;
};

}  // namespace game
