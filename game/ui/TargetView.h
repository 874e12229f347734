#pragma once
#include "game/ui/UiBasePop.h"

namespace game {

class TargetView : public UiBasePop {
    ENGINE_COMPONENT(TargetView)
};

}  // namespace game
