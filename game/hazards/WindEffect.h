#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

// One wind effect of the wind field: streams of streaks that flow the way the effect is turned.
// The field turns an effect like an emitter pointing along its z axis ((180 for left, else 0; 90;
// 0) about x, y, z), so the flow in the plane is that axis after the turn.
class WindEffect : public engine::Component {
    ENGINE_COMPONENT(WindEffect)
public:
    float edge = 8;  // how far upwind of the view's centre the streams start

    // The flow for Euler angles (degrees; z, then x, then y applied to the z axis).
    static engine::Vec2 FlowOf(engine::Vec3 euler);

    // Whenever the effect is shown, and every frame after (the field may turn it again).
    void OnEnable() override;
    void Update() override;
    void Deserialize(engine::PropReader& r) override;

private:
    void Apply();
    struct Base {
        float rate, speedMin, speedMax;
    };
    std::vector<Base> _base;  // emitter settings at the field's default strength, per stream
};

}  // namespace game
