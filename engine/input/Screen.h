#pragma once
#include "engine/core/Math.h"

namespace engine {

// The drawing surface size in output pixels: the renderer's output when there is one,
// otherwise a fallback (540 x 960) that tests without a renderer can change.
namespace Screen {
Vec2 Size();
void SetFallbackSize(Vec2 size);
}  // namespace Screen

}  // namespace engine
