/*
 * Tests the save file from both ends: what the game writes, and what its reader accepts, repairs
 * or refuses. Most tests start from RichGame, a graph with distinctive values, and pass it through
 * SaveData::Encode and Decode in memory, or through DataMgr::Save and Load by way of the file and
 * its backup. A second writer, the Tree functions, builds the expected bytes from the same records
 * with the JSON library, which gives a reference for the layout and a tree that tests can edit
 * into damaged or unusual files. SaveTest resets the static game data around each test.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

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
    // The three upgrades are what a new game's Rewards are built from, so the documents are loaded
    // before any graph is made. The device language is pinned so that defaults do not depend on
    // the machine. Game data starts out null, as at a first start, and the log is cleared last so
    // that messages from the setup cannot satisfy a later check.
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
    // Overwrites the main file directly, without the game's writer, so the backup stays as it was.
    void WriteSave(const std::vector<uint8_t>& bytes) const {
        std::ofstream out(SaveFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened gives an empty vector, not an error.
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
    // Builds a new graph on each call, so a test may change its copy freely. The stored file
    // every_field.save is compared with this graph, so a value changed here no longer matches that
    // file.
    auto g = std::make_shared<GameData>();
    g->loginDate = "2024/5/6 0:00:00";
    g->adCount = 3;
    g->curTime = "2024/5/6 13:07:01";
    g->isShowHelp = true;
    g->allAdCount = 21;
    // Neither ascending nor descending, so a reader that sorted the entries would be noticed. The
    // same holds for player.Big below.
    g->Rewards = {{"r3_3", 2}, {"r3_1", 5}, {"r3_2", 0}};
    g->gold = 123456;
    g->curLevel = 7;
    g->codes = std::vector<std::string>{"GIFT2024", "hello"};
    g->settings.music = 0.25f;
    g->settings.sound = 0.8f;
    g->settings.language = "zh-CN";
    PlayerData& p = g->player;
    // Too large for 32 bits.
    p.curHeight = 9876543210LL;
    p.curHeightUnit = "万米";
    // 0.1 has no exact binary form, so this field shows whether the same float comes back after
    // the trip through the file.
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
    // Stores a copy of cam, so the decoration has to be added to it beforehand. The tower is
    // filled before it is assigned for the same reason.
    g->scene->main = cam;
    ComponentData tower;
    tower.name = "cubes";
    ComponentData block;
    block.name = "cube_2_1";
    // The block type is held by pointer here, yet the file stores its contents inside the block;
    // loading gives an object of its own.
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
    // A tag for Chinese selects zh-CN whatever its region or script, with a hyphen, an underscore
    // or nothing after it. The others, including an empty one, select en-US.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zh-TW", "zh-CN"}, {"zh-Hant-HK", "zh-CN"}, {"zh_CN", "zh-CN"}, {"zh", "zh-CN"},
        {"ja", "en-US"},    {"en-GB", "en-US"},      {"", "en-US"}};
    for (const auto& [device, expected] : cases) {
        engine::Platform::SetLanguageOverride(device);
        // Each language has to start without a graph, or the language chosen for the previous case
        // could remain.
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
    // One entry for each upgrade record, at level 0 and in document order.
    EXPECT_EQ(g.Rewards, (OrderedMap<std::string, int32_t>{{"r3_1", 0}, {"r3_2", 0}, {"r3_3", 0}}));
    EXPECT_EQ(g.scene, nullptr);
    EXPECT_FALSE(g.codes.has_value());
    EXPECT_EQ(g.loginDate, "2023/3/14 0:00:00");
    EXPECT_EQ(g.player.curHeightUnit, "米");
    EXPECT_EQ(g.player.targetIndex, -1);
    EXPECT_EQ(g.player.Rewards, (OrderedMap<std::string, int32_t>{{"gold", 0}, {"stick", 0}}));
    // A missing file is the normal first start, so it must not be reported as a failure.
    EXPECT_FALSE(engine::Log::RecentContains("Load failed"));
    EXPECT_FALSE(fs::exists(SaveFile()));  // nothing written until the first save
    EXPECT_EQ(DataMgr::New(), DataMgr::GameData);
}

TEST_F(SaveTest, HasCodeCreatesTheListAndComparesExactly) {
    GameData g;
    EXPECT_FALSE(g.HasCode("GIFT"));
    // Asking for a code has a side effect: an absent list becomes an empty one, so callers can add
    // to it right after the question.
    ASSERT_TRUE(g.codes.has_value());
    EXPECT_TRUE(g.codes->empty());
    g.codes->push_back("GIFT");
    EXPECT_TRUE(g.HasCode("GIFT"));
    EXPECT_FALSE(g.HasCode("gift"));
    EXPECT_FALSE(g.HasCode("GIFT "));
}

TEST_F(SaveTest, SaveThenLoadReadsEveryFieldBack) {
    DataMgr::GameData = RichGame();
    // The copy shares the scene with the graph being saved, but Load builds a new scene. The
    // comparison below therefore has to look at contents, not at pointers.
    const GameData expected = *DataMgr::GameData;
    DataMgr::Save();
    DataMgr::GameData = nullptr;
    DataMgr::Load();
    ASSERT_TRUE(DataMgr::GameData);
    const GameData& g = *DataMgr::GameData;
    EXPECT_TRUE(g == expected);
    // 1.5 was entered first although -3 and 0.25 are smaller, so this fails if the map comes back
    // sorted.
    EXPECT_EQ(g.player.Big.begin()->first, 1.5f);
    EXPECT_EQ(g.scene->cubes->components[0].cubeData->pose.begin()->first, 3);
    // The second block was recorded with a name and transform only; its optional parts must come
    // back as absent, not as empty text or a blank record.
    EXPECT_FALSE(g.scene->cubes->components[1].prefab.has_value());
    EXPECT_FALSE(g.scene->cubes->components[1].cubeData);
    // No temporary file may remain beside the save after a successful write.
    EXPECT_FALSE(fs::exists(SaveFile().string() + ".tmp"));
    EXPECT_FALSE(engine::Log::RecentContains("failed"));
}

TEST_F(SaveTest, DamagedFilesAreLoggedAndTheGraphInMemoryStays) {
    using J = nlohmann::ordered_json;
    const std::vector<uint8_t> good = SaveData::Encode(*RichGame());
    J doc = J::from_cbor(good);
    // Edits a fresh copy of the good tree and encodes it again. Each such case is well-formed CBOR
    // with a single fault, so it tests the check on the contents and not the parser.
    auto variant = [&](auto edit) {
        J copy = doc;
        edit(copy);
        return J::to_cbor(copy);
    };
    // The cases run from bytes that are not a whole document to whole documents with a wrong
    // shape. For the overflow, 1 << 40 is a valid integer in the file but does not fit the 32-bit
    // adCount.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"zero bytes", {}},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"garbage", {0x47, 0x61, 0x72, 0xff, 0x00, 0x13, 0x37, 0xfe}},
        {"trailing bytes",
         [&] {
             // One extra byte after a complete document is enough for a refusal.
             auto b = good;
             b.push_back(0);
             return b;
         }()},
        {"other root type", variant([](J& j) { j["root"]["$type"] = "PlayerData"; })},
        {"record without type", variant([](J& j) { j["root"]["player"].erase("$type"); })},
        {"text where a number belongs", variant([](J& j) { j["root"]["gold"] = "lots"; })},
        {"int overflow", variant([](J& j) { j["root"]["adCount"] = 1LL << 40; })},
        {"missing field", variant([](J& j) { j["root"]["settings"].erase("language"); })},
        {"map entry not a pair", variant([](J& j) { j["root"]["Rewards"][0] = J::array({"r3_1"}); })},
        {"future format", variant([](J& j) { j["format"] = 2; })},
        {"not a record", J::to_cbor(J::array({1, 2, 3}))},
        {"deep nesting",
         [] {
             // 0x81 opens a CBOR list of one item, so this is 200000 lists inside one another. A
             // reader that recursed without a limit would run out of stack instead of reporting an
             // error.
             std::vector<uint8_t> b(200000, 0x81);
             b.push_back(0);
             return b;
         }()},
    };
    for (const auto& [what, bytes] : cases) {
        WriteSave(bytes);
        engine::Log::ClearRecent();
        // Gold of 77 marks the graph already in memory: it has to survive the failed load, neither
        // replaced by defaults nor partly filled from the file.
        DataMgr::GameData = std::make_shared<GameData>();
        DataMgr::GameData->gold = 77;
        DataMgr::Load();
        ASSERT_TRUE(DataMgr::GameData) << what;
        EXPECT_EQ(DataMgr::GameData->gold, 77) << what;
        EXPECT_TRUE(engine::Log::RecentContains("Load failed. Error: ")) << what;

        // The same file with no graph in memory has to give a usable new game, since the start
        // needs some graph to go on with.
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
    // The second save turns the first file into the backup: the main file now holds gold 2 and the
    // backup gold 1.
    ASSERT_TRUE(SaveData::Save(*g, "Save"));
    EXPECT_EQ(SaveData::Load<GameData>("Save")->gold, 2);  // a whole main file wins

    auto bytes = ReadSave();
    // Losing three bytes at the end is enough to make the main file unreadable.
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
    // If this save turned the damaged main file into the backup, the last good state would be
    // lost. The two loads after it check both sides: the main file gives 3, and once that is
    // damaged too, the backup still gives 1.
    DataMgr::Save();
    EXPECT_EQ(SaveData::Load<GameData>("Save")->gold, 3);
    // A single zero byte is a complete CBOR number but not a save, so the reader has to turn to
    // the backup.
    WriteSave({0x00});
    EXPECT_EQ(SaveData::Load<GameData>("Save")->gold, 1);
}

TEST_F(SaveTest, UpgradesMissingFromAnOlderSaveStartAtLevelZero) {
    auto g = RichGame();
    // Saved without r3_3 and with r3_old, for which there is no record. Loading keeps the saved
    // order and levels, leaves r3_old in place and appends r3_3 at 0.
    g->Rewards = {{"r3_2", 4}, {"r3_1", 1}, {"r3_old", 2}};
    ASSERT_TRUE(SaveData::Save(*g, "Save"));
    DataMgr::Load();
    EXPECT_EQ(DataMgr::GameData->Rewards,
              (OrderedMap<std::string, int32_t>{{"r3_2", 4}, {"r3_1", 1}, {"r3_old", 2}, {"r3_3", 0}}));
}

TEST_F(SaveTest, SaveFailuresAreLoggedNotThrown) {
    DataMgr::GameData = RichGame();
    // A name that leads out of the data folder is refused, with false as the result and a line in
    // the log.
    EXPECT_FALSE(SaveData::Save(*DataMgr::GameData, "../outside"));
    EXPECT_TRUE(engine::Log::RecentContains("Save failed. Error: "));

    TempDir other;
    // An ordinary file used as a parent folder makes it impossible to create the data folder.
    auto blocker = other.Write("file", "x");
    engine::Platform::SetDataDirOverride((blocker / "data").string());  // a folder below a file
    engine::Log::ClearRecent();
    DataMgr::Save();
    EXPECT_TRUE(engine::Log::RecentContains("Save failed. Error: "));
    // A failed save leaves the graph in memory as it was, so play can go on.
    EXPECT_EQ(DataMgr::GameData->gold, 123456);
}

namespace {

using J = nlohmann::ordered_json;

// A json tree of the records built here by hand, then the library's CBOR: the reference for what
// the file holds, apart from the game's own writer.
template <class T>
concept Record = requires {
    T::TypeName;
};
// The plain types each have their own overload, so a value enters the tree with the kind of number
// the record declares.
J Tree(int32_t v) { return v; }
J Tree(int64_t v) { return v; }
// The tree holds floating-point numbers as doubles. Widening a float is exact, so the library can
// still write it in the shorter float form.
J Tree(float v) { return static_cast<double>(v); }
J Tree(bool v) { return v; }
J Tree(const std::string& v) { return v; }
// Declared ahead of the definitions because the templates call one another: a record may hold a
// list of records that hold optional values, and each body has to find the overloads defined after
// it.
template <Record T>
J Tree(const T& rec);
template <class T>
J Tree(const std::optional<T>& v);
template <class T>
J Tree(const std::shared_ptr<T>& v);
template <class T>
J Tree(const std::vector<T>& v);
template <class K, class V>
J Tree(const OrderedMap<K, V>& m);

template <class T>
J Tree(const std::optional<T>& v) {
    // An absent value is written as null, so the field name is still there. Leaving the field out
    // would be read as a missing field, which the reader refuses.
    return v ? Tree(*v) : J(nullptr);
}
template <class T>
J Tree(const std::shared_ptr<T>& v) {
    return v ? Tree(*v) : J(nullptr);
}
template <class T>
J Tree(const std::vector<T>& v) {
    J arr = J::array();
    for (const auto& e : v) arr.push_back(Tree(e));
    return arr;
}
// A map becomes a list of [key, value] pairs, because an object could not have float keys. The Big
// of RichGame turns into [[1.5, 2], [0.25, 1], [-3, 7]], in that order.
template <class K, class V>
J Tree(const OrderedMap<K, V>& m) {
    J arr = J::array();
    for (const auto& [k, v] : m) arr.push_back(J::array({Tree(k), Tree(v)}));
    return arr;
}
// Handed to a record's Fields function, which calls it with the name and value of each field. It
// adds to an object owned by the caller, so that object has to outlive it.
struct TreeFields {
    J& obj;
    template <class F>
    void operator()(const char* name, const F& value) {
        obj[name] = Tree(value);
    }
};
template <Record T>
J Tree(const T& rec) {
    J obj = J::object();
    // The type name goes in first and the fields follow in the order Fields visits them. The
    // ordered JSON type keeps that order, on which the byte comparison with the game's writer
    // depends.
    obj["$type"] = T::TypeName;
    TreeFields w{obj};
    T::Fields(rec, w);
    return obj;
}
J TreeFile(const GameData& g) {
    J root = J::object();
    root["format"] = SaveData::kFormat;
    root["root"] = Tree(g);
    return root;
}

// The rich graph with a tower of `blocks` blocks whose numbers and texts cross every length
// step of the format (one-byte to eight-byte heads, both signs).
std::shared_ptr<GameData> RichGameWithTower(int blocks) {
    auto g = RichGame();
    // The smallest and largest values check that no step of writing or reading goes through a
    // narrower or unsigned type.
    g->player.curHeight = std::numeric_limits<int64_t>::min();
    g->player.targetIndexPre = std::numeric_limits<int32_t>::max();
    g->player.RebirthCount = std::numeric_limits<int32_t>::min();
    // Unusual float keys: negative zero, the smallest value above zero and the largest finite one.
    g->player.Big.insert(-0.0f, 3);
    g->player.Big.insert(std::numeric_limits<float>::denorm_min(), -70000);
    g->player.Big.insert(std::numeric_limits<float>::max(), 65536);
    g->codes->push_back("");
    // CBOR keeps a length up to 23 in the head itself, then uses one, two or four further bytes.
    // Texts of 23, 24, 256 and 70000 characters fall on the different sides of these steps.
    g->codes->push_back(std::string(23, 'a'));
    g->codes->push_back(std::string(24, 'b'));
    g->codes->push_back(std::string(256, 'c'));
    g->codes->push_back(std::string(70000, 'd'));
    // A copy, not a reference: the loop appends to the same vector, and when that grows its
    // elements move.
    const ComponentData model = g->scene->cubes->components[0];
    // Values on both sides of each change in CBOR head size. A negative n is stored as -1 - n, so
    // the steps lie one further out: -24 still fits the head, as 23 does, while -25 needs another
    // byte.
    const int32_t ints[] = {0, 23, 24, 255, 256, 65535, 65536, -1, -24, -25, -256, -257, -65537};
    for (int i = 0; i < blocks; ++i) {
        ComponentData b = model;
        b.name = "cube_" + std::to_string(i);
        b.position = {static_cast<float>(i % 7) * 0.64f, static_cast<float>(i) * 0.5f, -1e-3f * static_cast<float>(i)};
        b.rotation.z = 90.0f * static_cast<float>(i % 4);
        b.dirIndex = ints[i % std::size(ints)];
        b.cubeType = -ints[i % std::size(ints)];
        b.constraints2D = i % 2 ? 7 : 0;
        // Leaves out the block type for one block in three and sets a prefab on one in five, so
        // blocks with both, one or neither occur in the same tower.
        if (i % 3 == 0) b.cubeData = nullptr;
        if (i % 5 == 0) b.prefab = "Prefabs/CubeImage";
        g->scene->cubes->components.push_back(std::move(b));
    }
    return g;
}

}  // namespace

TEST_F(SaveTest, FilesAreTheSameAsTheTreeWriterMadeAndItsFilesReadTheSame) {
    auto g = RichGameWithTower(1000);
    const J tree = TreeFile(*g);
    const std::vector<uint8_t> oldBytes = J::to_cbor(tree);
    const std::vector<uint8_t> newBytes = SaveData::Encode(*g);
    // Compares the trees before the bytes: if this holds and the byte comparison fails, the
    // contents agree and only their encoding differs.
    EXPECT_EQ(J::from_cbor(newBytes), tree);
    EXPECT_TRUE(newBytes == oldBytes) << "the library's encodings, so files do not change with the writer";

    std::string error;
    auto loaded = SaveData::Decode<GameData>(oldBytes, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_TRUE(*loaded == *g);
    // Encoding what was just read must give the same bytes, so repeated loading and saving does
    // not alter a file.
    EXPECT_EQ(SaveData::Encode(*loaded), newBytes);

    // Numbers the physics can leave behind: written as the library writes them, refused on reading.
    for (float odd : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        GameData h = *RichGame();
        h.scene->cubes->components[0].temp = odd;
        // Compares bytes and not trees, because NaN is not equal to itself.
        EXPECT_TRUE(SaveData::Encode(h) == J::to_cbor(TreeFile(h))) << odd;
        EXPECT_FALSE(SaveData::Decode<GameData>(SaveData::Encode(h), error)) << odd;
        // The message gives the full path to the value, including the index in the list, so the
        // faulty record can be found in a large file.
        EXPECT_EQ(error, "GameData.scene.cubes.components[0].temp: number out of range") << odd;
    }
}

TEST_F(SaveTest, HandEditedLayoutsReadAsBefore) {
    const GameData base = *RichGame();
    const J doc = TreeFile(base);
    struct Case {
        std::string what;
        std::function<void(J&)> edit;
        std::function<void(GameData&)> expect;
    };
    auto none = [](GameData&) {};
    // Each case edits the reference tree and says how the resulting graph should differ, if at
    // all. Fields are found by name, so their order is free and unknown ones are skipped. Whole
    // numbers are accepted where a float belongs, also as map keys, and a double is narrowed to
    // the nearest float: 0.1 reads as 0.1f.
    const std::vector<Case> cases = {
        {"fields in another order",
         [](J& j) {
             J s = j["root"]["settings"];
             j["root"]["settings"] =
                 J{{"language", s["language"]}, {"$type", "SettingData"}, {"sound", s["sound"]}, {"music", s["music"]}};
         },
         none},
        {"root keys swapped",
         [](J& j) {
             j = J{{"root", j["root"]}, {"format", 1}};
         },
         none},
        {"an unknown field", [](J& j) { j["root"]["player"]["later"] = 5; }, none},
        {"a float as a whole number", [](J& j) { j["root"]["player"]["scale"] = 3; },
         [](GameData& g) { g.player.scale = 3; }},
        {"a float as a negative whole number", [](J& j) { j["root"]["player"]["size"] = -2; },
         [](GameData& g) { g.player.size = -2; }},
        {"a float in double precision", [](J& j) { j["root"]["settings"]["music"] = 0.1; },
         [](GameData& g) { g.settings.music = 0.1f; }},
        {"a map key as a whole number", [](J& j) { j["root"]["player"]["Big"][0][0] = 4; },
         [](GameData& g) {
             g.player.Big = {{4.0f, 2}, {0.25f, 1}, {-3.0f, 7}};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        J j = doc;
        c.edit(j);
        const auto bytes = J::to_cbor(j);
        // The copy shares its scene with base, which does no harm as the edits touch only the
        // settings and the player.
        GameData expected = base;
        c.expect(expected);
        std::string error;
        auto g = SaveData::Decode<GameData>(bytes, error);
        ASSERT_TRUE(g) << error;
        EXPECT_TRUE(*g == expected);
    }

    // Items the library reads but never writes: an indefinite-length list, half precision.
    auto splice = [](std::vector<uint8_t> bytes, const std::string& key, size_t oldValueSize,
                     std::vector<uint8_t> value) {
        // Finds the first place where the encoded key occurs and replaces the oldValueSize bytes
        // behind it. The caller has to know how long the old value is: an empty list takes 1 byte,
        // a single-precision float 5. The key text must not occur earlier in the file.
        std::vector<uint8_t> item = J::to_cbor(key);
        auto at = std::search(bytes.begin(), bytes.end(), item.begin(), item.end()) + static_cast<long>(item.size());
        at = bytes.erase(at, at + static_cast<long>(oldValueSize));
        bytes.insert(at, value.begin(), value.end());
        return bytes;
    };
    // The list is emptied first so that the value to cut out is exactly one byte long; the full
    // list is then put in by hand.
    GameData noTips = base;
    noTips.player.RewardTips.clear();
    // Opens a list without a stated length; the byte added after the texts closes it.
    std::vector<uint8_t> tips = {0x9F};
    for (const auto& t : base.player.RewardTips)
        for (uint8_t b : J::to_cbor(t)) tips.push_back(b);
    tips.push_back(0xFF);
    // The bytes spliced in below stand for this value. If RichGame gets another volume, the test
    // stops here instead of failing with an unclear mismatch.
    ASSERT_EQ(base.settings.music, 0.25f);
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> odd = {
        {"indefinite list", splice(SaveData::Encode(noTips), "RewardTips", 1, tips)},
        {"half precision", splice(SaveData::Encode(base), "music", 5, {0xF9, 0x34, 0x00})},
    };
    for (const auto& [what, bytes] : odd) {
        SCOPED_TRACE(what);
        std::string error;
        auto g = SaveData::Decode<GameData>(bytes, error);
        ASSERT_TRUE(g) << error;
        EXPECT_TRUE(*g == base);
    }
}

TEST_F(SaveTest, CutAndOverNestedFilesAreRefused) {
    const std::vector<uint8_t> good = SaveData::Encode(*RichGame());
    std::string error;
    // Tries each proper prefix, from no bytes up to one byte short of the whole. A cut at any
    // point must be noticed and must come with a reason.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        ASSERT_FALSE(SaveData::Decode<GameData>(cut, error)) << n;
        ASSERT_FALSE(error.empty()) << n;
    }

    // Children of children: the nesting limit falls between two depths.
    int firstRefused = -1;
    // Searches for the limit instead of fixing the depth at which it applies. Each level adds a
    // record and the list that holds it, so the reader's nesting grows faster than the number of
    // levels and passes 64 before the loop ends.
    for (int levels = 20; levels <= 40 && firstRefused < 0; ++levels) {
        GameData g = *RichGame();
        ComponentData* at = &*g.scene->cubes;
        // Moves to the child just added. The pointer stays valid because from then on only that
        // child's own list grows, not the one it sits in.
        for (int i = 0; i < levels; ++i) at = &at->components.emplace_back();
        const auto bytes = SaveData::Encode(g);
        auto general = SaveData::Decode<GameData>(bytes, error);
        if (!general) {
            firstRefused = levels;
            EXPECT_EQ(error, "records nested deeper than 64");
        } else {
            EXPECT_TRUE(*general == g);
        }
    }
    // Fails both when no depth was refused, which leaves -1, and when 20 levels are already too
    // many.
    EXPECT_GT(firstRefused, 20);
}

namespace {

// Gives an empty vector when the file cannot be read, so the caller has to check for that before
// decoding.
std::vector<uint8_t> SavedFile(const std::string& name) {
    std::ifstream in(testing_support::RepoAssets().parent_path() / "tests/game/saves" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Files an earlier build of the game wrote (tests/game/saves/): each loads with its key fields,
// and writing what was read gives the file back byte for byte.
TEST_F(SaveTest, FilesOfEarlierBuildsLoadAndWriteBackTheSameBytes) {
    struct Case {
        std::string file;
        std::function<void(const GameData&)> check;
    };
    const std::vector<Case> cases = {
        {"fresh.save",  // a new game's first save, Chinese device
         [](const GameData& g) {
             EXPECT_EQ(g.gold, 0);
             EXPECT_EQ(g.curLevel, -1);
             EXPECT_EQ(g.settings.language, "zh-CN");
             EXPECT_EQ(g.settings.music, 0.5f);
             EXPECT_EQ(g.player.curHeightUnit, "米");
             EXPECT_EQ(g.player.targetIndex, -1);
             EXPECT_EQ(g.Rewards.size(), 8u);
             EXPECT_EQ(g.Rewards.begin()->first, "r3_1");
             EXPECT_EQ(g.scene, nullptr);
             EXPECT_FALSE(g.codes.has_value());
         }},
        {"autoplay_3000_frames.save",  // a run started by the bot: the snapshot holds the base
         [](const GameData& g) {
             EXPECT_TRUE(g.isShowHelp);
             EXPECT_EQ(g.settings.language, "en-US");
             EXPECT_EQ(g.player.curHeightUnit, "m");
             EXPECT_EQ(g.player.surplus, 5);
             // Asserted as a whole before the parts are used, since the lines below would
             // otherwise follow null pointers.
             ASSERT_TRUE(g.scene && g.scene->main && g.scene->cubes);
             EXPECT_EQ(g.scene->main->position.z, -20.0f);
             ASSERT_EQ(g.scene->main->components.size(), 1u);
             EXPECT_EQ(g.scene->main->components[0].prefab, "Prefabs/Scene/scene_1");
             EXPECT_EQ(g.scene->cubes->name, "Cubes");
             ASSERT_EQ(g.scene->cubes->components.size(), 1u);
             const ComponentData& base = g.scene->cubes->components[0];
             EXPECT_EQ(base.name, "base(Clone)");
             EXPECT_EQ(base.prefab, "Prefabs/Ui/base");
             EXPECT_EQ(base.position.y, -6.5f);
             EXPECT_EQ(base.constraints2D, 7);
         }},
        {"tower_of_5_blocks.save",  // a played tower: the base and five tiled blocks with their block type
         [](const GameData& g) {
             EXPECT_EQ(g.gold, 500);
             ASSERT_TRUE(g.scene && g.scene->cubes);
             const auto& tower = g.scene->cubes->components;
             ASSERT_EQ(tower.size(), 6u);
             EXPECT_EQ(tower[0].name, "base(Clone)");
             const ComponentData& c1 = tower[1];
             EXPECT_EQ(c1.name, "c1");
             // A tiled block is stored with its block type in place of a prefab, unlike the base
             // before it, which has a prefab.
             EXPECT_FALSE(c1.prefab.has_value());
             ASSERT_TRUE(c1.cubeData);
             EXPECT_EQ(c1.cubeData->Number, "cube_1_1");
             EXPECT_EQ(c1.cubeData->pose, (OrderedMap<int32_t, std::string>{{1, "0,0"}, {2, "1,0"}}));
             EXPECT_EQ(c1.color, "红");
             EXPECT_EQ(c1.dirIndex, 4);
             EXPECT_EQ(c1.temp, 40.0f);
             EXPECT_EQ(c1.scale.x, 2.0f);
             // Compared with a tolerance because the expected angle is a rounded decimal; the
             // values checked exactly are simple ones.
             EXPECT_FLOAT_EQ(c1.rotation.z, 109.34845f);
             EXPECT_EQ(tower[5].name, "c5");
         }},
        {"every_field.save",  // the rich graph above: float map keys, a block type copy, odd orders
         [](const GameData& g) { EXPECT_TRUE(g == *RichGame()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> bytes = SavedFile(c.file);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        auto g = SaveData::Decode<GameData>(bytes, error);
        ASSERT_TRUE(g) << error;
        c.check(*g);
        // Stricter than comparing graphs: it also catches a change in field order, number width or
        // map order that reading would not notice.
        EXPECT_TRUE(SaveData::Encode(*g) == bytes);

        // Decode alone bypasses the file handling, so the same bytes are also loaded through
        // DataMgr. Only the gold is compared, because Load adds upgrades that the save lacks and
        // the graphs may then differ.
        WriteSave(bytes);  // and through the file, as the game starts
        DataMgr::GameData = nullptr;
        engine::Log::ClearRecent();
        DataMgr::Load();
        ASSERT_TRUE(DataMgr::GameData);
        EXPECT_EQ(DataMgr::GameData->gold, g->gold);
        EXPECT_FALSE(engine::Log::RecentContains("Load failed"));
    }
}

// Files no game writes, built to make the reader hold too much: each is refused at its limit,
// saying where.
TEST_F(SaveTest, OversizedFilesAreRefusedAtTheirLimits) {
    const J doc = TreeFile(*RichGame());
    // Used where the fault can be expressed in a tree. A repeated key cannot, since an object
    // holds each key once, so that case is made on the encoded bytes by the next helper.
    auto edited = [&](auto edit) {
        J copy = doc;
        edit(copy);
        return J::to_cbor(copy);
    };
    // The bytes with one CBOR item (found by its encoding) replaced.
    auto replaced = [](std::vector<uint8_t> bytes, const J& item, const std::vector<uint8_t>& with) {
        // Replaces the first match, so the item has to be one whose encoding does not occur
        // earlier in the file. The new bytes may have another length, as text lengths are stored
        // with the text itself.
        const std::vector<uint8_t> old = J::to_cbor(item);
        auto at = std::search(bytes.begin(), bytes.end(), old.begin(), old.end());
        at = bytes.erase(at, at + static_cast<long>(old.size()));
        bytes.insert(at, with.begin(), with.end());
        return bytes;
    };
    const std::vector<uint8_t> good = J::to_cbor(doc);
    // The counts in the messages follow from the edits. Settings has three fields and a type name,
    // so 200 more entries make 204. Rewards starts with 3 entries, and 300 more make 303. The list
    // of 1100000 zeros sits under an unknown field, which shows that skipped values count towards
    // the limit of 1048576 too.
    const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases = {
        {edited([](J& j) {
             for (int i = 0; i < 200; ++i) j["root"]["settings"]["extra" + std::to_string(i)] = i;
         }),
         "GameData.settings: a record of 204 entries"},
        {replaced(good, "language", J::to_cbor("music")), "GameData.settings: a record with the key \"music\" twice"},
        {replaced(good, RichGame()->curTime, J::to_cbor(J::binary({1, 2, 3}))),
         "GameData.curTime: a byte string, which no save holds"},
        {edited([](J& j) { j["root"]["player"]["later"] = J::array({J(std::vector<int>(1100000, 0))}); }),
         "GameData.player: more than 1048576 values"},
        {edited([](J& j) {
             J& rewards = j["root"]["Rewards"];
             for (int i = 0; i < 300; ++i) rewards.push_back(J::array({fmt::format("r{}", i), 1}));
         }),
         "GameData.Rewards: map of 303 entries"},
    };
    for (const auto& [bytes, says] : cases) {
        std::string error;
        EXPECT_FALSE(SaveData::Decode<GameData>(bytes, error)) << says;
        // The full text is compared, so both the place and the limit reported belong to what this
        // test fixes.
        EXPECT_EQ(error, says);
    }
}
