// A save file edited by hand reaches the title screen, which rebuilds its tower: paths out of
// the assets folder are refused, absurd sizes are clamped or refused, and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/config/DataMgr.h"
#include "game/play/CubeUtils.h"
#include "game/save/GameData.h"
#include "game/save/SaveData.h"
#include "tests/support/GameFixture.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// The shipped assets seen through a folder of links, with a prefab planted beside it: a path
// that got out of the assets folder would find and build it.
class AssetsWithANeighbour {
public:
    // The assets folder is a real directory and only its entries are links, so ".." from it leads
    // to the temporary folder with the planted file and not to the repository. Outside.json is a
    // valid prefab, so only the path check keeps it from being built.
    AssetsWithANeighbour() {
        fs::create_directory(assets());
        for (const auto& ent : fs::directory_iterator(testing_support::RepoAssets()))
            fs::create_directory_symlink(ent.path(), assets() / ent.path().filename());
        _root.Write("Outside.json", R"({"name": "Outside", "components": []})");
    }
    fs::path assets() const { return _root.path() / "assets"; }
    // Given without the extension, as the prefab paths in a save are.
    std::string outsideAbsolute() const { return (_root.path() / "Outside").string(); }

private:
    testing_support::TempDir _root;
};

// An entry with no prefab value stands for a plain container or for a block described by its
// cubeData.
ComponentData Entry(const std::string& name, std::optional<std::string> prefab) {
    ComponentData d;
    d.name = name;
    d.prefab = std::move(prefab);
    d.scale = {1, 1, 1};
    return d;
}

// A title-screen tower: the scene backdrop, the base and one tiled block.
GameData TowerSave() {
    // The order of the tower entries matters: the base is entry 0 and the block entry 1, and the
    // tests edit them by these positions, in the structures as well as in the raw JSON.
    GameData g;
    g.scene = std::make_shared<MainSceneData>();
    ComponentData cam = Entry("", std::nullopt);
    cam.position = {0, 0, -20};
    cam.components.push_back(Entry("", "Prefabs/Scene/scene_1"));
    g.scene->main = cam;
    ComponentData tower = Entry("Cubes", std::nullopt);
    tower.components.push_back(Entry("base(Clone)", "Prefabs/Ui/base"));
    ComponentData block = Entry("c1", std::nullopt);
    block.cubeData = DataMgr::GetCubeData("cube_1_1");
    block.color = "红";
    block.dirIndex = 1;
    block.position = {0, 2, 0};
    tower.components.push_back(block);
    g.scene->cubes = tower;
    return g;
}

class TamperedSave : public ::testing::Test {
protected:
    void SetUp() override { f = std::make_unique<testing_support::GameFixture>(_assets.assets().string()); }

