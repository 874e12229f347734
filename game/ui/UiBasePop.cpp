/*
 * Keeps a shared list of popups from which both the open ones and the pause state are worked out.
 * Awake enters a popup in the list and pauses the game; OnDestroy sets the pause again from
 * whichever others are still open. The list holds Refs, and OpenPops drops the dead ones before it
 * builds its answer.
 */
#include "game/ui/UiBasePop.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "game/play/GameMgr.h"

namespace game {

engine::Node* UiBasePop::GetClose(engine::Node* node) {
    if (!node) return nullptr;
    for (size_t i = 0; i < node->childCount(); ++i) {
        engine::Node* child = node->GetChild(i);
        // The first match in depth-first order wins: a "Close" inside the first child is taken
        // before one that is itself the second child.
        if (child->name == "Close") return child;
        if (engine::Node* r = GetClose(child)) return r;
    }
    return nullptr;
}

std::vector<engine::Ref<UiBasePop>>& UiBasePop::Registry() {
    static std::vector<engine::Ref<UiBasePop>> pops;
    return pops;
}

std::vector<UiBasePop*> UiBasePop::OpenPops(const UiBasePop* except) {
    auto& pops = Registry();
    std::erase_if(pops, [](const engine::Ref<UiBasePop>& r) { return !r; });
    std::vector<UiBasePop*> out;
    for (auto& r : pops) {
        UiBasePop* p = r.get();
        if (p != except && !p->isDestroyed() && !p->node()->isDestroying()) out.push_back(p);
    }
    return out;
}

void UiBasePop::Awake() {
    Registry().emplace_back(this);
    OnInit();
    if (engine::Node* close = GetClose(node()))
        if (auto* b = close->GetComponent<engine::Button>()) {
            engine::Ref<UiBasePop> self(this);
            b->onClick.AddListener([self] {
                UiBasePop* pop = self.get();
                if (!pop) return;
                if (pop->callback) pop->callback();
                // The callback may have destroyed this popup, so the Ref is read again before
                // Close.
                if (UiBasePop* still = self.get()) still->Close();
            });
        }
    if (GameMgr::Instance) GameMgr::Instance->SetPause(true);
}

void UiBasePop::OnDestroy() {
    // A popup closing under another one (the give-up question over the menu) must not let
    // the field run behind the one still open.
    if (GameMgr::Instance) GameMgr::Instance->SetPause(AnyOpen(this));
}

void UiBasePop::Close() { engine::Destroy(node()); }

}  // namespace game
