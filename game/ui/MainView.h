/*
 * Declares the play HUD, whose two public scene methods share one private swap and whose two item
 * handlers share one private spending method.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Label;
}

namespace game {

class GoldView;
class DangerTip;
class DangerBase;
struct DangerData;

// The play screen's HUD: item counters, gold, backdrop, hazard tips and buttons.
class MainView : public engine::Component {
    ENGINE_COMPONENT(MainView)
public:
    engine::Ref<GoldView> goldView;
    engine::Ref<engine::Label> goldCountText;
    engine::Ref<engine::Label> stickCountText;
    // The backdrop last asked for; while the curtain closes it is already ahead of the node in
    // scene.
    std::string curSceneName;
    // Empty until a swap succeeds.
    engine::Ref<engine::Node> scene;
    std::vector<engine::Ref<DangerTip>> tips;
    std::vector<std::string> sprites;  // tip pictures by rarity

    void InitScene(const std::string& str);
    void ChangeScene(const std::string& str);
    void OnGold();
    void OnStick();
    void ReShowDangers();
    // Returns the slot it filled, or null if none was free.
    DangerTip* SetDanger(const DangerData& data);
    // A null tip is ignored, so the result of SetDanger can be passed on unchecked.
    void SetShow(DangerTip* tip, DangerBase& danger);
    void OnSos();
    void OnHelp();
    void OnTarget();
    void OnSetting();
    void OnUp();

    void Awake() override;
    void Start() override;
    bool OnMessage(const std::string& method, const std::string& arg) override;
    void Deserialize(engine::PropReader& r) override;

private:
    void UseItem(int kind);
    void SwapScene();
    std::string SpriteFor(int rare) const;
};

}  // namespace game
