#pragma once
#include "game/ui/UiBasePop.h"

namespace game {

class DeadView : public UiBasePop {
    ENGINE_COMPONENT(DeadView)
};

}  // namespace game
