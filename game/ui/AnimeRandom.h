#pragma once
#include "engine/core/Component.h"

namespace game {

// Starts the node's animation at a random point, so repeated elements do not move in step.
class AnimeRandom : public engine::Component {
    ENGINE_COMPONENT(AnimeRandom)
public:
    void Start() override;
};

}  // namespace game
