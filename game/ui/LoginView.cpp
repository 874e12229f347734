/*
 * Runs the login screen: loads the data on waking, builds the backdrop from the saved scene or
 * from the current target's prefab, and maps button messages to handlers that open dialogs or load
 * the Main scene. The state of the advert button lives in DataMgr::GameData (loginDate, adCount,
 * curTime) rather than in the view, and InitDate works it out again from the clock about once a
 * second. AdCallback pays the advert reward, stamps curTime and saves. Awake has to load the data
 * before Start and InitDate dereference it.
 */
#include "game/ui/LoginView.h"

#include <fmt/format.h>

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/core/Scene.h"
#include "engine/ui/Label.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/config/JsonDataMgr.h"
#include "game/host/AndroidCall.h"
#include "game/host/MusicMgr.h"
#include "game/play/GameMgr.h"
#include "game/rewards/StartRewardView.h"
#include "game/save/GameData.h"
#include "game/ui/GoldView.h"
#include "game/ui/MessageBox.h"
#include "game/ui/MyButton.h"
#include "game/ui/SettingsView.h"
#include "game/ui/ShareView.h"
#include "game/ui/SortView.h"
#include "game/ui/UiMgr.h"

namespace game {

namespace {
// Queues a message on the UiMgr; with no UiMgr alive the text is dropped.
void Tip(const std::string& text) {
    if (UiMgr::Instance) UiMgr::Instance->Tips.push_back(text);
}
}  // namespace

// Only minutes and seconds are padded: 5 March 2024, 7:04:09 gives "2024/3/5 7:04:09".
// ParseDateText reads this same form back.
std::string LoginView::DateText(const engine::LocalDateTime& t) {
    return fmt::format("{}/{}/{} {}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::optional<engine::LocalDateTime> LoginView::ParseDateText(const std::string& s) {
    engine::LocalDateTime t;
    // %n stores how many characters were consumed and does not count towards sscanf's result,
    // hence the test against 6.
    int end = -1;
    if (std::sscanf(s.c_str(), "%4d/%2d/%2d %2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                    &end) != 6)
        return std::nullopt;
    // Refuses trailing text: "2024/3/5 7:04:09x" fills all six numbers, but end is 16 and the size
    // is 17.
    if (end != static_cast<int>(s.size())) return std::nullopt;
    if (t.year < 1970 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
        t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return std::nullopt;
    return t;
}

void LoginView::Deserialize(engine::PropReader& r) {
    r.Read("goldView", goldView);
    r.Read("mainCamera", mainCamera);
    r.Read("cubes", cubes);
    r.Read("text", text);
}

void LoginView::Awake() {
    engine::Platform::SetTargetFrameRate(60);
    JsonDataMgr::LoadResources();
    DataMgr::Load();
    // The file may hold another language than the one the texts were read in.
    if (Loc::Language() != (DataMgr::IsChinese() ? "zh-CN" : "en-US")) Loc::Reinit();
    GameMgr::Instance = nullptr;
    AndroidCall::GetMe();
    MusicMgr::GetMe();
    SettingsView::Adapter();
}

void LoginView::Start() {
    auto& gd = *DataMgr::GameData;
    if (gd.scene) {
        gd.scene->GetMain(mainCamera.get());
        gd.scene->GetCubes(cubes.get());
    } else {
        int i = gd.player.targetIndexPre;
        // The index comes from saved data, so it is checked against the Targets list before use.
        if (i >= 0 && i < static_cast<int>(DataMgr::Targets.size()) && mainCamera)
            engine::Instantiate("Prefabs/Scene/" + DataMgr::Targets[i]->scene, mainCamera.get());
        else
            engine::Log::Error("LoginView: no target at targetIndexPre {}", i);
        if (cubes) engine::Instantiate("Prefabs/Ui/base", cubes.get());
    }
    // Called here too, so the button and label are set before the first full second has passed in
    // Update.
    InitDate();
}

void LoginView::Update() {
    _timer += engine::Time::deltaTime();
    if (_timer >= 1.0f) {
        _timer = 0;
        InitDate();
    }
}

MyButton* LoginView::AdButton() const {
    engine::Node* ad = node()->FindChild("Ad");
    return ad ? ad->GetComponent<MyButton>() : nullptr;
}

void LoginView::InitDate() {
    auto& gd = *DataMgr::GameData;
    const engine::LocalDateTime now = engine::Platform::GetClock().Now();
    // The day is kept as its midnight text, such as "2024/3/5 0:00:00", so a plain string
    // comparison with loginDate tells whether the day has changed.
    const std::string today = DateText({now.year, now.month, now.day, 0, 0, 0});
    MyButton* ad = AdButton();
    // The click handler is kept by the button and may run later, so it holds a Ref and checks it
    // rather than capturing this.
    engine::Ref<LoginView> self(this);
    auto enable = [&] {
        if (ad)
            ad->SetEnable(true, [self] {
                if (LoginView* v = self.get()) v->OnAd();
            });
    };
    auto disable = [&](const char* why) {
        // Copied into a string the handler owns; the key is translated at the click, not now.
        std::string tip = why;
        if (ad) ad->SetEnable(false, [tip] { Tip(Loc::Get(tip)); });
    };
    std::string shown;
    if (gd.loginDate == today) {
        if (gd.adCount >= kAdsPerDay) {
            shown = Loc::Get("每天次数用完");
            disable("广告次数已达上线");
        } else {
            // An unreadable time counts as long ago.
            auto last = ParseDateText(gd.curTime);
            // Seconds left since the last advert, zero or less once the cooldown is over.
            long long remaining =
                last ? engine::ToEpochSeconds(*last) + kCooldownSeconds - engine::ToEpochSeconds(now) : 0;
            if (remaining > 0) {
                // 125 seconds left is shown as "02:05".
                shown = fmt::format("{:02}:{:02}", remaining / 60, remaining % 60);
                disable("广告冷却中");
            } else {
                shown = std::to_string(kAdsPerDay - gd.adCount) + "/" + std::to_string(kAdsPerDay);
                enable();
            }
        }
    } else {
        gd.loginDate = today;
        gd.adCount = 0;
        gd.allAdCount = 0;
        enable();
    }
    if (text) text->text = shown;
}

void LoginView::OnStart() {
    if (_starting) return;  // one run at a time, however often the button is hit
    _starting = true;
    // The run's data is set up before the Main scene can load. With a curtain, the load waits for
    // its callback, so the switch happens while the screen is covered.
    DataMgr::GameData->Init();
    auto load = [] {
        if (auto* e = engine::Engine::Current()) e->scenes().LoadScene("Main");
    };
    if (auto* curtain = UiMgr::BuildView<LoadingView>())
        curtain->Callback = load;
    else
        load();
}

void LoginView::OnSetting() {
    engine::Log::Debug("settings");
    UiMgr::BuildView<SettingsView>();
}

void LoginView::OnUpgrade() { UiMgr::BuildView<StartRewardView>(); }

void LoginView::OnCharge() {
    engine::Log::Debug("charge");
    Tip(Loc::Get("充值"));
}

void LoginView::OnAd() {
    engine::Log::Debug("ad");
    // While an advert is open, another click only queues a tip; the flag is set on confirming,
    // just before the request, so a second one cannot be started meanwhile.
    if (AndroidCall::isOpen) {
        Tip(Loc::Get("加载广告"));
        return;
    }
    if (auto* box = UiMgr::BuildView<MessageBox>())
        box->Init(
            "是否观看广告获得500金币？",
            [] {
                AndroidCall::isOpen = true;
                AndroidCall::OnRewardAd(1);
            },
            nullptr);
}

void LoginView::AdCallback() {
    auto& gd = *DataMgr::GameData;
    Tip(Loc::Get("金币") + "+" + std::to_string(kAdGold));
    // GoldView changes the gold when there is one; otherwise it is added directly, so the reward
    // is paid exactly once either way.
    if (goldView)
        goldView->AddGold(kAdGold);
    else
        gd.gold += kAdGold;
    gd.adCount += 1;
    gd.allAdCount += 1;
    gd.curTime = DateText(engine::Platform::GetClock().Now());
    // Runs after the count and curTime change, so the button shows the new state at once, and
    // before Save, so a day reset made in InitDate is stored as well.
    InitDate();
    DataMgr::Save();
}

void LoginView::OnSort() {
    engine::Log::Debug("sort");
    UiMgr::BuildView<SortView>();
}

void LoginView::OnShare() {
    engine::Log::Debug("share");
    UiMgr::BuildView<ShareView>();
}

// Handlers are found by these exact strings, so a renamed message needs its string changed here
// too. False tells the caller that the method is unknown.
bool LoginView::OnMessage(const std::string& method, const std::string&) {
    if (method == "OnStart")
        OnStart();
    else if (method == "OnSetting")
        OnSetting();
    else if (method == "OnUpgrade")
        OnUpgrade();
    else if (method == "OnCharge")
        OnCharge();
    else if (method == "OnAd")
        OnAd();
    else if (method == "OnSort")
        OnSort();
    else if (method == "OnShare")
        OnShare();
    else
        return false;
    return true;
}

}  // namespace game
