#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleEffect;
}

namespace game {

class BoomTrigger;

// A meteor: flies straight at the top of the tower and explodes on the first block it meets.
class StoneTrigger : public engine::Component {
    ENGINE_COMPONENT(StoneTrigger)
public:
    bool isBig = false;
    engine::Vec3 dir;
    engine::Ref<BoomTrigger> smallObj;
    engine::Ref<BoomTrigger> bigObj;
    engine::Ref<engine::ParticleEffect> particle;

    static constexpr float kSpeed = 5;

    // Places the meteor and aims it, once, at the highest landed block.
    void SetPosition(engine::Vec3 pos);
    // The explosion at pos.
    void CreateBoom(engine::Vec3 pos);

    // Every frame unless the play field is paused.
    void Update() override;
    // When a collider enters the meteor's area.
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void Deserialize(engine::PropReader& r) override;

private:
    // Lets the trail fade out on its own once the meteor is gone.
    void ReleaseTrail();
    bool _hit = false;
};

}  // namespace game
