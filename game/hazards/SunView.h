#pragma once
#include "engine/core/Component.h"

namespace game {

// The sun's own pictures (a glow, then the disc): shown only while the sun has beams out; the
// glow breathes. The beams and the ray picture are the sun's children.
class SunView : public engine::Component {
    ENGINE_COMPONENT(SunView)
public:
    float glowAlpha = 0.55f;
    // Every frame.
    void Update() override;
    void Deserialize(engine::PropReader& r) override;

private:
    float _t = 0;
    bool _shown = true;  // the pictures may be on: look at them
};

}  // namespace game
