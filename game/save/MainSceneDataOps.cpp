// Recording the tower into the snapshot and rebuilding it (title screen).
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blocks/CubeCell.h"
#include "game/blocks/CubeController.h"
#include "game/config/DataMgr.h"
#include "game/play/GameMgr.h"
#include "game/play/PrefabPath.h"
#include "game/save/GameData.h"
#include "game/save/MainSceneData.h"
#include "game/ui/MainView.h"

namespace game {

namespace {

void Record(ComponentData& d, engine::Node* n) {
    d.position = MyVector3(n->position());
    d.rotation = MyVector3(n->eulerAngles());
    d.scale = MyVector3(n->localScale());
}

void Apply(const ComponentData& d, engine::Node* n) {
    n->SetPosition(d.position.ToVector3());
    n->SetEulerAngles(d.rotation.ToVector3());
    n->SetLocalScale(d.scale.ToVector3());
}

int ConstraintsOf(engine::Node* n) {
    auto* b = n->GetComponent<engine::Rigidbody2D>();
    return b ? static_cast<int>(b->constraints()) : 0;
}

}  // namespace

void MainSceneData::Init() {
    GameMgr* m = GameMgr::Instance;
    if (!m) return;
    engine::Node* decoration = m->mainView ? m->mainView->scene.get() : nullptr;
    SetMain(m->CameraNode(), decoration);
    SetCubes(m->cubes.get());
    DataMgr::Save();
}

void MainSceneData::SetMain(engine::Node* camera, engine::Node* decoration) {
    if (!main) {
        main = ComponentData{};
        main->components.emplace_back();
    }
    if (camera) Record(*main, camera);
    if (main->components.empty()) main->components.emplace_back();
    ComponentData& d = main->components[0];
    if (decoration) {
        Record(d, decoration);
        auto* marker = decoration->GetComponent<PrefabPath>();
        if (marker) d.prefab = marker->path;
        else d.prefab.reset();
    }
}

void MainSceneData::SetCubes(engine::Node* container) {
    if (!cubes) cubes = ComponentData{};
    if (!container) return;
    cubes->name = container->name;
    Record(*cubes, container);
    cubes->components.clear();
    for (size_t i = 0; i < container->childCount(); ++i) {
        engine::Node* child = container->GetChild(i);
        if (child->isDestroying()) continue;
        ComponentData d;
        Record(d, child);
        d.name = child->name;
        auto* marker = child->GetComponent<PrefabPath>();
        if (marker && marker->type == 1) {
            auto* c = child->GetComponent<CubeController>();
            if (c && c->isDead) {
                d.cubeData = c->data;
                d.color = marker->color;
                d.dirIndex = c->cell ? c->cell->index : 1;
                d.temp = c->temp;
                d.cubeType = c->cubeType;
                d.constraints2D = ConstraintsOf(child);
            }
        } else if (marker) {
            d.prefab = marker->path;
            if (child->GetComponent<engine::Rigidbody2D>()) d.constraints2D = ConstraintsOf(child);
        }
        cubes->components.push_back(std::move(d));
    }
}

void MainSceneData::GetMain(engine::Node* camera) const {
    if (!main || !camera) return;
    Apply(*main, camera);
    if (main->components.empty()) return;
    const ComponentData& d = main->components[0];
    if (!d.prefab) return;
    engine::Node* inst = engine::Instantiate(*d.prefab, camera);
    if (!inst) {
        engine::Log::Error("Snapshot: cannot rebuild {}", *d.prefab);
        return;
    }
    Apply(d, inst);
}

void MainSceneData::GetCubes(engine::Node* container) const {
    if (!cubes || !container) return;
    Apply(*cubes, container);
    for (const ComponentData& d : cubes->components) {
        if (d.prefab) {
            engine::Node* inst = engine::Instantiate(*d.prefab, container);
            if (!inst) {
                engine::Log::Error("Snapshot: cannot rebuild {}", *d.prefab);
                continue;
            }
            Apply(d, inst);
            inst->name = d.name;
            if (auto* b = inst->GetComponent<engine::Rigidbody2D>()) b->SetConstraints(d.constraints2D);
        } else if (d.cubeData) {
            if (engine::Node* n = CreateCube(d, container)) {
                Apply(d, n);
                n->name = d.name;
            }
        }
    }
}

engine::Node* MainSceneData::CreateCube(const ComponentData& d, engine::Node* parent) {
    if (!d.cubeData) return nullptr;
    CubeController* c = GameMgr::Create(*d.cubeData, d.color, parent);
    if (!c) return nullptr;
    c->data = d.cubeData;  // the snapshot's own copy, even if the configuration changed
    c->cubeType = d.cubeType;
    c->colorStr = d.color;
    c->SetDir(d.dirIndex);
    c->SetTemp(d.temp);
    c->isDead = true;
    c->SetConstraints(d.constraints2D);
    return c->node();
}

}  // namespace game
