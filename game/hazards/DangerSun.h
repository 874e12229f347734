#pragma once
#include "engine/core/Math.h"
#include "game/hazards/DangerBase.h"

namespace engine {
class Node;
}

namespace game {

// The sun: a fan of 21 burning beams aimed at the tower.
class DangerSun : public DangerBase {
public:
    explicit DangerSun(std::shared_ptr<const DangerData> d);
    void Close() override;
};

// Gives `owner` a fan of beams: for i = 0..20 one beam whose direction is towards the origin
// from the owner's place turned by first + step × i degrees; then the ray picture. Returns the
// ray picture (null without one). Shared by the sun and the stars.
engine::Node* MakeBeamFan(engine::Node* owner, float first, float step, float damage);

}  // namespace game
