#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

// Delayed calls and one-frame waits, driven by the frame time.
class Scheduler {
public:
    // Runs fn once `delay` seconds of frame time have passed (checked after Update each frame).
    // Skipped when owner is given and has been destroyed by then.
    void Invoke(float delay, std::function<void()> fn, const Object* owner = nullptr);
    // Runs fn during the next frame's scheduler pass.
    void NextFrame(std::function<void()> fn, const Object* owner = nullptr);
    void Tick(float dt);
    void Clear() { _items.clear(); }
    size_t pending() const { return _items.size(); }

private:
    struct Item {
        float remaining;
        bool nextFrame;
        uint64_t addedFrame;
        std::function<void()> fn;
        std::shared_ptr<LifeToken> owner;
        bool hasOwner;
    };
    std::vector<Item> _items;
    uint64_t _frame = 0;
};

}  // namespace engine
