/*
 * Fills a card from its reward data: picture and rarity sprites, a localised name, and a toggle
 * listener that shows the description on the view.
 */
#include "game/rewards/RewardItem.h"

#include "engine/core/PropReader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "game/common/Localization.h"
#include "game/rewards/RewardView.h"

namespace game {

void RewardItem::Deserialize(engine::PropReader& r) {
    r.Read("toggle", toggle);
    r.Read("icon", icon);
    r.Read("iconBg", iconBg);
    r.Read("desName", desName);
    r.Read("source", source);
}

void RewardItem::Init(std::shared_ptr<const Reward2Data> d, RewardView* view) {
    data = std::move(d);
    if (!data) return;
    if (icon) icon->SetSprite("Images/ui/强化图标/" + data->Image);
    if (iconBg) iconBg->SetSprite("Images/ui/强化图标/" + std::to_string(data->Rare));
    if (desName) desName->text = Loc::Get(data->Des_name);
    if (!toggle) return;
    // The listener tests this Ref on each call and carries its own copy of the description key,
    // which is looked up only when the toggle turns on.
    engine::Ref<RewardView> owner(view);
    std::string des = data->Des;
    toggle->onValueChanged.AddListener([owner, des](bool on) {
        RewardView* v = owner.get();
        if (on && v && v->text) v->text->text = Loc::Get(des);
    });
}

}  // namespace game
