/*
 * Chooses between texts or nodes stored in the prefab according to the current language, without
 * going through the Loc table. Each Translate call applies the choice afresh, so it can be
 * repeated after a language change.
 */
#include "game/ui/Translate.h"

#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/ui/Label.h"
#include "game/config/DataMgr.h"

namespace game {

namespace {
// Without GameData there is no language to ask for, and the choice falls to English.
bool Chinese() { return DataMgr::GameData && DataMgr::IsChinese(); }
}  // namespace

void TranslateText::Deserialize(engine::PropReader& r) {
    r.Read("中文", 中文);
    r.Read("English", English);
}

void TranslateText::Translate() {
    if (auto* l = node()->GetComponent<engine::Label>()) l->text = Chinese() ? 中文 : English;
}

void TranslateRichText::Deserialize(engine::PropReader& r) {
    r.Read("中文", 中文);
    r.Read("English", English);
}

void TranslateRichText::Translate() {
    engine::Label* l = node()->GetComponent<engine::RichLabel>();
    // Falls back to a plain label, so the component also works on a node without a rich one.
    if (!l) l = node()->GetComponent<engine::Label>();
    if (l) l->text = Chinese() ? 中文 : English;
}

void TranslateComponent::Deserialize(engine::PropReader& r) {
    r.Read("中文组件", 中文组件);
    r.Read("EnglishComponent", EnglishComponent);
}

void TranslateComponent::Translate() {
    bool zh = Chinese();
    // One flag drives both nodes, so with both linked exactly one is switched on.
    if (中文组件) 中文组件->SetActive(zh);
    if (EnglishComponent) EnglishComponent->SetActive(!zh);
}

}  // namespace game
