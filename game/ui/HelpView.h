#pragma once
#include "game/ui/UiBasePop.h"

namespace game {

class HelpView : public UiBasePop {
    ENGINE_COMPONENT(HelpView)
};

}  // namespace game
