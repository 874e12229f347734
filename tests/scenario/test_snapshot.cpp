// The tower snapshot of a real run: recorded, rebuilt under another container, saved and loaded.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/CubeCell.h"
#include "game/play/PrefabPath.h"
#include "game/save/MainSceneData.h"
#include "tests/scenario/PlayfieldSupport.h"

using namespace game;
using playfield::Constraints;
using playfield::Field;

namespace {

// Folds an angle into -180 to 180, so that equal turns written differently compare as equal: 350
// and -10 both give -10.
float Angle(float deg) { return std::remainder(deg, 360.0f); }

// Every landed block of `from` has its twin in `rebuilt`; the falling block has none.
void ExpectSameTower(engine::Node* from, engine::Node* rebuilt, const std::string& falling) {
    EXPECT_EQ(rebuilt->FindChild(falling), nullptr) << "a falling block is not rebuilt";
    size_t landed = 0;
    for (size_t i = 0; i < from->childCount(); ++i) {
        auto* a = from->GetChild(i)->GetComponent<CubeController>();
        // Children without a controller and blocks still falling are passed over. The others are
        // paired by node name, so names within the tower must be unique.
        if (!a || !a->isDead) continue;
        ++landed;
        const std::string name = a->node()->name;
        SCOPED_TRACE(name);
        engine::Node* twin = rebuilt->FindChild(name);
        ASSERT_NE(twin, nullptr);
        auto* b = twin->GetComponent<CubeController>();
        ASSERT_NE(b, nullptr);
        const engine::Vec3 pa = a->node()->position(), pb = twin->position();
        EXPECT_NEAR(pa.x, pb.x, 1e-4f);
        EXPECT_NEAR(pa.y, pb.y, 1e-4f);
        EXPECT_NEAR(Angle(a->node()->eulerAngles().z), Angle(twin->eulerAngles().z), 1e-3f);
        EXPECT_FLOAT_EQ(a->node()->localScale().x, twin->localScale().x);
        EXPECT_EQ(Constraints(b), Constraints(a));
        EXPECT_TRUE(b->isDead);
        // Entries of another type are compared by placement and constraints only; the block fields
        // below are read just for type 1.
        if (a->node()->GetComponent<PrefabPath>()->type != 1) continue;
        EXPECT_EQ(b->data->Number, a->data->Number);
        EXPECT_EQ(b->cubeType, a->cubeType);
        EXPECT_EQ(b->colorStr, a->colorStr);
        EXPECT_EQ(b->cell->index, a->cell->index);
        EXPECT_FLOAT_EQ(b->temp, a->temp);
    }
    // Without this count an empty tower would pass, since the loop would compare nothing.
    EXPECT_EQ(landed, 3u) << "base and two landed blocks";
}

TEST(Snapshot, TowerIsRebuiltUnderAnotherContainerAlsoAfterSaveAndLoad) {
    Field f;
    CubeController* c1 = f.WaitFor("c1");
    ASSERT_NE(c1, nullptr);
    // Set while c1 is still falling, so that c2 is the block that takes it.
    f.m->nextCubeData = f.m->GetNextCubeData(kGold);
    ASSERT_TRUE(f.Land(c1));
    // Gives c1 a value to carry through the snapshot; it shows again below as the ice picture's
    // alpha of 0.3.
    c1->SetTemp(30);
    CubeController* c2 = f.WaitFor("c2");
    ASSERT_NE(c2, nullptr);
    ASSERT_TRUE(f.Land(c2));
    // A third block has to be in the air, so that there is a falling one for the snapshot to leave
    // out.
    ASSERT_NE(f.WaitFor("c3"), nullptr);
    ASSERT_EQ(Constraints(c2), kFreezeAllMotion) << "the gold block froze meanwhile";
    f.m->SetPause(true);  // nothing moves between recording and comparing

    // This shared pointer keeps the recorded graph alive after Load has put another in its place,
    // which the comparison at the end needs.
    auto recorded = DataMgr::GameData->scene;
    ASSERT_NE(recorded, nullptr);
    recorded->Init();  // records and saves
    engine::Node* first = f.f.engine().CreateNode("Rebuilt");
    recorded->GetCubes(first);
    ExpectSameTower(f.m->cubes.get(), first, "c3");
    EXPECT_EQ(Constraints(first->FindChild("base(Clone)")->GetComponent<CubeController>()), kFreezeAllMotion);
    auto* ice = first->FindChild("c1")->GetChild(0)->FindChild("Image")->GetComponent<engine::SpriteRenderer>();
    EXPECT_FLOAT_EQ(ice->color.a, 0.3f) << "the ice picture comes back with the ice";

    DataMgr::Load();
    ASSERT_NE(DataMgr::GameData, nullptr);
    ASSERT_NE(DataMgr::GameData->scene.get(), recorded.get()) << "a fresh graph from the file";
    // Compares the contents, as the line above has shown that the two are separate objects.
    EXPECT_EQ(*DataMgr::GameData->scene, *recorded);
    engine::Node* second = f.f.engine().CreateNode("Loaded");
    DataMgr::GameData->scene->GetCubes(second);
    ExpectSameTower(f.m->cubes.get(), second, "c3");
}

}  // namespace
