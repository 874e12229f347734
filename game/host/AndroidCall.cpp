/*
 * Passes advert and share requests to the current host and turns the host's text answers into
 * rewards. An answer enters through OnMessage, and Callback closes the request, shows a tip on
 * failure and hands the reward to the first live view of the matching kind. If that view is gone,
 * nothing is granted.
 */
#include "game/host/AndroidCall.h"

#include "engine/core/Log.h"
#include "game/common/Localization.h"
#include "game/host/Host.h"
#include "game/ui/DeadView.h"
#include "game/ui/LoginView.h"
#include "game/ui/SosView.h"
#include "game/ui/UiMgr.h"

namespace game {

bool AndroidCall::isOpen = false;

namespace {

// The first live T of the open scene.
template <class T>
T* FindView() {
    engine::Engine* e = engine::Engine::Current();
    if (!e || !e->scenes().active()) return nullptr;
    T* found = nullptr;
    e->scenes().active()->root()->Walk([&](engine::Node* n) {
        // The walk has no early exit, so the found check keeps the first match from being
        // overwritten.
        if (!found && !n->isDestroying()) found = n->GetComponent<T>();
    });
    return found;
}

void Tip(const char* source) {
    if (UiMgr::Instance) UiMgr::Instance->Tips.push_back(Loc::Get(source));
}

}  // namespace

// A new receiver (a new run of the app) has nothing outstanding.
void AndroidCall::Awake() { isOpen = false; }

void AndroidCall::OnRewardAd(int slot) {
    engine::Log::Debug("OnRewardAd {}", slot);
    GetHost().OnRewardAd(slot);
}

void AndroidCall::OnShared(const std::string& appId) {
    engine::Log::Debug("OnShared {}", appId);
    GetHost().OnShared(appId);
}

bool AndroidCall::OnMessage(const std::string& method, const std::string& arg) {
    if (method != "Callback") return false;
    Callback(arg);
    return true;
}

void AndroidCall::Callback(const std::string& msg) {
    engine::Log::Debug("AndroidCall.Callback {}", msg);
    // Cleared before the branches, so a failed answer closes the request too.
    isOpen = false;
    if (msg == "-1") {
        Tip("广告获取失败，请检查网络连接");
        return;
    }
    if (msg.find("error") != std::string::npos) Tip("广告获取失败，本次免广告");
    // "2_ok" gives "2"; without an underscore find returns npos and the whole message is the slot.
    // "1_error" shows the tip and still rewards slot 1.
    std::string slot = msg.substr(0, msg.find('_'));
    if (slot == "1") {
        if (auto* v = FindView<LoginView>()) v->AdCallback();
    } else if (slot == "2") {
        if (auto* v = FindView<DeadView>()) v->RebirthCallback();
    } else if (slot == "3") {
        if (auto* v = FindView<SosView>()) v->RebirthCallback();
    }
}

}  // namespace game
