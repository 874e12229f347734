#pragma once
#include "engine/core/Ref.h"
#include "game/ui/UiBasePop.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace game {

// Describes the current target: name, picture and description.
// Prefab properties: nameDes, icon, des (refs).
class TargetView : public UiBasePop {
    ENGINE_COMPONENT(TargetView)
public:
    engine::Ref<engine::Label> nameDes;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Label> des;

    void OnInit() override;
    void Deserialize(engine::PropReader& r) override;
};

}  // namespace game
