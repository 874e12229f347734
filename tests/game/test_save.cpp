#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/config/DataMgr.h"
#include "game/config/JsonDataMgr.h"
#include "game/save/GameData.h"
#include "game/save/SaveData.h"
#include "tests/support/TestEngine.h"

using namespace game;
using testing_support::TempDir;
using testing_support::TestEngine;
namespace fs = std::filesystem;

namespace {

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        _assets.Write("Json/07_rewards3.json", R"({"Reward3Data": [
            {"Number": "r3_1"}, {"Number": "r3_2"}, {"Number": "r3_3"}]})");
        engine::Platform::SetLanguageOverride("en-US");
        _engine = std::make_unique<TestEngine>(_assets.path().string());
        JsonDataMgr::LoadResources();
        DataMgr::GameData = nullptr;
        engine::Log::ClearRecent();
    }
    void TearDown() override {
        DataMgr::GameData = nullptr;
        engine::Platform::SetLanguageOverride("");
    }
    fs::path SaveFile() const { return _engine->dataDir() / "Save.save"; }
    void WriteSave(const std::vector<uint8_t>& bytes) const {
        std::ofstream out(SaveFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> ReadSave() const {
        std::ifstream in(SaveFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempDir _assets;
    std::unique_ptr<TestEngine> _engine;
};

// A graph with something in every field, maps in a non-sorted order, float map keys and a
// snapshot holding a block type copy.
std::shared_ptr<GameData> RichGame() {
    auto g = std::make_shared<GameData>();
    g->loginDate = "2024/5/6 0:00:00";
    g->adCount = 3;
    g->curTime = "2024/5/6 13:07:01";
    g->isShowHelp = true;
    g->allAdCount = 21;
    g->Rewards = {{"r3_3", 2}, {"r3_1", 5}, {"r3_2", 0}};
    g->gold = 123456;
    g->curLevel = 7;
    g->codes = std::vector<std::string>{"GIFT2024", "hello"};
    g->settings.music = 0.25f;
    g->settings.sound = 0.8f;
    g->settings.language = "zh-CN";
    PlayerData& p = g->player;
    p.curHeight = 9876543210LL;
    p.curHeightUnit = "万米";
    p.size = 0.1f;
    p.scale = 2.75f;
    p.goldPer = 0.125f;
    p.cubeUpper = 0.05f;
    p.surplus = -2;
    p.targetIndex = 4;
    p.Big = {{1.5f, 2}, {0.25f, 1}, {-3.0f, 7}};
    p.Rewards = {{"gold", 2}, {"stick", 1}, {"r2_8_1", 3}};
    p.RewardTips = {"r2_3_1", "r2_9_1"};
    p.RebirthCountGold = 2;

    auto cube = std::make_shared<CubeData>();
    cube->Number = "cube_2_1";
    cube->Des_name = "L";
    cube->Level = 2;
    cube->Weight = 5;
    cube->Color = "红";
    cube->pose = {{3, "0,1"}, {1, "0,0"}};
    cube->dir = {{1, 1.0f}, {2, 2.0f}, {3, 1.0f}, {4, 2.0f}};

    g->scene = std::make_shared<MainSceneData>();
    ComponentData cam;
    cam.position = {0, 12.5f, -20};
    ComponentData deco;
    deco.prefab = "Prefabs/Scene/scene_2";
    cam.components.push_back(deco);
    g->scene->main = cam;
    ComponentData tower;
    tower.name = "cubes";
    ComponentData block;
    block.name = "cube_2_1";
    block.cubeData = cube;
    block.color = "红";
    block.dirIndex = 4;
    block.temp = 0.5f;
    block.rotation = {0, 0, 90};
    block.scale = {2, 2, 1};
    block.constraints2D = 7;
    ComponentData falling;  // recorded with its transform and name only
    falling.name = "cube_3_1";
    tower.components = {block, falling};
    g->scene->cubes = tower;
    return g;
}

}  // namespace

TEST_F(SaveTest, NewGameDefaultsFollowTheDeviceLanguage) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zh-TW", "zh-CN"}, {"zh-Hant-HK", "zh-CN"}, {"zh_CN", "zh-CN"}, {"zh", "zh-CN"},
        {"ja", "en-US"},    {"en-GB", "en-US"},      {"", "en-US"}};
    for (const auto& [device, expected] : cases) {
        engine::Platform::SetLanguageOverride(device);
        DataMgr::GameData = nullptr;
        EXPECT_EQ(DataMgr::New()->settings.language, expected) << device;
    }

    engine::Platform::SetLanguageOverride("zh-TW");
    DataMgr::GameData = nullptr;
    DataMgr::Load();  // first start: no file
    const GameData& g = *DataMgr::GameData;
    EXPECT_EQ(g.settings.music, 0.5f);
    EXPECT_EQ(g.settings.sound, 0.5f);
    EXPECT_EQ(g.curLevel, -1);
    EXPECT_EQ(g.gold, 0);
    EXPECT_EQ(g.Rewards, (OrderedMap<std::string, int32_t>{{"r3_1", 0}, {"r3_2", 0}, {"r3_3", 0}}));
    EXPECT_EQ(g.scene, nullptr);
    EXPECT_FALSE(g.codes.has_value());
    EXPECT_EQ(g.loginDate, "2023/3/14 0:00:00");
    EXPECT_EQ(g.player.curHeightUnit, "米");
    EXPECT_EQ(g.player.targetIndex, -1);
    EXPECT_EQ(g.player.Rewards, (OrderedMap<std::string, int32_t>{{"gold", 0}, {"stick", 0}}));
    EXPECT_FALSE(engine::Log::RecentContains("Load failed"));
    EXPECT_FALSE(fs::exists(SaveFile()));  // nothing written until the first save
    EXPECT_EQ(DataMgr::New(), DataMgr::GameData);
}

