/*
 * Runs one message on a timer: Init hides the label and sets the delay, then Update shows it and
 * later destroys the node.
 */
#include "game/ui/TipView.h"

#include "engine/core/Engine.h"
#include "engine/core/PropReader.h"
#include "engine/render/Animator.h"
#include "engine/ui/Label.h"

namespace game {

void TipView::Deserialize(engine::PropReader& r) { r.Read("text", text); }

void TipView::Init(const std::string& msg, float start) {
    _animator = node()->GetComponent<engine::Animator>();
    if (text) {
        text->text = msg;
        text->node()->SetActive(false);
    }
    _startTime = start;
}

void TipView::Update() {
    _timer += engine::Time::deltaTime();
    if (_timer <= _startTime) return;
    if (text && !text->node()->activeSelf()) {
        text->node()->SetActive(true);
        if (_animator) _animator->SetEnabled(true);
    }
    // With a start of 0.5, the text appears once the timer passes 0.5 and the node goes once it
    // passes 1.5.
    if (_timer > _startTime + 1.0f) engine::Destroy(node());
}

}  // namespace game
