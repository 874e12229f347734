/*
 * Adds to a stored copy of the local angles each frame and writes the whole copy back, so Start
 * must read the node's own angles first.
 */
#include "game/ui/Rotate.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace game {

void Rotate::Start() { angle = node()->localEulerAngles(); }

void Rotate::Update() {
    angle.y += kSpeed * engine::Time::deltaTime();
    node()->SetLocalEulerAngles(angle);
}

}  // namespace game
