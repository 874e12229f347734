/*
 * Wires the three buttons of the in-game menu when it opens. The first only closes it, the second
 * closes it and opens the settings, and the third asks in a MessageBox before GiveUp ends the run.
 */
#include "game/ui/Settings2View.h"

#include <memory>

#include "engine/core/PropReader.h"
#include "engine/ui/Button.h"
#include "game/config/DataMgr.h"
#include "game/save/GameData.h"
#include "game/save/MainSceneData.h"
#include "game/ui/MessageBox.h"
#include "game/ui/ResultView.h"
#include "game/ui/SettingsView.h"
#include "game/ui/UiMgr.h"

namespace game {

void Settings2View::Deserialize(engine::PropReader& r) {
    r.Read("button1", button1);
    r.Read("button2", button2);
    r.Read("button3", button3);
}

void Settings2View::OnInit() {
    // The listeners hold a Ref and test it, because the question box may still call back once the
    // menu is gone.
    engine::Ref<Settings2View> self(this);
    if (button1)
        button1->onClick.AddListener([self] {
            if (Settings2View* v = self.get()) v->Close();
        });
    if (button2)
        button2->onClick.AddListener([self] {
            if (Settings2View* v = self.get()) v->Close();
            UiMgr::BuildView<SettingsView>();
        });
    if (button3)
        button3->onClick.AddListener([self] {
            if (auto* box = UiMgr::BuildView<MessageBox>())
                box->Init(
                    "是否放弃本轮游戏？",
                    [self] {
                        if (Settings2View* v = self.get()) v->GiveUp();
                    },
                    nullptr);
        });
}

void Settings2View::GiveUp() {
    auto& gd = *DataMgr::GameData;
    if (!gd.scene) gd.scene = std::make_shared<MainSceneData>();
    // The snapshot is taken before the result screen opens; scene is created above if the game
    // data has none yet.
    gd.scene->Init();
    Close();
    UiMgr::BuildView<ResultView>();
}

}  // namespace game
