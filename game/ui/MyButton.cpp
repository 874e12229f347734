/*
 * Gives the buttons their sounds, and switches MyButton between a white and a translucent grey
 * look, each with its own click action.
 */
#include "game/ui/MyButton.h"

#include "engine/ui/Graphic.h"
#include "game/host/MusicMgr.h"

namespace game {

void MyButton::SetEnable(bool f, std::function<void()> callback) {
    if (f == _isAble) return;
    _isAble = f;
    engine::Graphic* g = node()->GetComponent<engine::Graphic>();
    if (g) g->color = f ? engine::Color{1, 1, 1, 1} : engine::Color{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};
    // A fresh event drops the old listeners, so a greyed button cannot still run its former
    // action. With a null callback it has none.
    onClick = engine::ButtonEvent();
    if (callback) onClick.AddListener(std::move(callback));
}

void MyButton::OnPress(const engine::PointerEvent&) {
    if (auto* m = MusicMgr::GetMe()) m->PlaySound("ui_button1");
}

void MyButton::OnRelease(const engine::PointerEvent&) {
    if (auto* m = MusicMgr::GetMe()) m->PlaySound("ui_button2");
}

void MyButtonPop::OnPress(const engine::PointerEvent&) {
    if (auto* m = MusicMgr::GetMe()) m->PlaySound("water");
}

}  // namespace game
