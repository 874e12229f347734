#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// Base of every popup: pauses the play field while it exists and wires its "Close" control.
// The pause is one flag; closing a popup lifts it only when no other popup is still open.
class UiBasePop : public engine::Component {
public:
    std::function<void()> callback;
    // The popup's own set-up; runs first when the popup is created.
    virtual void OnInit() {}
    // Depth-first search below node for the child named "Close" (node itself is not tested).
    static engine::Node* GetClose(engine::Node* node);
    void Awake() override;
    void OnDestroy() override;
    // Destroys the popup (end of frame).
    void Close();

    // Popups that exist and are not on their way out, oldest first (`except` left out).
    static std::vector<UiBasePop*> OpenPops(const UiBasePop* except = nullptr);
    static bool AnyOpen(const UiBasePop* except = nullptr) { return !OpenPops(except).empty(); }

private:
    static std::vector<engine::Ref<UiBasePop>>& Registry();
};

}  // namespace game
