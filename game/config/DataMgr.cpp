/*
 * Keeps the configuration tables and the saved game as shared static state and answers lookups and
 * weighted draws over them. JsonDataMgr fills the tables; callers then find records by Number or
 * draw blocks and rewards at random. The tables must be in place before Load, which walks Rewards3
 * to complete the save.
 */
#include "game/config/DataMgr.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/config/RewardLimit.h"
#include "game/save/GameData.h"
#include "game/save/SaveData.h"

namespace game {

Table<CodeData> DataMgr::Codes;
Table<CubeData> DataMgr::Cubes;
Table<CuteData> DataMgr::Cutes;
Table<TargetData> DataMgr::Targets;
Table<RewardData> DataMgr::Rewards;
Table<Reward2Data> DataMgr::Rewards2;
Table<Reward3Data> DataMgr::Rewards3;
OrderedMap<int32_t, Table<CubeData>> DataMgr::CubesMap;
std::shared_ptr<::game::GameData> DataMgr::GameData;

// Row i of UnitsEn, UnitsCh and Units belongs together, so a name is repeated where the ladder
// needs another row.
const std::vector<std::string> DataMgr::UnitsEn = {"m",      "km", "km",   "Mm",   "Gm",   "A.U.", "k A.U.",
                                                   "k A.U.", "ly", "k ly", "k ly", "M ly", "G ly"};
const std::vector<std::string> DataMgr::UnitsCh = {"米",       "米",       "万米",       "万米", "亿米",
                                                   "天文单位", "天文单位", "万天文单位", "光年", "光年",
                                                   "万光年",   "万光年",   "亿光年"};
const std::vector<float> DataMgr::Units = {1, 1000, 0.1f, 100, 10, 1, 1000, 0.1f, 1, 1000, 0.1f, 100, 10};
const OrderedMap<std::string, std::string> DataMgr::RewardsByScene = {{"scene_1", "r_9"},  {"scene_2", "r_10"},
                                                                      {"scene_3", "r_11"}, {"scene_4", "r_12"},
                                                                      {"scene_5", "r_13"}, {"scene_6", "r_13"}};

namespace {

// A linear scan: when two records share a Number the first in the table wins, and an unknown id
// gives null.
template <class T>
std::shared_ptr<const T> FindByNumber(const Table<T>& table, const std::string& id) {
    for (const auto& r : table)
        if (r->Number == id) return r;
    return nullptr;
}

// The first entry whose running weight sum passes the draw a in [0, total).
template <class T>
std::shared_ptr<const T> PickByWeight(const Table<T>& list, const DataMgr::IntDraw& draw) {
    int64_t total = 0;
    for (const auto& r : list) total += r->Weight;
    // With weights 5, 3 and 2 the draw is 0 to 9; a 5 fails 5 < 5, then passes 5 < 8 and picks the
    // second entry. When all weights are 0 no draw is made, and since 0 < 0 fails throughout, the
    // result is null.
    int64_t a = total > 0 ? draw(0, static_cast<int>(std::min<int64_t>(total - 1, INT32_MAX))) : 0;
    int64_t sum = 0;
    for (const auto& r : list) {
        sum += r->Weight;
        if (a < sum) return r;
    }
    return nullptr;
}

}  // namespace

// Without an engine the lowest value comes back, so a weighted pick lands on the first entry with
// a positive weight.
int DataMgr::DefaultDraw(int lo, int hi) {
    if (!engine::Engine::Current()) return lo;
    return engine::Random::Int(lo, hi);
}

bool DataMgr::IsChinese() { return GameData && GameData->settings.language == "zh-CN"; }

OrderedMap<int32_t, Table<CubeData>> DataMgr::GetCubesMap() {
    OrderedMap<int32_t, Table<CubeData>> map;
    for (const auto& c : Cubes) map[c->Level].push_back(c);
    return map;
}

std::shared_ptr<const CubeData> DataMgr::GetCubeData(const std::string& id) { return FindByNumber(Cubes, id); }

std::shared_ptr<const CubeData> DataMgr::GetCubeData(int level, const IntDraw& draw) {
    const Table<CubeData>* list = CubesMap.Get(level);
    return list ? PickByWeight(*list, draw) : nullptr;
}

std::shared_ptr<const CuteData> DataMgr::GetCuteData(const std::string& id) { return FindByNumber(Cutes, id); }
std::shared_ptr<const RewardData> DataMgr::GetRewardData(const std::string& id) { return FindByNumber(Rewards, id); }
std::shared_ptr<const Reward2Data> DataMgr::GetReward2Data(const std::string& id) { return FindByNumber(Rewards2, id); }
std::shared_ptr<const Reward3Data> DataMgr::GetReward3Data(const std::string& id) { return FindByNumber(Rewards3, id); }
std::shared_ptr<const CodeData> DataMgr::GetCodeData(const std::string& id) { return FindByNumber(Codes, id); }

Table<Reward2Data> DataMgr::GetRewards(const std::string& id, const IntDraw& draw) {
    Table<Reward2Data> result;
    auto pool = GetRewardData(id);
    if (!pool) {
        engine::Log::Error("GetRewards: no reward pool {}", id);
        return result;
    }
    // Each pass regroups the pool without the rewards already picked, which keeps the offer
    // distinct.
    for (int pass = 0; pass < 3; ++pass) {
        // Candidates grouped by rarity, groups in order of first appearance.
        OrderedMap<int32_t, Table<Reward2Data>> groups;
        for (const auto& [key, enabled] : pool->reward) {
            if (!enabled) continue;
            auto r = GetReward2Data(key);
            if (!r) return result;
            // Comparing pointers is enough, because GetReward2Data hands out the table's own
            // record each time.
            if (std::find(result.begin(), result.end(), r) != result.end()) continue;
            if (IsRewardAtMax(*r)) continue;
            groups[r->Rare].push_back(r);
        }
        // Too few candidates give a shorter offer; the check also guards groups.begin() below.
        if (groups.empty()) return result;

        // A band whose rarity has no candidates does not stop the walk.
        int32_t rarity = groups.begin()->first;
        // With bands 1: 70, 2: 25, 3: 5 and h = 80 the sums run 70, 95, so rarity 2 is taken; if
        // group 2 is empty the walk goes on to 3 at 100. When no band fits, the first group stays
        // chosen.
        int h = draw(0, 99);
        int64_t sum = 0;
        for (const auto& [rare, percent] : pool->rare) {
            sum += percent;
            if (h < sum && groups.contains(rare)) {
                rarity = rare;
                break;
            }
        }
        if (auto pick = PickByWeight(*groups.Get(rarity), draw)) result.push_back(pick);
    }
    return result;
}

// Because a game already in memory is returned as it is, a Load that cannot read the file keeps
// the current game.
std::shared_ptr<::game::GameData> DataMgr::New() {
    if (GameData) return GameData;
    return std::make_shared<::game::GameData>();
}

void DataMgr::Load() {
    auto loaded = SaveData::Load<::game::GameData>("Save");
    if (!loaded) {
        GameData = New();
        return;
    }
    // Upgrades added to the configuration after this save was written start at level 0.
    for (const auto& r : Rewards3) loaded->Rewards.insert(r->Number, 0);
    // Code still holding the earlier pointer keeps the earlier game, so read GameData afresh after
    // a Load.
    GameData = std::move(loaded);
}

void DataMgr::Save() {
    if (!GameData) {
        engine::Log::Error("Save failed. Error: there is no saved game to write");
        return;
    }
    SaveData::Save(*GameData, "Save");
}

// A "num1" of 0.5 at level 3 gives 1.5; an upgrade not bought yet gives 0.
float DataMgr::UpgradeBonus(const std::string& number) {
    auto rec = GetReward3Data(number);
    if (!rec || !GameData) return 0;
    return rec->num.GetOr("num1", 0) * static_cast<float>(GameData->Rewards.GetOr(number, 0));
}

}  // namespace game
