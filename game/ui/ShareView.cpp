#include "game/ui/ShareView.h"

#include "engine/core/Engine.h"
#include "game/host/AndroidCall.h"

namespace game {

void ShareView::OnWechat() { AndroidCall::OnShared(kWechat); }
void ShareView::OnQQ() { AndroidCall::OnShared(kQQ); }
void ShareView::OnTim() { AndroidCall::OnShared(kTim); }

// The buttons take their own clicks, so only a click on the panel's own area gets here.
void ShareView::OnPointerClick(const engine::PointerEvent&) { engine::Destroy(node()); }

bool ShareView::OnMessage(const std::string& method, const std::string&) {
    if (method == "OnWechat")
        OnWechat();
    else if (method == "OnQQ")
        OnQQ();
    else if (method == "OnTim")
        OnTim();
    else
        return false;
    return true;
}

}  // namespace game
