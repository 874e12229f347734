#pragma once
#include <memory>
#include <string>

namespace game {

// The phone's host app as the game sees it: rewarded advertisements and sharing. Calls return
// nothing; an advertisement's answer arrives later as a message to the object "AndroidCall"
// (method "Callback", text "-1", "error", "<slot>" or "<slot>_<status>").
class Host {
public:
    virtual ~Host() = default;
    virtual void OnRewardAd(int slot) = 0;
    virtual void OnShared(const std::string& appId) = 0;
};

// The host in use (the desktop host unless a test or the app installed another).
Host& GetHost();
void SetHost(std::unique_ptr<Host> host);

}  // namespace game
