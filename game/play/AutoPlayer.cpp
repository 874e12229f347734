#include "game/play/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "game/blocks/CubeController.h"
#include "game/blocks/TouchPanel.h"
#include "engine/ui/Button.h"
#include "game/play/GameMgr.h"
#include "game/rewards/RewardView.h"
#include "game/ui/UiBasePop.h"
#include "game/ui/UiMgr.h"

namespace game {

namespace {
// The topmost open popup, if any.
UiBasePop* OpenPopup() {
    if (!UiMgr::Instance) return nullptr;
    engine::Node* ui = UiMgr::Instance->node();
    for (size_t i = ui->childCount(); i-- > 0;)
        if (auto* v = ui->GetChild(i)->GetComponent<UiBasePop>(); v && !v->node()->isDestroying()) return v;
    return nullptr;
}
}  // namespace

void AutoPlayer::BeginFrame() {
    GameMgr* m = GameMgr::Instance;
    if (!m) return;
    if (UiBasePop* pop = OpenPopup()) {
        // Answer popups once they have been visible for a moment: take the preselected reward,
        // close everything else (a spent budget therefore ends the run).
        if (++_cooldown < 30) return;
        _cooldown = 0;
        if (auto* rv = dynamic_cast<RewardView*>(pop); rv && rv->button) {
            rv->button->Click();
        } else if (engine::Node* close = UiBasePop::GetClose(pop->node())) {
            if (auto* b = close->GetComponent<engine::Button>()) b->Click();
        } else {
            pop->Close();
        }
        return;
    }
    if (m->pendingRewardCallback) {
        // Wait a moment so the choice is visible in a screenshot sequence.
        if (++_cooldown < 30) return;
        _cooldown = 0;
        m->RunPendingRewardCallback();
        return;
    }
    if (m->isPause || !TouchPanel::Instance) return;
    CubeController* c = TouchPanel::Instance->cube.get();
    if (!c || c->isDead) return;
    float goal = 0;
    if (CubeController* top = m->GetMaxHeightCube()) goal = std::clamp(top->node()->position().x, -2.5f, 2.5f);
    engine::Vec3 p = c->node()->position();
    float dx = goal - p.x;
    // At most the drag step a player's finger could make.
    float step = std::clamp(dx, -0.5f, 0.5f);
    if (std::fabs(dx) > 0.02f) c->node()->SetPosition({p.x + step, p.y, p.z});
    c->speed = std::fabs(dx) < 0.3f ? 3 : 1;
}

}  // namespace game