    // Writes the save, opens the title screen and lets it run a little.
    void OpenTitleWith(const GameData& g) { OpenTitleWith(SaveData::Encode(g)); }
    void OpenTitleWith(const std::vector<uint8_t>& bytes) {
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the whole file is on disk before the title loads it. Binary mode keeps the bytes from
        // being changed on the way.
        std::ofstream(f->test().dataDir() / "Save.save", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Cleared so that the log checks match only messages from this load, which matters where a
        // test opens the title several times.
        engine::Log::ClearRecent();
        ASSERT_TRUE(f->Load("Login"));
        f->Step(30);
        // Looked up after each load, because the nodes of the previous scene are gone.
        tower = f->engine().FindNode("Cubes");
        ASSERT_NE(tower, nullptr);
    }
    bool Built(const std::string& name) const { return tower->FindChild(name) != nullptr; }
    static bool Logged(const std::string& fragment) { return engine::Log::RecentContains(fragment); }
    static size_t LongestLogLine() {
        size_t n = 0;
        for (const auto& l : engine::Log::Recent()) n = std::max(n, l.size());
        return n;
    }

    // Declared before the fixture, so it is destroyed after it: the asset folder exists as long as
    // the engine does.
    AssetsWithANeighbour _assets;
    std::unique_ptr<testing_support::GameFixture> f;
    engine::Node* tower = nullptr;
};

TEST_F(TamperedSave, PathsOutOfTheAssetsAreRefusedAndTheRestOfTheTowerComesBack) {
    // Covers relative and absolute paths, climbing hidden behind a valid folder, backslashes, a
    // drive letter and an overlong name. The position in the list becomes the node name, bad0,
    // bad1 and so on.
    const std::vector<std::string> paths = {
        "../Outside",
        _assets.outsideAbsolute(),
        "/etc/passwd",
        "../../../../../../../../etc/passwd",
        "Prefabs/../../Outside",
        "Prefabs/./../../Outside",
        "..\\Outside",
        "C:/Outside",
        "",
        "Prefabs/" + std::string(4000, 'a'),
    };
    GameData g = TowerSave();
    // The backdrop is stored apart from the tower, so its path is tampered with as well.
    g.scene->main->components[0].prefab = "../Outside";
    for (size_t i = 0; i < paths.size(); ++i)
        g.scene->cubes->components.push_back(Entry("bad" + std::to_string(i), paths[i]));
    OpenTitleWith(g);

    // A built prefab carries "(Clone)" after its name, like the base, so this is the name the
    // planted file would have had.
    EXPECT_EQ(f->engine().FindNode("Outside(Clone)"), nullptr) << "a file beside the assets was built";
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_FALSE(Built("bad" + std::to_string(i))) << paths[i];
    EXPECT_TRUE(Logged("Refused resource path outside the assets folder: ../Outside"));
    EXPECT_TRUE(Logged("Refused resource path outside the assets folder: /etc/passwd"));
    // This path stays inside the assets folder and so passes the first check. It fails later
    // because nothing can be built from it, hence the different message.
    EXPECT_TRUE(Logged("Snapshot: cannot rebuild Prefabs/aaaa"));
    EXPECT_LT(LongestLogLine(), 400u) << "a long path from the file is shortened in the log";
    EXPECT_TRUE(Built("base(Clone)"));
    EXPECT_TRUE(Built("c1"));
}

TEST_F(TamperedSave, OversizedOrAbsurdSnapshotsAreClampedOrRefused) {
    {
        SCOPED_TRACE("thousands of entries: the first 2000 come back");
        GameData g = TowerSave();
        // Replaces the base and the block too, so each child counted below comes from these
        // identical entries.
        g.scene->cubes->components.assign(5000, Entry("img", "Prefabs/CubeImage"));
        OpenTitleWith(g);
        EXPECT_EQ(tower->childCount(), 2000u);
        EXPECT_TRUE(Logged("Snapshot: 5000 tower entries, only the first 2000 are rebuilt"));
    }
    {
        SCOPED_TRACE("placements and shapes we never write: those entries are left out");
        GameData g = TowerSave();
        auto& list = g.scene->cubes->components;
        ComponentData far = list[0], huge = list[0], sprawling = list[1];
        far.name = "far";
        // Still a finite float, just below the largest one, so a check for infinity alone would
        // let it through.
        far.position = {3e38f, 0, 0};
        huge.name = "huge";
        huge.scale = {1e30f, 1, 1};
        // The block type is shared with the configuration, so the shape is changed in a copy.
        auto shape = std::make_shared<CubeData>(*list[1].cubeData);
        shape->pose = {{1, "0,0"}, {2, "100000,0"}};
        sprawling.name = "sprawling";
        sprawling.cubeData = shape;
        list.insert(list.end(), {far, huge, sprawling});
        // Set after sprawling was copied, so only c1 carries the extreme value, and c1 must still
        // be built.
        list[1].temp = -3e38f;
        OpenTitleWith(g);
        EXPECT_FALSE(Built("far"));
        EXPECT_FALSE(Built("huge"));
        EXPECT_FALSE(Built("sprawling"));
        // Entries are counted from 0: the base is 0, c1 is 1, so the first one added is 2.
        EXPECT_TRUE(Logged("Snapshot: tower entry 2 (far) is placed out of range; left out"));
        EXPECT_TRUE(Logged("Snapshot: block sprawling has an impossible shape (cell \"100000,0\"); left out"));
        EXPECT_TRUE(Built("base(Clone)"));
        EXPECT_TRUE(Built("c1"));
    }
    {
        SCOPED_TRACE("a tower squashed to a denormal height: not rebuilt at all");
        GameData g = TowerSave();
        // Below the smallest normal float but not zero, so comparing with zero would not catch it.
        g.scene->cubes->scale.y = 5.8e-39f;
        OpenTitleWith(g);
        // Here even the valid base is missing: a bad placement of the tower itself rejects the
        // whole tower, while a bad entry drops only itself.
        EXPECT_EQ(tower->childCount(), 0u);
        EXPECT_TRUE(Logged("Snapshot: the tower placement is out of range; the tower is not rebuilt"));
    }
    using J = nlohmann::ordered_json;
    const J good = J::from_cbor(SaveData::Encode(TowerSave()));
    // Edits a fresh copy of the decoded save, so the rows do not affect each other. Working on the
    // JSON allows wrong types that GameData could not hold.
    auto edited = [&](auto edit) {
        J j = good;
        edit(j);
        return J::to_cbor(j);
    };
    // Unlike the snapshots above, each of these makes the whole file fail to load. The oversized
    // text is 9 MiB, and 1e300 fits a double but turns infinite as a float.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> refused = {
        {"a million entries of the wrong type",
         edited([](J& j) { j["root"]["scene"]["cubes"]["components"] = J(std::vector<J>(1000000, J(nullptr))); })},
        {"a file far larger than any tower", edited([](J& j) { j["root"]["loginDate"] = std::string(9u << 20, 'x'); })},
        {"a map of a thousand entries", edited([](J& j) {
             J pose = J::array();
             for (int i = 0; i < 1000; ++i) pose.push_back(J::array({i, "0,0"}));
             j["root"]["scene"]["cubes"]["components"][1]["cubeData"]["pose"] = pose;
         })},
        {"a number where a path belongs",
         edited([](J& j) { j["root"]["scene"]["cubes"]["components"][0]["prefab"] = 5; })},
        {"a text where a block type belongs",
         edited([](J& j) { j["root"]["scene"]["cubes"]["components"][1]["cubeData"] = "cube_1_1"; })},
        {"an infinite position", edited([](J& j) { j["root"]["scene"]["main"]["position"]["y"] = 1e300; })},
    };
    for (const auto& [what, bytes] : refused) {
        SCOPED_TRACE(what);
        // Otherwise the game left from the row before would still be in memory and could pass for
        // the fresh one.
        DataMgr::GameData = nullptr;  // a fresh start meeting the file
        OpenTitleWith(bytes);
        EXPECT_TRUE(Logged("Load failed. Error: "));
        EXPECT_LT(LongestLogLine(), 400u);
        // Nothing of the file is kept, not even its valid parts, and the base checked next belongs
        // to the default tower.
        EXPECT_EQ(DataMgr::GameData->scene, nullptr) << "the title starts from a fresh game";
        EXPECT_TRUE(Built("base(Clone)")) << "and shows the starting tower";
    }
}

}  // namespace
