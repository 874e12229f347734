#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// The share panel: one button per messenger. A click on the panel itself (beside the buttons)
// closes it; sharing leaves it open. Not a popup: the play field is not paused.
class ShareView : public engine::Component {
    ENGINE_COMPONENT(ShareView)
public:
    static constexpr const char* kWechat = "com.tencent.mm";
    static constexpr const char* kQQ = "com.tencent.mobileqq";
    static constexpr const char* kTim = "com.tencent.tim";

    void OnWechat();
    void OnQQ();
    void OnTim();

    bool TakesPointer() const override { return true; }
    void OnPointerClick(const engine::PointerEvent& e) override;
    bool OnMessage(const std::string& method, const std::string& arg) override;
};

}  // namespace game
