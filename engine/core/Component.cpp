/*
 * Holds the parts of a component that need the engine and node definitions. Both setters ignore a
 * repeated value, so the current engine hears only about real changes.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace engine {

Component::~Component() = default;

bool Component::isActiveAndEnabled() const {
    return _enabled && !_destroyed && _node && _node->activeInHierarchy() && !_node->isDestroying();
}

void Component::SetEnabled(bool e) {
    if (_enabled == e) return;
    _enabled = e;
    if (auto* eng = Engine::Current()) eng->OnComponentEnabledChanged(this);
}

void Component::SetUpdating(bool on) {
    if (_updateOff == !on) return;
    _updateOff = !on;
    if (auto* eng = Engine::Current()) eng->OnUpdatingChanged(this);
}

}  // namespace engine
