#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/Platform.h"

namespace engine {
class Label;
}

namespace game {

class GoldView;
class MyButton;

// The title screen: the last tower behind the menu, gold, the daily advert allowance and the
// menu buttons.
class LoginView : public engine::Component {
    ENGINE_COMPONENT(LoginView)
public:
    static constexpr int kAdsPerDay = 5;
    static constexpr int kCooldownSeconds = 5 * 60;
    static constexpr int kAdGold = 500;

    engine::Ref<GoldView> goldView;
    engine::Ref<engine::Node> mainCamera;
    engine::Ref<engine::Node> cubes;
    float _timer = 0;
    engine::Ref<engine::Label> text;

    // Refreshes the allowance text and the "Ad" button.
    void InitDate();
    void OnStart();
    void OnSetting();
    void OnUpgrade();
    void OnCharge();
    void OnAd();
    void OnSort();
    void OnShare();
    // The title advert was watched: 500 gold, counters, cooldown, save.
    void AdCallback();

    // The one text form of saved dates and times ("2023/3/14 0:00:00": no leading zeros on
    // month, day and hour), written and read by the same code.
    static std::string DateText(const engine::LocalDateTime& t);
    static std::optional<engine::LocalDateTime> ParseDateText(const std::string& s);
    // The "Ad" child's button.
    MyButton* AdButton() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    bool OnMessage(const std::string& method, const std::string& arg) override;
    void Deserialize(engine::PropReader& r) override;

private:
    bool _starting = false;
};

}  // namespace game
