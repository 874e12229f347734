#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/common/OrderedMap.h"
#include "game/save/MainSceneData.h"

namespace game {

// One run's record. The constructor leaves every field empty; Init() sets the run defaults.
struct PlayerData {
    static constexpr const char* TypeName = "PlayerData";
    int64_t curHeight = 0;
    std::string curHeightUnit;
    float size = 0;
    float scale = 0;
    int32_t index = 0;
    float goldPer = 0;
    float stickPer = 0;
    float stablePer = 0;
    float cubeBigPer = 0;
    float cubeBig2Per = 0;
    int32_t targetRewardGold = 0;
    int32_t targetRewardStick = 0;
    int32_t targetRewardCube = 0;
    int32_t targetRewardStable = 0;
    float cubeUpper = 0;
    float targetUpper = 0;
    int32_t nextCube = 0;
    int32_t cubeLevel = 0;
    int32_t surplus = 0;
    int32_t targetIndex = 0;
    int32_t targetIndexPre = 0;
    OrderedMap<float, int32_t> Big;
    OrderedMap<std::string, int32_t> Rewards;
    std::vector<std::string> RewardTips;
    int32_t RebirthCount = 0;
    int32_t RebirthCountGold = 0;

    void Init();

    template <class S, class V>
    static void Fields(S& s, V& v) {
        v("curHeight", s.curHeight);
        v("curHeightUnit", s.curHeightUnit);
        v("size", s.size);
        v("scale", s.scale);
        v("index", s.index);
        v("goldPer", s.goldPer);
        v("stickPer", s.stickPer);
        v("stablePer", s.stablePer);
        v("cubeBigPer", s.cubeBigPer);
        v("cubeBig2Per", s.cubeBig2Per);
        v("targetRewardGold", s.targetRewardGold);
        v("targetRewardStick", s.targetRewardStick);
        v("targetRewardCube", s.targetRewardCube);
        v("targetRewardStable", s.targetRewardStable);
        v("cubeUpper", s.cubeUpper);
        v("targetUpper", s.targetUpper);
        v("nextCube", s.nextCube);
        v("cubeLevel", s.cubeLevel);
        v("surplus", s.surplus);
        v("targetIndex", s.targetIndex);
        v("targetIndexPre", s.targetIndexPre);
        v("Big", s.Big);
        v("Rewards", s.Rewards);
        v("RewardTips", s.RewardTips);
        v("RebirthCount", s.RebirthCount);
        v("RebirthCountGold", s.RebirthCountGold);
    }
    bool operator==(const PlayerData&) const = default;
};

// Player settings. The constructor sets nothing; GameData() sets the defaults.
struct SettingData {
    static constexpr const char* TypeName = "SettingData";
    float music = 0;
    float sound = 0;
    std::string language;

    template <class S, class V>
    static void Fields(S& s, V& v) {
        v("music", s.music);
        v("sound", s.sound);
        v("language", s.language);
    }
    bool operator==(const SettingData&) const = default;
};

// The saved game's root.
struct GameData {
    static constexpr const char* TypeName = "GameData";
    std::string loginDate;
    int32_t adCount = 0;
    std::string curTime;
    bool isShowHelp = false;
    int32_t allAdCount = 0;
    OrderedMap<std::string, int32_t> Rewards;  // upgrade number → level bought
    int32_t gold = 0;
    PlayerData player;
    SettingData settings;
    std::shared_ptr<MainSceneData> scene;
    int32_t curLevel = 0;
    std::optional<std::vector<std::string>> codes;

    // A new saved game with every default (needs DataMgr::Rewards3 loaded).
    GameData();
    // Every field empty; the save reader fills it.
    struct Blank {};
    explicit GameData(Blank) {}

    // Starts a fresh run record.
    void Init();
    // Whether the gift code was redeemed (exact text); creates the empty list when there is none.
    bool HasCode(const std::string& key);

    template <class S, class V>
    static void Fields(S& s, V& v) {
        v("loginDate", s.loginDate);
        v("adCount", s.adCount);
        v("curTime", s.curTime);
        v("isShowHelp", s.isShowHelp);
        v("allAdCount", s.allAdCount);
        v("Rewards", s.Rewards);
        v("gold", s.gold);
        v("player", s.player);
        v("settings", s.settings);
        v("scene", s.scene);
        v("curLevel", s.curLevel);
        v("codes", s.codes);
    }

    // Field by field; the snapshot by content.
    bool operator==(const GameData& o) const;

    static constexpr const char* kDefaultDate = "2023/3/14 0:00:00";
    // "zh-CN" when the system language is any Chinese, else "en-US".
    static std::string DefaultLanguage(const std::string& systemLanguage);
};

}  // namespace game
