/*
 * Exercises document loading, record lookup, weighted and scripted draws, the language-dependent
 * getters, block tiling and the data check, mostly on small documents built inside each test. A
 * test writes its documents through ConfigFixture and then calls Load, which starts an engine on
 * the temporary folder and fills the static tables in DataMgr and the problem list in JsonDataMgr.
 * Documents therefore have to be written before Load, and results read after it. Where chance
 * matters, ScriptedDraw stands in for the random source, so an expected result can be worked out
 * by hand. The tiling tests use no engine: they build a tile table in memory and hand it to
 * CubeUtils.
 */
#include <gtest/gtest.h>

#include <deque>

#include "engine/core/Log.h"
#include "game/config/DataCheck.h"
#include "game/config/DataMgr.h"
#include "game/config/JsonDataMgr.h"
#include "game/play/CubeUtils.h"
#include "game/save/GameData.h"
#include "tests/support/TestEngine.h"

using namespace game;
using testing_support::TempDir;
using testing_support::TestEngine;

namespace {

// Configuration documents written into a temporary assets folder, loaded by a fresh engine.
class ConfigFixture {
public:
    void Doc(const std::string& name, const std::string& text) { _assets.Write("Json/" + name, text); }
    void Text(const std::string& lang, const std::string& name, const std::string& text) {
        _assets.Write("Locales/" + lang + "/" + name, text);
    }
    // The engine comes first so that the folder is in place when the documents are read. The game
    // data is needed afterwards because the reward draws read the player's counters from it and
    // the target getters its language. The returned reference is valid only while the fixture
    // lives and until the next Load.
    TestEngine& Load() {
        _engine = std::make_unique<TestEngine>(_assets.path().string());
        JsonDataMgr::LoadResources();
        DataMgr::GameData = std::make_shared<GameData>();
        return *_engine;
    }

private:
    TempDir _assets;
    std::unique_ptr<TestEngine> _engine;
};

// Takes a container of pointers to records that have a Number, so one comparison checks both which
// records are present and their order.
std::vector<std::string> Numbers(const auto& table) {
    std::vector<std::string> out;
    for (const auto& r : table) out.push_back(r->Number);
    return out;
}

// Hands out the given draws in order and remembers the ranges asked for.
struct ScriptedDraw {
    explicit ScriptedDraw(std::deque<int> v) : values(std::move(v)) {}
    std::deque<int> values;
    std::vector<std::pair<int, int>> asked;
    // The returned function keeps a pointer to this object, so the ScriptedDraw has to outlive
    // each use of it. Once the script runs out it answers with the lower bound, which keeps later
    // draws inside the range asked for; the range is recorded in that case too.
    DataMgr::IntDraw Fn() {
        return [this](int lo, int hi) {
            asked.push_back({lo, hi});
            if (values.empty()) return lo;
            int v = values.front();
            values.pop_front();
            return v;
        };
    }
};

}  // namespace

TEST(Config, DocumentsConcatenateInFileOrderAndOnlyTheLastPropertyCounts) {
    ConfigFixture f;
    // Written before 01, so the expected order t_1, t_2, t_3 cannot come from the order of
    // writing. CubeData is not the last property here, which is why ignored_cube never reaches the
    // table.
    f.Doc("02_more.json", R"({"CubeData": [{"Number": "ignored_cube"}],
                              "TargetData": [{"Number": "t_3"}]})");
    // The version number stands before TargetData, so TargetData is still the last property and
    // its records count.
    f.Doc("01_first.json", R"({"version": 1, "TargetData": [{"Number": "t_1"}, {"Number": "t_2"}]})");
    // Neither an empty document nor one whose property matches no table counts as a load problem;
    // the list has to stay empty below.
    f.Doc("03_empty.json", "");
    f.Doc("04_other.json", R"({"Nothing": [{"Number": "t_9"}]})");
    f.Load();
    EXPECT_EQ(Numbers(DataMgr::Targets), (std::vector<std::string>{"t_1", "t_2", "t_3"}));
    EXPECT_TRUE(DataMgr::Cubes.empty());
    EXPECT_TRUE(JsonDataMgr::LoadProblems.empty());
}

