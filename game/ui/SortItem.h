#pragma once
#include "engine/core/Component.h"

namespace game {

// One entry of the ranking layout; it has no behaviour of its own.
class SortItem : public engine::Component {
    ENGINE_COMPONENT(SortItem)
};

}  // namespace game
