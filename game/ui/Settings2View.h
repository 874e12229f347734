#pragma once
#include "game/ui/UiBasePop.h"

namespace game {

class Settings2View : public UiBasePop {
    ENGINE_COMPONENT(Settings2View)
};

}  // namespace game
