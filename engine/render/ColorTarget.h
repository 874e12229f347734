#pragma once
#include "engine/core/Math.h"

namespace engine {

// Anything whose tint an Animator can tween (sprites, UI images, labels).
class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& c) = 0;
};

}  // namespace engine
