/*
 * Looks up the player's current target once, when the popup is created, and fills in whichever of
 * its labels and picture the prefab has linked.
 */
#include "game/ui/TargetView.h"

#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/save/GameData.h"

namespace game {

void TargetView::Deserialize(engine::PropReader& r) {
    r.Read("nameDes", nameDes);
    r.Read("icon", icon);
    r.Read("des", des);
}

void TargetView::OnInit() {
    int i = DataMgr::GameData->player.targetIndex;
    // Refuses a negative index, one past the end (5 of 5 targets) and an empty entry. The popup
    // still opens, with the contents its prefab gave it.
    if (i < 0 || static_cast<size_t>(i) >= DataMgr::Targets.size() || !DataMgr::Targets[i]) {
        engine::Log::Error("TargetView: target index {} is outside the {} targets", i, DataMgr::Targets.size());
        return;
    }
    const TargetData& t = *DataMgr::Targets[i];
    if (nameDes) nameDes->text = Loc::Get(t.Des_name);
    if (des) des->text = Loc::Get(t.Des);
    // Pic is a number: 7 selects the sprite Images/ui/图标/7.
    if (icon) icon->SetSprite("Images/ui/图标/" + std::to_string(t.Pic));
}

}  // namespace game
