#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// Fixed layout texts in both languages; Translate() shows the one of the language setting.
// Runs when the component first becomes active and whenever the settings popup closes.
class TranslateBase : public engine::Component {
public:
    virtual void Translate() {}
    void Start() override { Translate(); }
};

// On a node with a Label. Prefab properties: "中文", "English".
class TranslateText : public TranslateBase {
    ENGINE_COMPONENT(TranslateText)
public:
    std::string 中文;
    std::string English;
    void Translate() override;
    void Deserialize(engine::PropReader& r) override;
};

// On a node with a rich-text label. Prefab properties: "中文", "English".
class TranslateRichText : public TranslateBase {
    ENGINE_COMPONENT(TranslateRichText)
public:
    std::string 中文;
    std::string English;
    void Translate() override;
    void Deserialize(engine::PropReader& r) override;
};

// Shows one of two sub-trees. Prefab properties: "中文组件", "EnglishComponent" (node refs).
class TranslateComponent : public TranslateBase {
    ENGINE_COMPONENT(TranslateComponent)
public:
    engine::Ref<engine::Node> 中文组件;
    engine::Ref<engine::Node> EnglishComponent;
    void Translate() override;
    void Deserialize(engine::PropReader& r) override;
};

}  // namespace game
