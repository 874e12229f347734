#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/config/DataBase.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace game {

class MyButton;

// One row of the upgrade list: picture, name, description, level, price and buy button.
// Prefab properties: des, iconBg, icon, desName, button, text, goldText, countText (refs),
// source (the prefab a copy is made from; "Prefabs/Ui/UpgradeItem" by default).
class UpgradeItem : public engine::Component {
    ENGINE_COMPONENT(UpgradeItem)
public:
    engine::Ref<engine::Label> des;
    engine::Ref<engine::Image> iconBg;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Label> desName;
    engine::Ref<MyButton> button;
    engine::Ref<engine::Label> text;
    engine::Ref<engine::Label> goldText;
    engine::Ref<engine::Label> countText;
    std::string source = "Prefabs/Ui/UpgradeItem";

    void Init(std::shared_ptr<const Reward3Data> d);
    // Level, price and the button's state from the saved game.
    void UpdateUI();
    const Reward3Data* Data() const { return data.get(); }
    void Deserialize(engine::PropReader& r) override;

private:
    void OnButton();
    std::shared_ptr<const Reward3Data> data;
};

}  // namespace game
