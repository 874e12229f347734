/*
 * Sets the starting values of a saved game and of a single run, and compares saves by content. The
 * GameData constructor builds a whole new save, while GameData::Init replaces only the run record,
 * so gold, upgrades and settings outlive a run.
 */
#include "game/save/GameData.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/Platform.h"
#include "game/config/DataMgr.h"

namespace game {

void PlayerData::Init() {
    curHeight = 0;
    curHeightUnit = "米";
    size = 1;
    scale = 2;
    index = 0;
    goldPer = 0;
    stickPer = 0;
    stablePer = 0;
    cubeBigPer = 0;
    cubeBig2Per = 0;
    targetRewardGold = 0;
    targetRewardStick = 0;
    targetRewardCube = 0;
    targetRewardStable = 0;
    cubeUpper = 0;
    targetUpper = 0;
    nextCube = 0;
    cubeLevel = 3;
    surplus = 5;
    targetIndex = -1;
    targetIndexPre = 0;
    Big = {};
    Rewards = {};
    Rewards.insert("gold", 0);
    Rewards.insert("stick", 0);
    RewardTips = {};
    RebirthCount = 0;
    RebirthCountGold = 0;
}

GameData::GameData() {
    Init();
    // Each configured upgrade gets a level 0 entry, in configuration order.
    for (const auto& r : DataMgr::Rewards3) Rewards.insert(r->Number, 0);
    settings.music = 0.5f;
    settings.sound = 0.5f;
    settings.language = DefaultLanguage(engine::Platform::SystemLanguage());
    curLevel = -1;
    loginDate = kDefaultDate;
    curTime = kDefaultDate;
}

void GameData::Init() {
    player = PlayerData{};
    player.Init();
}

bool GameData::HasCode(const std::string& key) {
    // An absent list differs from an empty one in operator==, so this first lookup can make two
    // otherwise equal saves unequal.
    if (!codes) {
        codes.emplace();
        return false;
    }
    return std::find(codes->begin(), codes->end(), key) != codes->end();
}

bool GameData::operator==(const GameData& o) const {
    // Two null scenes are equal, one null is not, and two separate objects are compared by
    // content.
    bool sameScene = scene == o.scene || (scene && o.scene && *scene == *o.scene);
    return sameScene && loginDate == o.loginDate && adCount == o.adCount && curTime == o.curTime &&
           isShowHelp == o.isShowHelp && allAdCount == o.allAdCount && Rewards == o.Rewards && gold == o.gold &&
           player == o.player && settings == o.settings && curLevel == o.curLevel && codes == o.codes;
}

std::string GameData::DefaultLanguage(const std::string& systemLanguage) {
    // The primary subtag decides: zh, zh-CN, zh_TW, zh-Hans-CN, zh-Hant-HK... are all Chinese.
    std::string primary = systemLanguage.substr(0, systemLanguage.find_first_of("-_."));
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    // "ZH_TW" becomes "zh" and gives "zh-CN".
    std::transform(primary.begin(), primary.end(), primary.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return primary == "zh" ? "zh-CN" : "en-US";
}

}  // namespace game
