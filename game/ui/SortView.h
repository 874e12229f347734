#pragma once
#include "game/ui/UiBasePop.h"

namespace game {

// The ranking popup: its layout only, no entries are made.
class SortView : public UiBasePop {
    ENGINE_COMPONENT(SortView)
public:
    void OnInit() override {}
};

}  // namespace game