// One unreadable document must not cost the others their records: t_2 still loads, and the two
// problems are listed in file order. The whole t_1 record inside the cut document is not salvaged.
TEST(Config, BrokenDocumentIsLeftOutAndNamed) {
    ConfigFixture f;
    f.Doc("01_bad.json", R"({"TargetData": [ {"Number": "t_1"} )");
    f.Doc("02_array.json", R"([1, 2])");
    f.Doc("03_good.json", R"({"TargetData": [{"Number": "t_2"}]})");
    f.Load();
    EXPECT_EQ(Numbers(DataMgr::Targets), (std::vector<std::string>{"t_2"}));
    ASSERT_EQ(JsonDataMgr::LoadProblems.size(), 2u);
    EXPECT_NE(JsonDataMgr::LoadProblems[0].find("Json/01_bad: does not parse"), std::string::npos);
    EXPECT_NE(JsonDataMgr::LoadProblems[1].find("Json/02_array: the document is not a JSON object"), std::string::npos);
}

TEST(Config, FieldsMatchByNameIgnoringCaseAndKeepMapOrder) {
    ConfigFixture f;
    // "level" and "COLOR" differ from their fields only in case and still fill them. The pose keys
    // are written as 2, 1, -1, so a map that sorted its keys ascending would be caught by the
    // order check below.
    f.Doc("01.json", R"({"CubeData": [
        {"Number": "c1", "level": 4, "Wieght": 9, "COLOR": "红", "extra": [1],
         "pose": {"2": "0,0", "1": "1,0", "-1": "0,1"}, "dir": {"1": 1, "2": 2.5}}]})");
    // The Num of 5000000000 is above 2147483647 and so needs a 64-bit field. Message1 is null in
    // the first record, and Message2 is left out of the second: both have to read as no value,
    // unlike the empty text.
    f.Doc("02.json", R"({"TargetData": [
        {"Number": "t_1", "Num": 5000000000, "Message1": null, "Message2": "", "danger": {"b": "d2", "a": "d1"}},
        {"Number": "t_2", "Message1": "快"}]})");
    f.Load();
    ASSERT_EQ(DataMgr::Cubes.size(), 1u);
    const CubeData& c = *DataMgr::Cubes[0];
    EXPECT_EQ(c.Level, 4);
    EXPECT_EQ(c.Weight, 0);  // the misspelt property fills nothing
    EXPECT_EQ(c.Color, "红");
    std::vector<int> keys;
    for (auto& [k, v] : c.pose) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int>{2, 1, -1}));
    // 2.5 has an exact float form, so comparing with plain equality is sound here.
    EXPECT_EQ(c.dir.GetOr(2, 0), 2.5f);

    const TargetData& t1 = *DataMgr::Targets[0];
    EXPECT_EQ(t1.Num, 5000000000LL);
    EXPECT_FALSE(t1.Message1.has_value());
    EXPECT_EQ(t1.Message2, std::optional<std::string>(""));  // present but empty is not none
    // "b" is written before "a", so the first entry must be d2; a sorted map would put d1 there.
    EXPECT_EQ(t1.danger.begin()->second, "d2");
    EXPECT_FALSE(DataMgr::Targets[1]->Message2.has_value());
    EXPECT_EQ(DataMgr::Targets[1]->Message1, std::optional<std::string>("快"));
}

