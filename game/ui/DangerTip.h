#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace game {

// One slot of the hazard-tip row: a rarity picture and the hazard's name.
class DangerTip : public engine::Component {
    ENGINE_COMPONENT(DangerTip)
public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Label> text;
    bool isShow = false;
    std::string key;
    DangerTip* Show(const std::string& str, const std::string& sprite);
    void ReShow();
    void Hide();
    void Deserialize(engine::PropReader& r) override;
};

}  // namespace game
