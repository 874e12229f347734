// Recording the tower into the snapshot and rebuilding it (title screen).
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blocks/CubeCell.h"
#include "game/blocks/CubeController.h"
#include "game/config/DataMgr.h"
#include "game/play/CubeUtils.h"
#include "game/play/GameMgr.h"
#include "game/play/PrefabPath.h"
#include "game/save/GameData.h"
#include "game/save/MainSceneData.h"
#include "game/ui/MainView.h"

namespace game {

namespace {

// The save file is outside input: a snapshot is rebuilt only as far as we could have written it.
constexpr size_t kMaxTowerEntries = 2000;  // a tall tower holds a few hundred objects
constexpr float kMaxPosition = 1e6f;       // world units and degrees, far beyond any tower
constexpr float kMaxScale = 100.0f;        // blocks grow a few times at most
constexpr float kMinScale = 1e-6f;         // below this (zero aside) transform maths underflows
constexpr size_t kMaxShapeCells = 64;      // block types have up to eight cells
constexpr float kMaxCellOffset = 16.0f;    // cells of one block touch each other

// The limit is inclusive. A NaN or infinite coordinate fails, because no comparison with NaN is
// true, so damaged numbers are turned down without a separate test.
bool Within(const MyVector3& v, float limit) {
    return std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
}

// Judges one axis by magnitude, so mirrored scales pass: -2 and 0 are accepted, while 1e-7, 150
// and NaN are refused.
bool UsableScale(float s) { return s == 0 || (std::fabs(s) >= kMinScale && std::fabs(s) <= kMaxScale); }

// A placement physics and drawing can take (the physics asserts on absurd sizes).
bool UsablePlacement(const ComponentData& d) {
    // GetMain and GetCubes ask this before they create or move a node, so a refused entry leaves
    // nothing half built in the scene.
    return Within(d.position, kMaxPosition) && Within(d.rotation, kMaxPosition) && UsableScale(d.scale.x) &&
           UsableScale(d.scale.y) && UsableScale(d.scale.z);
}

// Texts from the file go into log lines shortened.
std::string Shown(const std::string& s) { return s.size() <= 80 ? s : s.substr(0, 80) + "..."; }

// Why a recorded block type cannot make a block, or "" when it can.
std::string ShapeProblem(const CubeData& c) {
    // The count is tested first so that an oversized pose is refused without parsing its cells.
    // With no cells at all the loop below would find nothing wrong.
    if (c.pose.size() == 0 || c.pose.size() > kMaxShapeCells) return std::to_string(c.pose.size()) + " cells";
    for (const auto& [key, text] : c.pose) {
        auto p = CubeUtils::TryGetPosByData(text);
        if (!p || std::fabs(p->x) > kMaxCellOffset || std::fabs(p->y) > kMaxCellOffset)
            return "cell \"" + Shown(text) + "\"";
    }
    return "";
}

// Record and Apply are a pair: both go through the same position, Euler angles and local scale, so
// a change to one needs the same change in the other or old snapshots come back displaced.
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

// A node without a body gives 0, the same value as a body with nothing frozen. Freezing x and
// rotation gives 1 + 4 = 5.
int ConstraintsOf(engine::Node* n) {
    auto* b = n->GetComponent<engine::Rigidbody2D>();
    return b ? static_cast<int>(b->constraints()) : 0;
}

}  // namespace

// Refreshes both halves of the snapshot before saving. Without a GameMgr nothing is recorded or
// saved; without a main view the decoration is passed as null and its earlier record stays.
void MainSceneData::Init() {
    GameMgr* m = GameMgr::Instance;
    if (!m) return;
    engine::Node* decoration = m->mainView ? m->mainView->scene.get() : nullptr;
    SetMain(m->CameraNode(), decoration);
    SetCubes(m->cubes.get());
    DataMgr::Save();
}

// A null camera or decoration leaves its previous record untouched. The decoration sits in entry 0
// of the camera's components, where GetMain looks for it.
void MainSceneData::SetMain(engine::Node* camera, engine::Node* decoration) {
    if (!main) {
        main = ComponentData{};
        main->components.emplace_back();
    }
    if (camera) Record(*main, camera);
    // A snapshot read from a file can hold a camera record with no entries, and indexing entry 0
    // below needs one.
    if (main->components.empty()) main->components.emplace_back();
    ComponentData& d = main->components[0];
    if (decoration) {
        Record(d, decoration);
        // A decoration without a marker has no path to re-create it from. Clearing the old path
        // makes GetMain stop after the camera instead of bringing back an earlier decoration.
        auto* marker = decoration->GetComponent<PrefabPath>();
        if (marker)
            d.prefab = marker->path;
        else
            d.prefab.reset();
    }
}

// Replaces the whole entry list on each call, in child order. With a null container the earlier
// entries are kept.
void MainSceneData::SetCubes(engine::Node* container) {
    if (!cubes) cubes = ComponentData{};
    if (!container) return;
    cubes->name = container->name;
    Record(*cubes, container);
    cubes->components.clear();
    for (size_t i = 0; i < container->childCount(); ++i) {
        engine::Node* child = container->GetChild(i);
        // A node being destroyed can still be listed as a child; recording it would bring it back
        // on the next rebuild.
        if (child->isDestroying()) continue;
        ComponentData d;
        Record(d, child);
        d.name = child->name;
        auto* marker = child->GetComponent<PrefabPath>();
        // Objects of type 1 are stored by block data and the others by prefab path, which is how
        // GetCubes tells them apart. A type 1 object that is not yet dead gets only its placement
        // and name, and GetCubes builds nothing from such an entry.
        if (marker && marker->type == 1) {
            auto* c = child->GetComponent<CubeController>();
            if (c && c->isDead) {
                d.cubeData = c->data;
                d.color = marker->color;
                // A block without a cell is recorded with direction 1.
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

// Places the camera first and then hangs the decoration under it. A problem with the decoration
// leaves the camera where the snapshot put it.
void MainSceneData::GetMain(engine::Node* camera) const {
    if (!main || !camera) return;
    if (!UsablePlacement(*main)) {
        engine::Log::Error("Snapshot: the camera placement is out of range; the scene is not rebuilt");
        return;
    }
    Apply(*main, camera);
    if (main->components.empty()) return;
    const ComponentData& d = main->components[0];
    if (!d.prefab) return;
    if (!UsablePlacement(d)) {
        engine::Log::Error("Snapshot: the placement of {} is out of range; left out", Shown(*d.prefab));
        return;
    }
    engine::Node* inst = engine::Instantiate(*d.prefab, camera);
    if (!inst) {
        engine::Log::Error("Snapshot: cannot rebuild {}", Shown(*d.prefab));
        return;
    }
    // Applied after instantiation so that the recorded placement replaces the one the prefab came
    // with.
    Apply(d, inst);
}

void MainSceneData::GetCubes(engine::Node* container) const {
    if (!cubes || !container) return;
    if (!UsablePlacement(*cubes)) {
        engine::Log::Error("Snapshot: the tower placement is out of range; the tower is not rebuilt");
        return;
    }
    // The container is placed before it gets children, since moving it afterwards would carry them
    // along.
    Apply(*cubes, container);
    size_t count = cubes->components.size();
    // Entries left out below still count towards the limit: of 2500 entries, only indexes 0 to
    // 1999 are looked at.
    if (count > kMaxTowerEntries) {
        engine::Log::Error("Snapshot: {} tower entries, only the first {} are rebuilt", count, kMaxTowerEntries);
        count = kMaxTowerEntries;
    }
    for (size_t i = 0; i < count; ++i) {
        const ComponentData& d = cubes->components[i];
        if (!UsablePlacement(d)) {
            engine::Log::Error("Snapshot: tower entry {} ({}) is placed out of range; left out", i, Shown(d.name));
            continue;
        }
        // A prefab path takes precedence over block data. An entry with neither is passed over
        // without a log line.
        if (d.prefab) {
            engine::Node* inst = engine::Instantiate(*d.prefab, container);
            if (!inst) {
                engine::Log::Error("Snapshot: cannot rebuild {}", Shown(*d.prefab));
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

// Returns null when there is no block data, the shape is refused or the block cannot be created.
// Position, name and scale are left to the caller, which must also have checked the placement.
engine::Node* MainSceneData::CreateCube(const ComponentData& d, engine::Node* parent) {
    if (!d.cubeData) return nullptr;
    // Must come before GameMgr::Create, which is handed this same data from the file.
    if (std::string why = ShapeProblem(*d.cubeData); !why.empty()) {
        engine::Log::Error("Snapshot: block {} has an impossible shape ({}); left out", Shown(d.name), why);
        return nullptr;
    }
    CubeController* c = GameMgr::Create(*d.cubeData, d.color, parent);
    if (!c) return nullptr;
    c->data = d.cubeData;  // the snapshot's own copy, even if the configuration changed
    c->cubeType = d.cubeType;
    c->colorStr = d.color;
    c->SetDir(d.dirIndex);
    // Out-of-range values are pulled in rather than refused: 250 becomes 100 and -3 becomes 0.
    c->SetTemp(std::clamp(d.temp, 0.0f, 100.0f));
    // SetCubes stores block data only for dead blocks, so without this flag a rebuilt block would
    // drop out of the next snapshot.
    c->isDead = true;
    c->SetConstraints(d.constraints2D);
    return c->node();
}

}  // namespace game
