#include "game/hazards/SunView.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void SunView::Deserialize(engine::PropReader& r) { r.Read("glowAlpha", glowAlpha); }

void SunView::Update() {
    bool out = false;
    for (size_t i = 0; i < node()->childCount() && !out; ++i) out = !node()->GetChild(i)->isDestroying();
    _t += engine::Time::deltaTime();
    // Out of sight with nothing to show: nothing to do (the glow is only seen with the beams).
    if (!out && !_shown) return;
    _shown = out;
    bool first = true;
    for (auto& c : node()->components()) {
        if (c->isDestroyed() || c->TypeId() != engine::SpriteRenderer::StaticTypeId()) continue;
        auto* sprite = static_cast<engine::SpriteRenderer*>(c.get());
        if (sprite->enabled() != out) sprite->SetEnabled(out);
        if (first) sprite->color.a = glowAlpha * (0.8f + 0.2f * std::sin(_t * 2.2f));
        first = false;
    }
}

}  // namespace game
