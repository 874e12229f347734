/*
 * Pushes and damages the blocks around an explosion once, and has the explosion's node destroyed
 * with a delay of 2. Start calls Deal, which notes the current frame; Wait then queues itself from
 * frame to frame until a later one is reached and Blast runs. Within this class dir and isBig are
 * read only in Blast, so the creator can still set them after Start.
 */
#include "game/hazards/BoomTrigger.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blocks/CubeController.h"
#include "game/play/GameMgr.h"

namespace game {

void BoomTrigger::Deserialize(engine::PropReader& r) { r.Read("isBig", isBig); }

void BoomTrigger::Start() {
    engine::Destroy(node(), 2);
    Deal();
}

void BoomTrigger::Deal() {
    _from = engine::Time::frameCount();
    Wait();
}

void BoomTrigger::Wait() {
    // The blast comes in a later frame than the one the explosion appeared in.
    if (auto* e = engine::Engine::Current())
        e->scheduler().NextFrame([this] { engine::Time::frameCount() > _from ? Blast() : Wait(); }, this);
}

void BoomTrigger::Blast() {
    if (_done) return;
    // Set before the checks below, so a call that finds no manager, block container or collider
    // still uses up the blast.
    _done = true;
    GameMgr* m = GameMgr::Instance;
    auto* area = node()->GetComponent<engine::Collider2D>();
    if (!m || !m->cubes || !area) return;
    const engine::Rect2 zone = area->bounds();
    engine::Node* cubes = m->cubes.get();
    for (size_t i = 0; i < cubes->childCount(); ++i) {
        engine::Node* n = cubes->GetChild(i);
        if (n->isDestroying()) continue;
        auto* c = n->GetComponent<CubeController>();
        if (!c || c->cubeType == kGold || c->cubeType == kStable || !c->col2D) continue;
        // Compares bounding boxes, so a block can be hit although its outline stays clear of the
        // blast's.
        if (!zone.Intersects(c->col2D->bounds())) continue;
        if (c->body) c->body->AddForce(dir.xy() * (c->isDead ? 10.0f : 5.0f), engine::ForceMode2D::Impulse);
        c->AddHp(isBig ? 40.0f : 20.0f);
    }
}

}  // namespace game
