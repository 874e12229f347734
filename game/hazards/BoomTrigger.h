#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

// A meteor's explosion: a frame after it appears it pushes and hurts the blocks in its blast.
class BoomTrigger : public engine::Component {
    ENGINE_COMPONENT(BoomTrigger)
public:
    bool isBig = false;
    engine::Vec3 dir;

    // The routine: waits one frame, then the blast.
    void Deal();
    // The blast, once, over the direct children of the tower container.
    void Blast();

    // When it first becomes active.
    void Start() override;
    void Deserialize(engine::PropReader& r) override;

private:
    void Wait();
    uint64_t _from = 0;  // the frame the explosion appeared in
    bool _done = false;
};

}  // namespace game
