/*
 * Turns the effect's Euler angles into a flow in the plane and sets up its child particle streams
 * to match, with rate and speed scaled by the wind field's force. This is redone on enabling and
 * every frame, so changes to angles or force show up without a call from the field.
 */
#include "game/hazards/WindEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/render/ParticleEffect.h"
#include "game/hazards/WindTrigger.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

void WindEffect::Deserialize(engine::PropReader& r) { r.Read("edge", edge); }

// For (0, 90, 0) this gives (1, 0), a flow to the right; for (180, 90, 0) the cosine is -1 and the
// flow goes left.
Vec2 WindEffect::FlowOf(Vec3 e) {
    const float a = e.x * engine::kDeg2Rad, b = e.y * engine::kDeg2Rad;
    // A turn about z first leaves the z axis where it is.
    return {std::cos(a) * std::sin(b), -std::sin(a)};
}

void WindEffect::OnEnable() { Apply(); }
void WindEffect::Update() { Apply(); }

void WindEffect::Apply() {
    engine::Node* n = node();
    Vec2 flow = FlowOf(n->localEulerAngles());
    // An axis pointing straight into the screen has no flow in the plane; normalizing it would
    // divide by about zero, so right is taken.
    if (flow.Length() < 1e-3f) flow = {1, 0};
    flow = flow.Normalized();
    const float angle = std::atan2(flow.y, flow.x) * engine::kRad2Deg;
    // Stronger wind, faster and denser streaks.
    float strength = 1;
    // Force 5 gives 1; force 20 would give 4 and is held at 2.2.
    if (auto* field = n->parent() ? n->parent()->GetComponentInParent<WindTrigger>() : nullptr)
        strength = std::clamp(field->force / 5.0f, 0.6f, 2.2f);
    size_t k = 0;
    for (size_t i = 0; i < n->childCount(); ++i) {
        engine::Node* c = n->GetChild(i);
        auto* fx = c->GetComponent<engine::ParticleEffect>();
        if (!fx) continue;
        // Recorded once, before the first scaling, so strength never multiplies already scaled
        // values. Entries go by stream order, so the children must keep theirs.
        if (_base.size() <= k) _base.push_back({fx->rateOverTime, fx->startSpeed.min, fx->startSpeed.max});
        const Base& b = _base[k++];
        fx->rateOverTime = b.rate * strength;
        fx->startSpeed = {b.speedMin * strength, b.speedMax * strength};
        Vec3 p = c->localPosition();
        c->SetLocalPosition({-flow.x * edge, p.y, p.z});
        c->SetLocalEulerAngles({0, 0, angle - n->localEulerAngles().z});
    }
}

}  // namespace game