TEST(Config, LookupsByNumberAndHazardRecords) {
    ConfigFixture f;
    // Two records share the number "a", and the lookup has to return the first, with Level 1.
    f.Doc("01.json", R"({"CubeData": [{"Number": "a", "Level": 1}, {"Number": "a", "Level": 2}, {"Number": "A"}]})");
    f.Doc("02.json", R"({"DangerData": [{"Number": "d_wind_2", "Type": "wind", "num": {"num1": 3}},
                                        {"Number": 7, "Type": "cloud"}]})");
    f.Load();
    ASSERT_TRUE(DataMgr::GetCubeData("a"));
    EXPECT_EQ(DataMgr::GetCubeData("a")->Level, 1);
    // These are pointers, so equality means the same object and not merely equal contents.
    EXPECT_EQ(DataMgr::GetCubeData("a"), DataMgr::GetCubeData("a"));  // the shared record itself
    EXPECT_FALSE(DataMgr::GetCubeData("b"));
    // The number is compared as it stands: a trailing blank is not trimmed away.
    EXPECT_FALSE(DataMgr::GetCubeData("a "));

    auto d = JsonDataMgr::GetDataById<DangerData>("d_wind_2");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->num.GetOr("num1", 0), 3.0f);
    // Because d still holds the first record, its address cannot have been reused, so a different
    // pointer proves that a second object was made.
    EXPECT_NE(d, JsonDataMgr::GetDataById<DangerData>("d_wind_2"));  // read anew each call
    EXPECT_TRUE(JsonDataMgr::GetDataById<DangerData>("7"));          // a number rendered as text
    // The start of a number is not enough for a match, although d_wind_2 exists.
    EXPECT_FALSE(JsonDataMgr::GetDataById<DangerData>("d_wind"));
}

TEST(Config, CubesMapGroupsByLevelInOrderOfFirstAppearance) {
    ConfigFixture f;
    // Level 3 appears before level 1, so the groups must come out as 3, then 1. Record z joins the
    // group that x opened instead of starting a new one.
    f.Doc("01.json", R"({"CubeData": [{"Number": "x", "Level": 3}, {"Number": "y", "Level": 1},
                                      {"Number": "z", "Level": 3}]})");
    f.Load();
    std::vector<std::pair<int, std::vector<std::string>>> got;
    for (auto& [level, list] : DataMgr::CubesMap) got.push_back({level, Numbers(list)});
    EXPECT_EQ(got, (std::vector<std::pair<int, std::vector<std::string>>>{{3, {"x", "z"}}, {1, {"y"}}}));
}

TEST(Config, WeightedPickOfALevel) {
    ConfigFixture f;
    // Level 1 has weights 1 and 3, a total of 4, so the draw is asked for 0 to 3 with both ends
    // included. A draw of 0 falls to "light"; 1, 2 and 3 fall to "heavy". The records of level 2
    // give no weight, which reads as 0.
    f.Doc("01.json", R"({"CubeData": [{"Number": "light", "Level": 1, "Weight": 1},
                                      {"Number": "heavy", "Level": 1, "Weight": 3},
                                      {"Number": "z1", "Level": 2}, {"Number": "z2", "Level": 2}]})");
    f.Load();
    const std::vector<std::pair<int, std::string>> cases = {{0, "light"}, {1, "heavy"}, {2, "heavy"}, {3, "heavy"}};
    for (auto& [drawn, expected] : cases) {
        ScriptedDraw draw({drawn});
        auto c = DataMgr::GetCubeData(1, draw.Fn());
        ASSERT_TRUE(c) << drawn;
        EXPECT_EQ(c->Number, expected) << drawn;
        EXPECT_EQ(draw.asked, (std::vector<std::pair<int, int>>{{0, 3}}));
    }
    // With a total weight of 0 there is nothing to draw from, and the result is empty instead of
    // the first record of the level.
    EXPECT_FALSE(DataMgr::GetCubeData(2));  // all weights 0
    EXPECT_FALSE(DataMgr::GetCubeData(9));  // no such level
    // The engine's seeded source only ever gives one of the two.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(DataMgr::GetCubeData(1)->Level, 1);
}

namespace {
// Here num.max is how often a reward may be taken in a run. r2_capped has a maximum of 0, so it is
// full before anything is drawn. The two rewards of rarity 2 have weights 1 and 3, so a weight
// draw of 0 picks r2_mid_a and 3 picks r2_mid_b.
const char* kRewardDocs = R"({"Reward2Data": [
    {"Number": "r2_common", "Rare": 1, "Weight": 1, "num": {"max": 1}},
    {"Number": "r2_rare", "Rare": 3, "Weight": 1, "num": {"max": 1}},
    {"Number": "r2_mid_a", "Rare": 2, "Weight": 1, "num": {"max": 2}},
    {"Number": "r2_mid_b", "Rare": 2, "Weight": 3, "num": {"max": 2}},
    {"Number": "r2_capped", "Rare": 1, "Weight": 1, "num": {"max": 0}}]})";
}

