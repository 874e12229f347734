/*
 * Plays the animator's first state from a random time between zero and the current state's length;
 * without an animator or states, nothing happens.
 */
#include "game/ui/AnimeRandom.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/render/Animator.h"

namespace game {

void AnimeRandom::Start() {
    auto* a = node()->GetComponent<engine::Animator>();
    if (!a || a->states().empty()) return;
    const std::string clip = a->states().front().name;
    float length = a->currentStateLength();
    a->Play(clip, engine::Random::Float(0.0f, length));
}

}  // namespace game
