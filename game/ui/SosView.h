#pragma once
#include "game/ui/UiBasePop.h"

namespace game {

class SosView : public UiBasePop {
    ENGINE_COMPONENT(SosView)
};

}  // namespace game