TEST(Config, RewardDrawsWalkTheRarityBands) {
    ConfigFixture f;
    f.Doc("05.json", kRewardDocs);
    // The rarity chances 60, 30 and 10 add up to 60, 90 and 100. A draw of 10 lies in the band of
    // rarity 1, 70 in that of rarity 2 and 95 in that of rarity 3.
    f.Doc("06.json", R"({"RewardData": [
        {"Number": "p13", "rare": {"1": 60, "2": 30, "3": 10}, "reward": {"r2_common": true, "r2_rare": true}},
        {"Number": "p2", "rare": {"1": 60, "2": 30, "3": 10}, "reward": {"r2_mid_a": true, "r2_mid_b": true}},
        {"Number": "pOff", "rare": {"1": 100}, "reward": {"r2_common": false, "r2_capped": true}},
        {"Number": "pUnknown", "rare": {"1": 100}, "reward": {"r2_gone": true, "r2_common": true}}]})");
    f.Load();

    struct Case {
        const char* pool;
        std::deque<int> draws;  // per pass: rarity draw h, then the weight draw
        std::vector<std::string> expected;
    };
    // A reward picked in one pass is no candidate in the next: after r2_mid_a the second pass of
    // p2 can only give r2_mid_b. For the draws {0, 3}, 0 lies in the band of rarity 1, which has
    // no candidates, so rarity 2 is used and weight draw 3 picks r2_mid_b. The script is then
    // empty, and the second pass runs on lower bounds.
    const std::vector<Case> cases = {
        // h = 70 passes over the band of rarity 2 (no candidates) and lands on rarity 3.
        {"p13", {70, 0, 10, 0}, {"r2_rare", "r2_common"}},
        // Only rarity 2 has candidates: h = 95 falls in the band of 3, the first group wins.
        {"p2", {95, 0, 95, 0}, {"r2_mid_a", "r2_mid_b"}},
        {"p2", {0, 3}, {"r2_mid_b", "r2_mid_a"}},
        // An entry naming no reward stops the draw at once.
        {"pUnknown", {}, {}},
        {"no_such_pool", {}, {}},
        // Disabled entries are skipped, and a reward at its maximum is no candidate.
        {"pOff", {}, {}},
    };
    for (const auto& c : cases) {
        // Resets the player between cases so that counters of one case do not limit the next. pOff
        // runs last, which leaves its counters in place for the check after the loop.
        DataMgr::GameData->player.Init();
        ScriptedDraw draw(c.draws);
        EXPECT_EQ(Numbers(DataMgr::GetRewards(c.pool, draw.Fn())), c.expected) << c.pool;
    }
    // The limit test stored the missing counter as 0.
    EXPECT_EQ(DataMgr::GameData->player.Rewards.GetOr("r2_capped", -1), 0);
}

TEST(Config, RewardDrawLeavesOutRewardsAtTheirRunMaximum) {
    ConfigFixture f;
    f.Doc("05.json", kRewardDocs);
    f.Doc("06.json", R"({"RewardData": [{"Number": "p", "rare": {"1": 50, "2": 50},
        "reward": {"r2_common": true, "r2_mid_a": true}}]})");
    f.Load();
    auto& counts = DataMgr::GameData->player.Rewards;
    counts.Set("r2_common", 1);
    // No script is needed: r2_common is at its maximum of 1, so one candidate remains and the
    // outcome is the same whatever the random source gives.
    EXPECT_EQ(Numbers(DataMgr::GetRewards("p")), (std::vector<std::string>{"r2_mid_a"}));
    counts.Set("r2_mid_a", 2);
    EXPECT_TRUE(DataMgr::GetRewards("p").empty());
}

