#include "engine/core/Scheduler.h"

#include "engine/core/Contract.h"

namespace engine {

void Scheduler::Invoke(float delay, std::function<void()> fn, const Object* owner) {
    // An empty call would throw when it comes due, far from whoever queued it.
    if (!ENGINE_CONTRACT(fn, "Invoke: nothing to call after {} s", delay)) return;
    _items.push_back({delay, false, _frame, std::move(fn), owner ? owner->life() : nullptr, owner != nullptr});
}

void Scheduler::NextFrame(std::function<void()> fn, const Object* owner) {
    if (!ENGINE_CONTRACT(fn, "NextFrame: nothing to call")) return;
    _items.push_back({0, true, _frame, std::move(fn), owner ? owner->life() : nullptr, owner != nullptr});
}

void Scheduler::Tick(float dt) {
    ++_frame;
    // Items added while running wait for a later tick.
    std::vector<Item> due;
    std::vector<Item> keep;
    for (auto& it : _items) {
        if (it.hasOwner && !(it.owner && it.owner->alive)) continue;
        bool fire;
        if (it.nextFrame) {
            fire = it.addedFrame < _frame;
        } else {
            it.remaining -= dt;
            fire = it.remaining <= 1e-5f;  // float steps like 5 x 0.1 must reach 0.5
        }
        (fire ? due : keep).push_back(std::move(it));
    }
    // Stored before any callback runs, so calls they add are appended, not overwritten.
    _items = std::move(keep);
    for (auto& it : due) {
        // Checked again because an earlier callback may have destroyed this owner.
        if (it.hasOwner && !(it.owner && it.owner->alive)) continue;
        it.fn();
    }
}

}  // namespace engine
