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
    auto sprites = node()->GetComponents<engine::SpriteRenderer>();
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (sprites[i]->enabled() != out) sprites[i]->SetEnabled(out);
        if (i == 0) sprites[i]->color.a = glowAlpha * (0.8f + 0.2f * std::sin(_t * 2.2f));
    }
}

}  // namespace game
