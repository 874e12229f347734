/*
 * Shows one permanent upgrade and sells its next level. Init binds the record and the button,
 * UpdateUI derives level, price and button state from the saved game, and OnButton checks the same
 * conditions again, charges the gold, raises the level and refreshes the row.
 */
#include "game/rewards/UpgradeItem.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/save/GameData.h"
#include "game/ui/GoldView.h"
#include "game/ui/MyButton.h"
#include "game/ui/UiMgr.h"

namespace game {

namespace {
void Tip(const char* source) {
    if (UiMgr::Instance) UiMgr::Instance->Tips.push_back(Loc::Get(source));
}
}  // namespace

void UpgradeItem::Deserialize(engine::PropReader& r) {
    r.Read("des", des);
    r.Read("iconBg", iconBg);
    r.Read("icon", icon);
    r.Read("desName", desName);
    r.Read("button", button);
    r.Read("text", text);
    r.Read("goldText", goldText);
    r.Read("countText", countText);
    r.Read("source", source);
}

void UpgradeItem::Init(std::shared_ptr<const Reward3Data> d) {
    data = std::move(d);
    if (!data) return;
    if (des) des->text = Loc::Get(data->Des);
    if (icon) icon->SetSprite("Images/ui/强化图标/" + data->Image);
    if (iconBg) iconBg->SetSprite("Images/ui/强化图标/" + std::to_string(data->Rare));
    if (desName) desName->text = Loc::Get(data->Des_name);
    if (text) text->text = Loc::Get("升级");
    if (button) {
        engine::Ref<UpgradeItem> self(this);
        button->onClick.AddListener([self] {
            if (UpgradeItem* u = self.get()) u->OnButton();
        });
    }
    UpdateUI();
}

void UpgradeItem::UpdateUI() {
    if (!data) return;
    const auto& gd = *DataMgr::GameData;
    int level = gd.Rewards.GetOr(data->Number, 0);
    float max = data->num.GetOr("max", 0.0f);
    // Prices are keyed by the level being bought, so at level 2 the price under 3 is shown.
    const int32_t* price = data->cost.Get(level + 1);
    if (price && goldText) goldText->text = std::to_string(*price);
    if (countText) countText->text = fmt::format("{}/{}", level, max);
    // The maximum is tested before the price, since a finished upgrade needs no further price
    // entry and must not log one as absent.
    if (max <= static_cast<float>(level)) {
        if (goldText)
            if (engine::Node* display = goldText->node()->parent()) display->SetActive(false);
        if (button) button->SetEnable(false, [] { Tip("已达到升级上限"); });
        return;
    }
    if (!price) engine::Log::Error("upgrade {}: no price for level {}", data->Number, level + 1);
    if ((!price || gd.gold < *price) && button) button->SetEnable(false, [] { Tip("金币不足"); });
}

void UpgradeItem::OnButton() {
    if (!data) return;
    auto& gd = *DataMgr::GameData;
    int level = gd.Rewards.GetOr(data->Number, 0);
    float max = data->num.GetOr("max", 0.0f);
    // Checked again because a row refreshes only itself: a purchase in another row may have used
    // up the gold since this button was last updated.
    if (max <= static_cast<float>(level)) {
        Tip("已达到升级上限");
        return;
    }
    const int32_t* price = data->cost.Get(level + 1);
    if (!price || gd.gold < *price) {
        Tip("金币不足");
        return;
    }
    if (GoldView* g = GoldView::Find())
        g->AddGold(-*price);
    else
        gd.gold -= *price;
    gd.Rewards.Set(data->Number, level + 1);
    // Must come last, as it reads the new level and the remaining gold back from the saved game.
    UpdateUI();
}

}  // namespace game