TEST(Config, TargetGettersFollowTheLanguageSetting) {
    ConfigFixture f;
    f.Doc("03.json", R"({"TargetData": [{"Number": "t_1", "Unit": "km", "Unit1": "万米",
        "Num": 12, "Num1": 1, "Trans": 1000, "Trans1": 10000}]})");
    f.Load();
    const TargetData& t = *DataMgr::Targets[0];
    // Only "zh-CN" selects Unit1, Num1 and Trans1. Any other setting tried here, including an
    // unknown language and an empty one, gets the plain fields.
    for (auto [lang, unit, num, trans] : std::vector<std::tuple<const char*, const char*, long, float>>{
             {"zh-CN", "万米", 1, 10000}, {"en-US", "km", 12, 1000}, {"fr-FR", "km", 12, 1000}, {"", "km", 12, 1000}}) {
        DataMgr::GameData->settings.language = lang;
        EXPECT_EQ(t.GetUnit(), unit) << lang;
        EXPECT_EQ(t.GetNum(), num) << lang;
        EXPECT_EQ(t.GetTrans(), trans) << lang;
    }
}

// ------------------------------------------------------------------ block shapes

namespace {

// All sixteen occupancy patterns as Dir-1 tiles "t_1_<mask>" (bit k-1 = key k), then a second
// tile with the pattern of mask 15 that must never win.
Table<CuteData> AllTiles() {
    Table<CuteData> out;
    for (int mask = 0; mask < 16; ++mask) {
        auto t = std::make_shared<CuteData>();
        t->Number = "t_1_" + std::to_string(mask);
        t->Dir = 1;
        t->Pic = mask;
        // Bit k-1 of the mask decides key k: mask 12 is binary 1100, so keys 3 and 4 are occupied
        // and keys 1 and 2 are not.
        for (int k = 1; k <= 4; ++k) t->exist.insert(k, (mask >> (k - 1)) & 1);
        out.push_back(t);
    }
    // Both extra tiles are copied from index 15 before anything is inserted at the front. After
    // that insertion index 15 would hold mask 14.
    auto late = std::make_shared<CuteData>(*out[15]);
    late->Number = "t_1_late";
    out.push_back(late);
    auto rotated = std::make_shared<CuteData>(*out[15]);
    rotated->Number = "t_2_15";
    rotated->Dir = 2;
    out.insert(out.begin(), rotated);  // other keys are never considered for Dir 1
    return out;
}

// Keeps the order in which the tiles come back, so the tests below check that order as well as the
// positions.
std::vector<std::pair<engine::Vec2, std::string>> Tiling(const std::vector<engine::Vec2>& cells) {
    std::vector<std::pair<engine::Vec2, std::string>> out;
    for (auto& [v, c] : CubeUtils::GetCubeDataTrue(cells, AllTiles(), 1)) out.push_back({v, c->Number});
    return out;
}

}  // namespace

TEST(CubeUtils, OneCellGetsItsFourCornerPieces) {
    // The corners lie half a unit from the cell's centre. Seen from the corner at (-0.5, 0.5), the
    // cell is down-right, which is key 4, so the mask is 8. From (0.5, -0.5) it is up-left, key 1,
    // so the mask is 1.
    EXPECT_EQ(Tiling({{0, 0}}), (std::vector<std::pair<engine::Vec2, std::string>>{
                                    {{-0.5f, 0.5f}, "t_1_8"},     // only key 4 (down-right) occupied
                                    {{0.5f, 0.5f}, "t_1_4"},      // only key 3
                                    {{-0.5f, -0.5f}, "t_1_2"},    // only key 2
                                    {{0.5f, -0.5f}, "t_1_1"}}));  // only key 1
}

TEST(CubeUtils, SharedCornersAppearOnceWhereTheFirstCellReachedThem) {
    // Two cells have eight corners, two of them shared, which leaves six tiles. At (0.5, 0.5) the
    // left cell is key 3 and the right one key 4: 4 + 8 = 12. The corners of the first cell come
    // first, then the two that the second adds.
    EXPECT_EQ(Tiling({{0, 0}, {1, 0}}),
              (std::vector<std::pair<engine::Vec2, std::string>>{{{-0.5f, 0.5f}, "t_1_8"},
                                                                 {{0.5f, 0.5f}, "t_1_12"},  // keys 3 and 4 below it
                                                                 {{-0.5f, -0.5f}, "t_1_2"},
                                                                 {{0.5f, -0.5f}, "t_1_3"},  // keys 1 and 2 above it
                                                                 {{1.5f, 0.5f}, "t_1_4"},
                                                                 {{1.5f, -0.5f}, "t_1_1"}}));
}