TEST_F(SaveTest, HasCodeCreatesTheListAndComparesExactly) {
    GameData g;
    EXPECT_FALSE(g.HasCode("GIFT"));
    ASSERT_TRUE(g.codes.has_value());
    EXPECT_TRUE(g.codes->empty());
    g.codes->push_back("GIFT");
    EXPECT_TRUE(g.HasCode("GIFT"));
    EXPECT_FALSE(g.HasCode("gift"));
    EXPECT_FALSE(g.HasCode("GIFT "));
}

TEST_F(SaveTest, SaveThenLoadReadsEveryFieldBack) {
    DataMgr::GameData = RichGame();
    const GameData expected = *DataMgr::GameData;
    DataMgr::Save();
    DataMgr::GameData = nullptr;
    DataMgr::Load();
    ASSERT_TRUE(DataMgr::GameData);
    const GameData& g = *DataMgr::GameData;
    EXPECT_TRUE(g == expected);
    EXPECT_EQ(g.player.Big.begin()->first, 1.5f);
    EXPECT_EQ(g.scene->cubes->components[0].cubeData->pose.begin()->first, 3);
    EXPECT_FALSE(g.scene->cubes->components[1].prefab.has_value());
    EXPECT_FALSE(g.scene->cubes->components[1].cubeData);
    EXPECT_FALSE(fs::exists(SaveFile().string() + ".tmp"));
    EXPECT_FALSE(engine::Log::RecentContains("failed"));
}

