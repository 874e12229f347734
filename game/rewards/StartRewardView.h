#pragma once
#include "engine/core/Ref.h"
#include "game/ui/UiBasePop.h"

namespace game {

class UpgradeItem;

// The permanent upgrades list of the title screen: one row per upgrade, in configuration order.
// Prefab properties: item (the row template), content (where the rows go), spacing (gap between
// rows in canvas units).
class StartRewardView : public UiBasePop {
    ENGINE_COMPONENT(StartRewardView)
public:
    engine::Ref<UpgradeItem> item;
    engine::Ref<engine::Node> content;
    float spacing = 8;

    void Start() override;
    void Deserialize(engine::PropReader& r) override;
};

}  // namespace game