TEST(CubeUtils, SquareCentreGetsTheFirstAllCellsTile) {
    auto tiles = Tiling({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // Two by two cells touch three by three corners.
    EXPECT_EQ(tiles.size(), 9u);
    auto centre = std::find_if(tiles.begin(), tiles.end(), [](auto& e) { return e.first == engine::Vec2{0.5f, 0.5f}; });
    ASSERT_NE(centre, tiles.end());
    // t_1_late has the same pattern but stands later in the table, and t_2_15 stands first but has
    // another Dir, so this checks both rules at once.
    EXPECT_EQ(centre->second, "t_1_15");
    EXPECT_TRUE(CubeUtils::GetCubeDataTrue({}, AllTiles(), 1).empty());
}

TEST(CubeUtils, CellPositionsParse) {
    // Parts after the second are ignored: the 7 has no effect.
    EXPECT_EQ(CubeUtils::GetPosByData("1.5,2,7"), (engine::Vec2{1.5f, 2}));
    EXPECT_EQ(CubeUtils::GetPosByData("0,-1"), (engine::Vec2{0, -1}));
    EXPECT_EQ(CubeUtils::TryGetPosByData(" -2 , 3"), (engine::Vec2{-2, 3}));
    // A wrong separator or a part that is not a number gives no value, while the blanks around the
    // numbers in the line above are accepted.
    EXPECT_FALSE(CubeUtils::TryGetPosByData("1;2"));
    EXPECT_FALSE(CubeUtils::TryGetPosByData("1,x"));
}

// ------------------------------------------------------------------ data check

TEST(DataCheck, ShippedDataHasNoProblems) {
    TestEngine te;
    JsonDataMgr::LoadResources();
    DataMgr::GameData = std::make_shared<GameData>();
    auto problems = CheckData();
    // Joined into one text so that a failing run prints the full list instead of just a count.
    std::string all;
    for (auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
}

TEST(DataCheck, BrokenFixtureGivesOneClearLinePerProblem) {
    ConfigFixture f;
    // A single record with several independent faults shows that checking goes on after the first
    // one: an unknown reward pool, a Complex of 7 outside 1 to 5, and a misspelt field.
    f.Doc("03_targets.json", R"({"TargetData": [
        {"Number": "t_0", "Reward": "r_404", "scene": "scene_1", "Complex": 7, "DownSpeed": 1, "Reward_size": 1,
         "Tran0": 1, "Unit": "m", "Unit1": "米", "Num": -1, "Num1": -1, "Pic": 1, "Wieght": 1,
         "danger": {"1": "d_wind_9"}}]})");
    // The hazard the target names does exist, so the complaint is about its number: the third part
    // is 9, outside 1 to 3.
    f.Doc("04_dangers.json",
          R"({"DangerData": [{"Number": "d_wind_9", "Type": "wind", "Rare": 1, "num": {"num1": 1}}]})");
    f.Load();
    auto problems = CheckData();
    auto has = [&](const std::string& line) {
        return std::find(problems.begin(), problems.end(), line) != problems.end();
    };
    EXPECT_TRUE(has("Json/03_targets: t_0: Reward: no reward pool \"r_404\""));
    EXPECT_TRUE(has("Json/03_targets: t_0: Complex: must be 1 to 5"));
    EXPECT_TRUE(has("Json/03_targets: t_0: Wieght: no such field (ignored)"));
    EXPECT_TRUE(has("Json/04_dangers: d_wind_9: Number: a wind needs a whole third part 1 to 3 (its strength)"));
    // No document in this fixture holds upgrades, so the line can name only the folder and not a
    // file.
    EXPECT_TRUE(has("Json: r3_1: Number: missing upgrade"));
    // Place, record, field and message are set apart by three colons. More are allowed because a
    // message may contain one itself.
    for (const auto& p : problems) EXPECT_GE(std::count(p.begin(), p.end(), ':'), 3) << p;
}
