/*
 * Makes the camera, sprite, line, particle and animator components known to the given registry;
 * another render component needs its own Register call here.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& reg) {
    reg.Register<Camera>();
    reg.Register<SpriteRenderer>();
    reg.Register<LineRenderer>();
    reg.Register<ParticleEffect>();
    reg.Register<Animator>();
}

}  // namespace engine
