#include "game/hazards/FreezeTrigger.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/CubeCell.h"
#include "game/blocks/CubeController.h"
#include "game/hazards/HazardUtils.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

void FreezeTrigger::Deserialize(engine::PropReader& r) {
    r.Read("temp", temp);
    r.Read("icePrefab", icePrefab);
}

void FreezeTrigger::FixedUpdate() { _bodies.NextStep(); }

void FreezeTrigger::OnTriggerBodies2D(engine::Collider2D*, const std::vector<engine::Rigidbody2D*>& bodies) {
    for (engine::Rigidbody2D* body : bodies) {
        BodyCache::Entry& e = _bodies.Get(body);
        CubeController* block = e.block.get();
        if (!block || block->node()->isDestroying()) continue;
        // Unmoved since the last step: it did not turn; once full of ice it has nothing to gain.
        const uint64_t version = block->node()->transformVersion();
        const bool still = version == e.version;
        e.version = version;
        if (still && block->temp >= 100 && block->iceObj) continue;
        Freeze(block, still);
    }
}

void FreezeTrigger::Freeze(CubeController* block, bool still) {
    block->AddTemp(temp * engine::Time::deltaTime());
    engine::Node* ice = block->iceObj.get();
    if (!ice) {
        ice = InstantiateTemplate(icePrefab.get(), block->node());
        block->iceObj = ice;
        if (ice) FitOverlay(ice, *block);
    } else if (!still && ice->localEulerAngles().z != -block->node()->localEulerAngles().z) {
        TurnOverlay(ice, *block);  // the block turned
    }
}

void FreezeTrigger::TurnOverlay(engine::Node* overlay, const CubeController& block) {
    // Only the turn changed: the extent stays, its sides swap when the quarter's parity does.
    const float turn = block.node()->localEulerAngles().z;
    const int was = static_cast<int>(std::lround(-overlay->localEulerAngles().z / 90.0f)) & 3;
    const int now = static_cast<int>(std::lround(turn / 90.0f)) & 3;
    if (was % 2 != now % 2)
        if (auto* sprite = overlay->GetComponent<engine::SpriteRenderer>();
            sprite && sprite->drawMode != engine::SpriteRenderer::DrawMode::Simple)
            sprite->size = {sprite->size.y, sprite->size.x};
    overlay->SetLocalEulerAngles({0, 0, -turn});
}

void FreezeTrigger::FitOverlay(engine::Node* overlay, const CubeController& block) {
    auto* sprite = overlay->GetComponent<engine::SpriteRenderer>();
    engine::Node* b = block.node();
    // The cells' extent in the block's own coordinates: tiles sit on the cell corners.
    bool any = false;
    Vec2 lo, hi;
    for (size_t i = 0; i < b->childCount(); ++i) {
        engine::Node* c = b->GetChild(i);
        if (!c->GetComponent<CuteView>()) continue;
        Vec2 p = c->localPosition().xy();
        lo = any ? Vec2{std::min(lo.x, p.x), std::min(lo.y, p.y)} : p;
        hi = any ? Vec2{std::max(hi.x, p.x), std::max(hi.y, p.y)} : p;
        any = true;
    }
    if (!any) {
        // One-piece blocks: their own picture, else their collision area.
        Vec2 size{0.64f, 0.64f};
        if (auto* s = b->GetComponent<engine::SpriteRenderer>())
            size = s->localSize();
        else if (block.col2D) {
            Vec2 ws = block.col2D->bounds().Size();
            Vec3 ls = b->lossyScale();
            size = {ls.x != 0 ? ws.x / std::fabs(ls.x) : ws.x, ls.y != 0 ? ws.y / std::fabs(ls.y) : ws.y};
        }
        lo = size * -0.5f;
        hi = size * 0.5f;
    }
    // Keep the frost upright: undo the block's turn, and swap the sides for a quarter turn.
    float turn = b->localEulerAngles().z;
    int quarter = static_cast<int>(std::lround(turn / 90.0f)) & 3;
    Vec2 size = hi - lo;
    if (quarter % 2 == 1) size = {size.y, size.x};
    overlay->SetLocalPosition({(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0});
    overlay->SetLocalEulerAngles({0, 0, -turn});
    if (sprite && sprite->drawMode != engine::SpriteRenderer::DrawMode::Simple) sprite->size = size;
}

}  // namespace game
