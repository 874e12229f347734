#pragma once
#include <string>

#include "game/common/ComponentSingleton.h"

namespace game {

// Receives the host's answers (message "Callback" to the object "AndroidCall") and makes the
// calls into the host.
class AndroidCall : public ComponentSingleton<AndroidCall> {
    ENGINE_COMPONENT(AndroidCall)
public:
    // An advertisement request is outstanding.
    static bool isOpen;
    // A host answer: "-1" failed; containing "error": failed but granted; the slot before "_"
    // picks the view that gets the reward (1 title, 2 game over, 3 SOS).
    void Callback(const std::string& msg);
    // "OnRewardAd" with slot 1 (title), 2 (game over) or 3 (SOS).
    static void OnRewardAd(int slot);
    // "OnShared" with an application id.
    static void OnShared(const std::string& appId);
    void Awake() override;
    bool OnMessage(const std::string& method, const std::string& arg) override;
};

}  // namespace game
