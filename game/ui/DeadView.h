#pragma once
#include <fmt/format.h>

#include <string>

#include "engine/core/Ref.h"
#include "game/ui/UiBasePop.h"

namespace engine {
class Label;
}

namespace game {

class MyButton;

// What the game-over and SOS dialogs share: one more pick from the reward choice of the
// current scene, bought with gold (the price doubles with each gold purchase of the run) or by
// watching an advert. Prefab properties: button1 (gold), button2 (advert), text, text1, text2.
class ReviveDialog : public UiBasePop {
public:
    engine::Ref<MyButton> button1;
    engine::Ref<MyButton> button2;
    engine::Ref<engine::Label> text;
    engine::Ref<engine::Label> text1;
    engine::Ref<engine::Label> text2;

    void OnInit() override;
    // Completes an advert purchase (the host's answer, or at once past the daily advert limit).
    void RebirthCallback();
    // The gold price of this dialog, fixed when it opened.
    int price() const { return _price; }
    void Deserialize(engine::PropReader& r) override;

    static constexpr int kDailyAdLimit = 20;

protected:
    // The advert slot the host answers with.
    virtual int Slot() const = 0;
    // How the price is written on the gold button.
    virtual std::string PriceText(int price) const = 0;

private:
    void OnGold();
    void OnAd();
    void OnReward2();
    int _price = 0;
};

// The game-over dialog: closing it without buying ends the run in the result screen.
class DeadView : public ReviveDialog {
    ENGINE_COMPONENT(DeadView)
public:
    void Start() override;

protected:
    int Slot() const override { return 2; }
    std::string PriceText(int price) const override { return fmt::format("-{}", price); }
};

}  // namespace game