TEST_F(SaveTest, DamagedFilesAreLoggedAndTheGraphInMemoryStays) {
    using J = nlohmann::ordered_json;
    const std::vector<uint8_t> good = SaveData::Encode(*RichGame());
    J doc = J::from_cbor(good);
    auto variant = [&](auto edit) {
        J copy = doc;
        edit(copy);
        return J::to_cbor(copy);
    };
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"zero bytes", {}},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"garbage", {0x47, 0x61, 0x72, 0xff, 0x00, 0x13, 0x37, 0xfe}},
        {"trailing bytes", [&] { auto b = good; b.push_back(0); return b; }()},
        {"other root type", variant([](J& j) { j["root"]["$type"] = "PlayerData"; })},
        {"record without type", variant([](J& j) { j["root"]["player"].erase("$type"); })},
        {"text where a number belongs", variant([](J& j) { j["root"]["gold"] = "lots"; })},
        {"int overflow", variant([](J& j) { j["root"]["adCount"] = 1LL << 40; })},
        {"missing field", variant([](J& j) { j["root"]["settings"].erase("language"); })},
        {"map entry not a pair", variant([](J& j) { j["root"]["Rewards"][0] = J::array({"r3_1"}); })},
        {"future format", variant([](J& j) { j["format"] = 2; })},
        {"not a record", J::to_cbor(J::array({1, 2, 3}))},
        {"deep nesting", [] { std::vector<uint8_t> b(200000, 0x81); b.push_back(0); return b; }()},
    };
    for (const auto& [what, bytes] : cases) {
        WriteSave(bytes);
        engine::Log::ClearRecent();
        DataMgr::GameData = std::make_shared<GameData>();
        DataMgr::GameData->gold = 77;
        DataMgr::Load();
        ASSERT_TRUE(DataMgr::GameData) << what;
        EXPECT_EQ(DataMgr::GameData->gold, 77) << what;
        EXPECT_TRUE(engine::Log::RecentContains("Load failed. Error: ")) << what;

        DataMgr::GameData = nullptr;  // first start with a damaged file: defaults
        DataMgr::Load();
        ASSERT_TRUE(DataMgr::GameData) << what;
        EXPECT_EQ(DataMgr::GameData->gold, 0) << what;
        EXPECT_EQ(DataMgr::GameData->curLevel, -1) << what;
    }
}

TEST_F(SaveTest, DamagedMainFileFallsBackToTheBackup) {
    auto g = RichGame();
    g->gold = 1;
    ASSERT_TRUE(SaveData::Save(*g, "Save"));
    g->gold = 2;
    ASSERT_TRUE(SaveData::Save(*g, "Save"));
    EXPECT_EQ(SaveData::Load<GameData>("Save")->gold, 2);  // a whole main file wins

    auto bytes = ReadSave();
    bytes.resize(bytes.size() - 3);
    WriteSave(bytes);
    engine::Log::ClearRecent();
    DataMgr::Load();
    ASSERT_TRUE(DataMgr::GameData);
    EXPECT_EQ(DataMgr::GameData->gold, 1);
    EXPECT_TRUE(engine::Log::RecentContains("Load failed. Error: "));
    EXPECT_TRUE(engine::Log::RecentContains("reading the backup"));

    // The next save replaces the damaged file and leaves the good backup alone.
    DataMgr::GameData->gold = 3;
    DataMgr::Save();
    EXPECT_EQ(SaveData::Load<GameData>("Save")->gold, 3);
    WriteSave({0x00});
    EXPECT_EQ(SaveData::Load<GameData>("Save")->gold, 1);
}

TEST_F(SaveTest, UpgradesMissingFromAnOlderSaveStartAtLevelZero) {
    auto g = RichGame();
    g->Rewards = {{"r3_2", 4}, {"r3_1", 1}, {"r3_old", 2}};
    ASSERT_TRUE(SaveData::Save(*g, "Save"));
    DataMgr::Load();
    EXPECT_EQ(DataMgr::GameData->Rewards,
              (OrderedMap<std::string, int32_t>{{"r3_2", 4}, {"r3_1", 1}, {"r3_old", 2}, {"r3_3", 0}}));
}

TEST_F(SaveTest, SaveFailuresAreLoggedNotThrown) {
    DataMgr::GameData = RichGame();
    EXPECT_FALSE(SaveData::Save(*DataMgr::GameData, "../outside"));
    EXPECT_TRUE(engine::Log::RecentContains("Save failed. Error: "));

    TempDir other;
    auto blocker = other.Write("file", "x");
    engine::Platform::SetDataDirOverride((blocker / "data").string());  // a folder below a file
    engine::Log::ClearRecent();
    DataMgr::Save();
    EXPECT_TRUE(engine::Log::RecentContains("Save failed. Error: "));
    EXPECT_EQ(DataMgr::GameData->gold, 123456);
}
