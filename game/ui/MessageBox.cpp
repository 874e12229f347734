/*
 * Asks a question and runs the callback of the chosen button, holding the game paused while the
 * box is open.
 */
#include "game/ui/MessageBox.h"

#include "engine/core/Engine.h"
#include "engine/core/PropReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/common/Localization.h"
#include "game/play/GameMgr.h"

namespace game {

void MessageBox::Deserialize(engine::PropReader& r) {
    r.Read("text", text);
    r.Read("enter", enter);
    r.Read("cancel", cancel);
}

// Adds listeners without removing earlier ones, so call it once per box. Either callback may be
// null; that button then only closes the box.
void MessageBox::Init(const std::string& msg, std::function<void()> callback1, std::function<void()> callback2) {
    if (text) text->text = Loc::Get(msg);
    engine::Node* self = node();
    if (enter)
        enter->onClick.AddListener([self, callback1] {
            engine::Destroy(self);
            if (callback1) callback1();
        });
    if (cancel)
        cancel->onClick.AddListener([self, callback2] {
            engine::Destroy(self);
            if (callback2) callback2();
        });
}

void MessageBox::Update() {
    // Repeated each frame, so a resume from elsewhere does not last.
    if (GameMgr::Instance) GameMgr::Instance->SetPause(true);
}

}  // namespace game
