#pragma once
#include "engine/core/Ref.h"
#include "game/ui/UiBasePop.h"

namespace engine {
class Slider;
class Button;
class Label;
class InputField;
class Node;
}  // namespace engine

namespace game {

// The settings popup (volumes, language, gift codes). Also carries the screen adapter.
class SettingsView : public UiBasePop {
    ENGINE_COMPONENT(SettingsView)
public:
    engine::Ref<engine::Slider> music;
    engine::Ref<engine::Slider> sound;
    engine::Ref<engine::Button> left;
    engine::Ref<engine::Button> right;
    engine::Ref<engine::Label> text;
    engine::Ref<engine::InputField> inputText;

    void OnInit() override;
    // Redeems the gift code typed in inputText.
    void OnExchange();
    // Switches between Chinese and English (both arrows do this).
    void OnLanguage();
    void Update() override;
    bool OnMessage(const std::string& method, const std::string& arg) override;
    void Deserialize(engine::PropReader& r) override;

    // Fits the canvas scaler and the main camera to the screen's aspect ratio.
    static void Adapter();
    // The camera size the adapter picks for a width/height ratio (rounded half to even).
    static int AdapterSize(float aspect);

private:
    // Re-translates every localisation component below node, deepest first (node itself not).
    static void OnTrans(engine::Node* node);
};

}  // namespace game
