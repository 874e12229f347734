#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace game {

// Base of every popup: pauses the play field while it exists and wires its "Close" control.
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
};

}  // namespace game
