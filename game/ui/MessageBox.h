#pragma once
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "game/ui/UiBasePop.h"

namespace engine {
class Label;
class Button;
}  // namespace engine

namespace game {

// A question with a confirming and a refusing button.
class MessageBox : public UiBasePop {
    ENGINE_COMPONENT(MessageBox)
public:
    engine::Ref<engine::Label> text;
    engine::Ref<engine::Button> enter;
    engine::Ref<engine::Button> cancel;
    void Init(const std::string& msg, std::function<void()> callback1, std::function<void()> callback2);
    void Update() override;
    void Deserialize(engine::PropReader& r) override;
};

}  // namespace game
