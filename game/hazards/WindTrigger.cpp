/*
 * Pushes bodies in the wind area along dir and keeps the matching wind effect visible and audible.
 * Deserialize only fills the fields; Init then picks and turns the effect, and Update follows the
 * sound setting on whichever effects are active.
 */
#include "game/hazards/WindTrigger.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/config/DataMgr.h"
#include "game/save/GameData.h"

namespace game {

void WindTrigger::Deserialize(engine::PropReader& r) {
    r.Read("force", force);
    r.Read("dir", dir);
    r.Read("index", index);
    r.Read("winds", winds);
}

void WindTrigger::Init(engine::Vec3 d) {
    dir = d;
    for (size_t i = 0; i < winds.size(); ++i) {
        engine::Node* w = winds[i].get();
        if (!w) continue;
        // index 1 selects winds[0]; the default 0 matches no entry, so every effect is switched
        // off.
        const bool on = static_cast<int>(i) == index - 1;
        w->SetActive(on);
        if (on) w->SetLocalEulerAngles({dir.x < 0 ? 180.0f : 0.0f, 90, 0});
    }
}

void WindTrigger::OnTriggerBodies2D(engine::Collider2D*, const std::vector<engine::Rigidbody2D*>& bodies) {
    // Also keeps top above zero for the division below.
    if (force <= 0) return;
    const engine::Vec2 d = dir.xy();
    const float accel = Acceleration(), top = TopSpeed();
    for (engine::Rigidbody2D* body : bodies) {
        if (body->node()->isDestroying()) continue;
        // Full push at rest, none once the body goes as fast as the wind.
        const float left = std::clamp(1.0f - engine::Vec2::Dot(body->velocity(), d) / top, 0.0f, 1.0f);
        // With force 5, top is about 0.38: a body moving at 0.19 along a unit dir gets half the
        // push. Moving against the wind clamps to the full push, and outrunning it gives none,
        // never a brake.
        if (left > 0) body->AddForce(d * (accel * body->mass() * left));
    }
}

void WindTrigger::Update() {
    if (!DataMgr::GameData) return;
    const float volume = DataMgr::GameData->settings.sound;
    for (auto& w : winds) {
        engine::Node* n = w.get();
        if (!n || !n->activeSelf()) continue;
        if (auto* src = n->GetComponent<engine::AudioSource>()) src->SetVolume(volume);
    }
}

}  // namespace game
