#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/common/OrderedMap.h"
#include "game/config/DataBase.h"

namespace game {

struct GameData;

// The static registry: configuration tables and lookups, the saved game, constant tables.
class DataMgr {
public:
    // Tables, set by JsonDataMgr::LoadResources and replaced whole on every reload.
    static Table<CodeData> Codes;
    static Table<CubeData> Cubes;
    static Table<CuteData> Cutes;
    static Table<TargetData> Targets;
    static Table<RewardData> Rewards;
    static Table<Reward2Data> Rewards2;
    static Table<Reward3Data> Rewards3;
    static OrderedMap<int32_t, Table<CubeData>> CubesMap;

    // The saved game, replaced whole by Load.
    static std::shared_ptr<::game::GameData> GameData;

    // Height unit ladder (13 rows) and the scene → reward pool map.
    static const std::vector<std::string> UnitsEn;
    static const std::vector<std::string> UnitsCh;
    static const std::vector<float> Units;
    static const OrderedMap<std::string, std::string> RewardsByScene;

    // A whole number from lo to hi, both included. Tests pass their own to pin the draws.
    using IntDraw = std::function<int(int lo, int hi)>;
    // engine::Random::Int of the current engine.
    static int DefaultDraw(int lo, int hi);

    // The language test: GameData.settings.language is "zh-CN".
    static bool IsChinese();

    static OrderedMap<int32_t, Table<CubeData>> GetCubesMap();
    static std::shared_ptr<const CubeData> GetCubeData(const std::string& id);
    // One block type of the level, picked by Weight; null when the level has none (or all weigh 0).
    static std::shared_ptr<const CubeData> GetCubeData(int level, const IntDraw& draw = DefaultDraw);
    static std::shared_ptr<const CuteData> GetCuteData(const std::string& id);
    static std::shared_ptr<const RewardData> GetRewardData(const std::string& id);
    static std::shared_ptr<const Reward2Data> GetReward2Data(const std::string& id);
    static std::shared_ptr<const Reward3Data> GetReward3Data(const std::string& id);
    static std::shared_ptr<const CodeData> GetCodeData(const std::string& id);
    // Up to three distinct in-run rewards offered from pool id.
    static Table<Reward2Data> GetRewards(const std::string& id, const IntDraw& draw = DefaultDraw);

    // What a permanent upgrade adds at its bought level: its "num1" × GameData.Rewards[number]
    // (0 when the record is missing).
    static float UpgradeBonus(const std::string& number);

    // The graph in GameData if there is one, else a new default one.
    static std::shared_ptr<::game::GameData> New();
    // GameData = the save file's graph, or New() when it cannot be read.
    static void Load();
    static void Save();

    // Converts the running play scene's height to the language just chosen (defined with the
    // play field, which owns the manager it needs).
    static void TranslateUnit();
};

}  // namespace game
