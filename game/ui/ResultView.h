#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "game/ui/UiBasePop.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace game {

// The end of a run: the last target reached, the height and the gold earned. Closing it
// records the tower, saves and returns to the title scene.
// Prefab properties: targetIcon, targetImage, text, des, gold (refs).
class ResultView : public UiBasePop {
    ENGINE_COMPONENT(ResultView)
public:
    engine::Ref<engine::Image> targetIcon;
    engine::Ref<engine::Label> targetImage;
    engine::Ref<engine::Label> text;
    engine::Ref<engine::Label> des;
    engine::Ref<engine::Label> gold;

    void OnInit() override;
    void Start() override;
    void Update() override;
    void OnShare();
    // The gold of a run that reached `rewardGold`, with the "r3_8" upgrade applied.
    static int RewardGold(int rewardGold);
    bool OnMessage(const std::string& method, const std::string& arg) override;
    void Deserialize(engine::PropReader& r) override;

private:
    static void RecordTower();
    static void LoadTitle();
};

}  // namespace game
