// Block assembly from corner tiles, irregular blocks and stable platforms.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/CompositeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/CubeCell.h"
#include "game/blocks/CubeController.h"
#include "game/config/DataMgr.h"
#include "game/play/CubeUtils.h"
#include "game/play/GameMgr.h"
#include "game/play/PrefabPath.h"
#include "game/play/StableCube.h"

namespace game {

using engine::Vec3;

// Builds a block that has no prefab of its own: the pose strings become cells, the cells become
// corner tiles, and each tile is a prefab child of one new node. The controller is added and set
// up last, once the tiles and the composite collider are in place.
CubeController* GameMgr::Create(const CubeData& cubeData, const std::string& color, engine::Node* father) {
    std::vector<engine::Vec2> cells;
    for (auto& [k, v] : cubeData.pose) cells.push_back(CubeUtils::GetPosByData(v));
    auto map = CubeUtils::GetCubeDataTrue(cells, DataMgr::Cutes, 1);
    engine::Engine* e = engine::Engine::Current();
    engine::Node* block = e->CreateNode(cubeData.Number, father);
    // A new child keeps the world placement: origin, world scale 1.
    block->SetPosition({0, 0, 0});
    if (father) {
        Vec3 fs = father->lossyScale();
        // The inverse cancels the father's scale: under a father at 0.5 the local scale is 2, so
        // the world scale is 1. A zero axis falls back to 1 to avoid dividing by zero.
        block->SetLocalScale({fs.x != 0 ? 1 / fs.x : 1, fs.y != 0 ? 1 / fs.y : 1, fs.z != 0 ? 1 / fs.z : 1});
        block->SetEulerAngles({0, 0, 0});
    }
    block->AddComponent<PrefabPath>()->Init("", 1, color);
    for (auto& [v, c] : map) {
        engine::Node* tile = e->Instantiate("Prefabs/Group/" + std::to_string(c->Pic), block, true);
        if (!tile) continue;
        if (engine::Node* view = tile->FindChild("View"))
            if (auto* s = view->GetComponent<engine::SpriteRenderer>())
                s->SetSprite("Images/" + color + "/" + std::to_string(c->Pic));
        if (engine::Node* ice = tile->FindChild("Image"))
            if (auto* s = ice->GetComponent<engine::SpriteRenderer>())
                s->SetSprite("Images/冰/" + std::to_string(c->Pic));
        // A cell is 0.64 units wide and corners lie on half cells, so the corner (0.5, -0.5) sits
        // at (0.32, -0.32).
        tile->SetLocalPosition({v.x * 0.64f, v.y * 0.64f, 0});
        tile->AddComponent<CuteView>()->data = c;
    }
    block->AddComponent<engine::CompositeCollider2D>();
    auto* ctl = block->AddComponent<CubeController>();
    // The shared table entry is preferred; a shape the table lacks gets its own copy, so the block
    // does not depend on the caller's reference.
    ctl->Init(DataMgr::GetCubeData(cubeData.Number) ? DataMgr::GetCubeData(cubeData.Number)
                                                    : std::make_shared<const CubeData>(cubeData));
    return ctl;
}

// An irregular block is one whole prefab picked by color; cubeData supplies only the name and the
// table lookup. Returns null when the manager, the prefab or its controller is missing.
CubeController* GameMgr::Create2(const CubeData& cubeData, const std::string& color) {
    if (!Instance || !Instance->cubes) return nullptr;
    std::string path = "Prefabs/Group2/" + color;
    engine::Node* n = engine::Instantiate(path, Instance->cubes.get());
    if (!n) return nullptr;
    n->AddComponent<PrefabPath>()->Init(path, 0, "");
    n->name = cubeData.Number;
    auto* ctl = n->GetComponent<CubeController>();
    if (!ctl) {
        engine::Log::Error("{} has no CubeController", path);
        // Otherwise the unusable node would stay behind in the tower container.
        engine::Destroy(n);
        return nullptr;
    }
    ctl->Init(DataMgr::GetCubeData(cubeData.Number));
    ctl->cubeType = kIrregular;
    return ctl;
}

// Update calls this when a queued platform's timer runs out; random is the side as a sign, 1 or
// -1, which CreateCubeDelay drew.
void GameMgr::Create3(int random, Vec3 pos) {
    int n = engine::Random::Int(1, 2);
    std::string path = "Images/bg/" + (preTarget ? preTarget->scene : std::string("scene_1")) + "/" + std::to_string(n);
    if (!Instance || !Instance->cubes) return;
    engine::Node* inst = engine::Instantiate(path, Instance->cubes.get());
    if (!inst) return;
    inst->AddComponent<PrefabPath>()->Init(path, 0, "");
    inst->name = "Stable";
    if (auto* ctl = inst->GetComponent<CubeController>()) {
        ctl->cubeType = kStable;
        // Dead together with kStable makes ScaleDown2 treat the platform as held for good, while
        // TrackClimb does not count it as a landed block.
        ctl->isDead = true;
        ctl->SetConstraints(kFreezeAllMotion);
    }
    inst->SetPosition(pos);
    auto* sc = inst->AddComponent<StableCube>();
    sc->dir = {static_cast<float>(random), 0, 0};
    sc->oldX = _main ? _main->node()->position().x : 0;
}

}  // namespace game
