/*
 * Fills the upgrade list when the view starts: each record of DataMgr::Rewards3 gets its own
 * UpgradeItem row, which then handles its display and purchase itself. The records must be loaded
 * before Start runs, because the list is built just once.
 */
#include "game/rewards/StartRewardView.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/ui/RectTransform.h"
#include "game/config/DataMgr.h"
#include "game/rewards/UpgradeItem.h"

namespace game {

void StartRewardView::Deserialize(engine::PropReader& r) {
    r.Read("item", item);
    r.Read("content", content);
    r.Read("spacing", spacing);
}

void StartRewardView::Start() {
    if (!content) return;
    std::string path = item ? item->source : std::string("Prefabs/Ui/UpgradeItem");
    float y = 0;
    for (const auto& rec : DataMgr::Rewards3) {
        engine::Node* row = engine::Instantiate(path, content.get());
        if (!row) continue;
        if (!row->activeSelf()) row->SetActive(true);
        auto* u = row->GetComponent<UpgradeItem>();
        if (!u) {
            engine::Log::Error("{} has no UpgradeItem at its root", path);
            engine::Destroy(row);
            continue;
        }
        // Rows stack down from the top of the list.
        if (auto* rt = row->GetComponent<engine::RectTransform>()) {
            rt->anchoredPosition = {rt->anchoredPosition.x, y};
            // Each row's own height counts: with rows 100 high and spacing 8 they sit at 0, -108
            // and -216.
            y -= rt->sizeDelta.y + spacing;
        }
        u->Init(rec);
    }
}

}  // namespace game
