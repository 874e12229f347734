#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/hazards/HazardUtils.h"

namespace game {

class CubeController;

// The freezing field: blocks in its area gather `temp` ice per second and get an ice overlay.
class FreezeTrigger : public engine::Component {
    ENGINE_COMPONENT(FreezeTrigger)
public:
    float temp = 0;
    engine::Ref<engine::Node> icePrefab;

    // Lays the overlay over the block's cells, upright whatever the block's turn.
    static void FitOverlay(engine::Node* overlay, const CubeController& block);
    // The same after the block turned (cheap: the extent is kept).
    static void TurnOverlay(engine::Node* overlay, const CubeController& block);

    // Every physics step, before the world steps.
    void FixedUpdate() override;
    // After every physics step, with the bodies in the area.
    void OnTriggerBodies2D(engine::Collider2D* area, const std::vector<engine::Rigidbody2D*>& bodies) override;
    void Deserialize(engine::PropReader& r) override;

private:
    // Ice on one block in the area (`still`: unmoved since the last step).
    void Freeze(CubeController* block, bool still);
    BodyCache _bodies;
};

}  // namespace game
