/*
 * Binds the settings popup to the saved settings and redeems gift codes. Slider and language
 * changes go into the game data in memory at once, and the callback set in OnInit later translates
 * the interface and saves. OnExchange saves by itself, because it hands out gold.
 */
#include "game/ui/SettingsView.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/host/MusicMgr.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"
#include "game/ui/GoldView.h"
#include "game/ui/Translate.h"
#include "game/ui/UiMgr.h"

namespace game {

namespace {
void Tip(const std::string& text) {
    if (UiMgr::Instance) UiMgr::Instance->Tips.push_back(text);
}
}  // namespace

void SettingsView::Deserialize(engine::PropReader& r) {
    r.Read("music", music);
    r.Read("sound", sound);
    r.Read("left", left);
    r.Read("right", right);
    r.Read("text", text);
    r.Read("inputText", inputText);
}

void SettingsView::OnInit() {
    SettingData& data = DataMgr::GameData->settings;
    // The stored volumes are put in silently and before the listeners are added, so opening the
    // popup does not count as a change.
    if (music) music->SetValueWithoutNotify(data.music);
    if (sound) sound->SetValueWithoutNotify(data.sound);
    if (text) text->text = Loc::Get(data.language);
    if (music)
        music->onValueChanged.AddListener([](float v) {
            DataMgr::GameData->settings.music = v;
            if (MusicMgr* m = MusicMgr::GetMe())
                if (m->audioSource) m->audioSource->SetVolume(v);
        });
    if (sound) sound->onValueChanged.AddListener([](float v) { DataMgr::GameData->settings.sound = v; });
    engine::Ref<SettingsView> self(this);
    auto language = [self] {
        if (SettingsView* v = self.get()) v->OnLanguage();
    };
    if (left) left->onClick.AddListener(language);
    if (right) right->onClick.AddListener(language);
    // The unit and the texts under the UiMgr node are translated here, not at each arrow press, so
    // a language switch reaches them only when this runs.
    callback = [] {
        DataMgr::TranslateUnit();
        if (UiMgr::Instance) OnTrans(UiMgr::Instance->node());
        DataMgr::Save();
    };
}

void SettingsView::OnLanguage() {
    SettingData& data = DataMgr::GameData->settings;
    // Any stored value other than "zh-CN" switches to "zh-CN", so an unexpected one ends up on a
    // supported language.
    data.language = data.language == "zh-CN" ? "en-US" : "zh-CN";
    // Named in the language still active.
    if (text) text->text = Loc::Get(data.language);
    Loc::Reinit();
}

void SettingsView::OnTrans(engine::Node* node) {
    if (!node) return;
    for (size_t i = 0; i < node->childCount(); ++i) {
        engine::Node* child = node->GetChild(i);
        OnTrans(child);
        for (TranslateBase* t : child->GetComponents<TranslateBase>()) t->Translate();
    }
}

void SettingsView::OnExchange() {
    const std::string id = inputText ? inputText->text() : std::string();
    // A code must be known and not yet used; either failure shows a tip and changes nothing.
    auto code = DataMgr::GetCodeData(id);
    if (!code) {
        Tip(Loc::Get("兑换码无效"));
        return;
    }
    GameData& gd = *DataMgr::GameData;
    if (gd.HasCode(id)) {
        Tip(Loc::Get("兑换码已使用"));
        return;
    }
    Tip(Loc::Get("兑换成功"));
    Tip(Loc::Get("金币") + "+" + std::to_string(code->gold));
    // The code is noted as used and the gold added before the one save at the end, so both are
    // written together. A code worth 100 shows "+100" and adds 100.
    gd.codes->push_back(id);
    if (GoldView* g = GoldView::Find())
        g->AddGold(code->gold);
    else
        gd.gold += code->gold;
    engine::Log::Debug("gift code redeemed");
    DataMgr::Save();
}

void SettingsView::Update() {
    if (GameMgr::Instance) GameMgr::Instance->SetPause(true);
}

bool SettingsView::OnMessage(const std::string& method, const std::string&) {
    if (method == "OnExchange")
        OnExchange();
    else if (method == "OnLanguage")
        OnLanguage();
    else
        return false;
    return true;
}

}  // namespace game
