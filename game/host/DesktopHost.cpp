/*
 * Serves advert and share requests on a desktop. An advert request instantiates a view that sends
 * its own answer later, while a failure to show one is answered "-1" at once, so the caller gets a
 * reply either way. Sharing builds a localized sentence and puts it on the clipboard.
 */
#include "game/host/DesktopHost.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/host/AdView.h"
#include "game/save/GameData.h"

namespace game {

void DesktopHost::OnRewardAd(int slot) {
    engine::Log::Debug("host: rewarded ad for slot {}", slot);
    engine::Node* view = engine::Engine::Current() ? engine::Instantiate("Prefabs/Ui/AdView") : nullptr;
    AdView* ad = view ? view->GetComponent<AdView>() : nullptr;
    if (!ad) {
        // No advert to show is a failed advert, as on a phone without network.
        engine::Log::Error("host: the advert view could not be shown");
        // The prefab may load yet lack an AdView; that view could never answer or close itself, so
        // it is removed.
        if (view) engine::Destroy(view);
        engine::SendMessage("AndroidCall", "Callback", "-1");
        return;
    }
    view->name = "AdView";
    // AdView reads the slot when the countdown ends, so setting it after Instantiate is early
    // enough.
    ad->slot = slot;
}

// A curHeight of 1250 reads as 12.5; with no game data the text is just the title.
std::string DesktopHost::ShareText() {
    if (!DataMgr::GameData) return "Stratostack";
    const PlayerData& p = DataMgr::GameData->player;
    // curHeight is kept in hundredths of the unit.
    std::string height = fmt::format("{}", static_cast<double>(p.curHeight) / 100.0);
    std::string unit = Loc::Get(p.curHeightUnit.empty() ? "米" : p.curHeightUnit);
    if (DataMgr::IsChinese()) return fmt::format("我在《叠叠高塔》里叠到了{}{}，快来挑战我吧！", height, unit);
    return fmt::format("My tower in Stratostack reached {} {}. Can you stack higher?", height, unit);
}

void DesktopHost::OnShared(const std::string& appId) {
    std::string text = ShareText();
    engine::Log::Debug("share {}", appId);
    engine::Log::Debug("share text: {}", text);
    engine::Input::SetClipboardText(text);
}

}  // namespace game
