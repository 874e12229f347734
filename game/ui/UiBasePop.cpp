/*
 * Ties the pause to the popup's lifetime: Awake sets it and OnDestroy lifts it, both only when a
 * GameMgr exists. Awake also hooks up the close button, which runs the callback and then closes
 * the popup.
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
        // A child is tested before its own children, so an outer "Close" wins over one nested
        // inside it.
        if (child->name == "Close") return child;
        if (engine::Node* r = GetClose(child)) return r;
    }
    return nullptr;
}

void UiBasePop::Awake() {
    OnInit();
    if (engine::Node* close = GetClose(node()))
        if (auto* b = close->GetComponent<engine::Button>()) {
            engine::Ref<UiBasePop> self(this);
            b->onClick.AddListener([self] {
                UiBasePop* pop = self.get();
                if (!pop) return;
                if (pop->callback) pop->callback();
                // The callback can run arbitrary code, so the Ref is read again in case the popup
                // did not survive it.
                if (UiBasePop* still = self.get()) still->Close();
            });
        }
    if (GameMgr::Instance) GameMgr::Instance->SetPause(true);
}

void UiBasePop::OnDestroy() {
    if (GameMgr::Instance) GameMgr::Instance->SetPause(false);
}

void UiBasePop::Close() { engine::Destroy(node()); }

}  // namespace game
