#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class CubeController;

// A drifting cloud: crosses to the far side of the view and goes away there. It drifts
// relative to the camera, so it crosses in the same time wherever the camera stands, and it
// always goes: near its target, past it, or at the end of a bounded life.
class CloudView : public engine::Component {
    ENGINE_COMPONENT(CloudView)
public:
    float time = 0;          // crossing time factor, 10-19 s: the crossing takes 2 × time
    engine::Vec3 targetPos;  // follows the camera sideways while the cloud drifts

    // Longest life, in units of `time`; a crossing takes at most 2.
    static constexpr float kLifeTimes = 3;

    // When it first becomes active.
    void Start() override;
    // Every frame unless the play field is paused.
    void Update() override;

private:
    float _vx = 0;         // drift against the camera, units per second
    float _camX = 0;       // camera x when last moved
    float _targetRel = 0;  // target x relative to the camera
    float _age = 0;
};

// A cloud's area: blocks inside it ice twice as fast. A block leaves the cloud state when it
// leaves the area or the cloud goes over it, unless another cloud still holds it.
class CloudTrigger : public engine::Component {
    ENGINE_COMPONENT(CloudTrigger)
public:
    // When a collider enters / leaves the cloud's area.
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
    // When the cloud is destroyed: the blocks under it are out of it.
    void OnDestroy() override;
    void Awake() override;

    // Whether this cloud holds the block (one of its colliders is in the area).
    bool Holds(const CubeController* b) const;

private:
    struct Inside {
        engine::Ref<CubeController> block;
        int colliders = 0;
    };
    // Clears the block's cloud state unless a cloud other than this one holds it.
    void Release(CubeController* b) const;
    std::vector<Inside> _inside;
    static std::vector<engine::Ref<CloudTrigger>>& Live();
};

}  // namespace game
