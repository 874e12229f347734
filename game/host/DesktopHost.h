#pragma once
#include <string>

#include "game/host/Host.h"

namespace game {

// The host on a desktop: a rewarded advertisement is our own full-screen advert view
// (Prefabs/Ui/AdView); sharing puts an invitation on the clipboard.
class DesktopHost : public Host {
public:
    void OnRewardAd(int slot) override;
    void OnShared(const std::string& appId) override;
    // The invitation text for the current language and the last tower's height.
    static std::string ShareText();
};

}  // namespace game
