#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/common/OrderedMap.h"

namespace game {

// A configuration table: records are shared and never changed after loading.
template <class T>
using Table = std::vector<std::shared_ptr<const T>>;

// Configuration records. Field names are the JSON keys. Each record lists its fields, in
// declaration order, through Fields(self, visitor): the JSON reader, the save file and the data
// check all walk that one list, so a new field cannot be forgotten by one of them.

struct DataBase {
    std::string Number;
    std::string Des_name;

    template <class S, class V>
    static void Fields(S& s, V& v) {
        v("Number", s.Number);
        v("Des_name", s.Des_name);
    }
    bool operator==(const DataBase&) const = default;
};

// A block type.
struct CubeData : DataBase {
    static constexpr const char* TypeName = "CubeData";
    int32_t Level = 0;
    int32_t Weight = 0;
    std::string Color;
    OrderedMap<int32_t, std::string> pose;
    OrderedMap<int32_t, float> dir;

    template <class S, class V>
    static void Fields(S& s, V& v) {
        DataBase::Fields(s, v);
        v("Level", s.Level);
        v("Weight", s.Weight);
        v("Color", s.Color);
        v("pose", s.pose);
        v("dir", s.dir);
    }
    bool operator==(const CubeData&) const = default;
};

// A corner tile.
struct CuteData : DataBase {
    static constexpr const char* TypeName = "CuteData";
    int32_t Dir = 0;
    int32_t Pic = 0;
    int32_t Rot = 0;
    OrderedMap<int32_t, bool> exist;

    template <class S, class V>
    static void Fields(S& s, V& v) {
        DataBase::Fields(s, v);
        v("Dir", s.Dir);
        v("Pic", s.Pic);
        v("Rot", s.Rot);
        v("exist", s.exist);
    }
    bool operator==(const CuteData&) const = default;
};

// A height target.
struct TargetData : DataBase {
    static constexpr const char* TypeName = "TargetData";
    std::string Des;
    int32_t Pic = 0;
    int64_t high = 0;
    int64_t Num = 0;
    int64_t Num1 = 0;
    std::string Unit;
    std::string Unit1;
    float Trans = 0;
    float Trans1 = 0;
    float Tran0 = 0;
    std::string Reward;
    int32_t Reward_cube = 0;
    float Reward_size = 0;
    int32_t Reward_gold = 0;
    int32_t Resume_num = 0;
    int32_t Resume_gold = 0;
    std::string scene;
    OrderedMap<std::string, std::string> danger;
    int32_t Complex = 0;
    float Complex2 = 0;
    float DownSpeed = 0;
    std::optional<std::string> Message1;
    std::optional<std::string> Message2;
    float Per = 0;

    // Chinese fields when the language setting is "zh-CN", English ones otherwise.
    std::string GetUnit() const;
    int64_t GetNum() const;
    float GetTrans() const;

    template <class S, class V>
    static void Fields(S& s, V& v) {
        DataBase::Fields(s, v);
        v("Des", s.Des);
        v("Pic", s.Pic);
        v("high", s.high);
        v("Num", s.Num);
        v("Num1", s.Num1);
        v("Unit", s.Unit);
        v("Unit1", s.Unit1);
        v("Trans", s.Trans);
        v("Trans1", s.Trans1);
        v("Tran0", s.Tran0);
        v("Reward", s.Reward);
        v("Reward_cube", s.Reward_cube);
        v("Reward_size", s.Reward_size);
        v("Reward_gold", s.Reward_gold);
        v("Resume_num", s.Resume_num);
        v("Resume_gold", s.Resume_gold);
        v("scene", s.scene);
        v("danger", s.danger);
        v("Complex", s.Complex);
        v("Complex2", s.Complex2);
        v("DownSpeed", s.DownSpeed);
        v("Message1", s.Message1);
        v("Message2", s.Message2);
        v("Per", s.Per);
    }
    bool operator==(const TargetData&) const = default;
};

// A hazard (no table; read by number when a target sets its hazards up).
struct DangerData : DataBase {
    static constexpr const char* TypeName = "DangerData";
    std::string Des;
    int32_t Rare = 0;
    std::string Image;
    std::string Type;
    OrderedMap<std::string, float> num;

    template <class S, class V>
    static void Fields(S& s, V& v) {
        DataBase::Fields(s, v);
        v("Des", s.Des);
        v("Rare", s.Rare);
        v("Image", s.Image);
        v("Type", s.Type);
        v("num", s.num);
    }
    bool operator==(const DangerData&) const = default;
};

// A reward pool.
struct RewardData : DataBase {
    static constexpr const char* TypeName = "RewardData";
    OrderedMap<int32_t, int32_t> rare;
    OrderedMap<std::string, bool> reward;

    template <class S, class V>
    static void Fields(S& s, V& v) {
        DataBase::Fields(s, v);
        v("rare", s.rare);
        v("reward", s.reward);
    }
    bool operator==(const RewardData&) const = default;
};

// An in-run reward.
struct Reward2Data : DataBase {
    static constexpr const char* TypeName = "Reward2Data";
    std::string Des;
    int32_t Rare = 0;
    std::string Image;
    std::string Type;
    int32_t Weight = 0;
    OrderedMap<std::string, float> num;

    template <class S, class V>
    static void Fields(S& s, V& v) {
        DataBase::Fields(s, v);
        v("Des", s.Des);
        v("Rare", s.Rare);
        v("Image", s.Image);
        v("Type", s.Type);
        v("Weight", s.Weight);
        v("num", s.num);
    }
    bool operator==(const Reward2Data&) const = default;
};

// A permanent upgrade.
struct Reward3Data : DataBase {
    static constexpr const char* TypeName = "Reward3Data";
    std::string Des;
    int32_t Rare = 0;
    std::string Image;
    std::string Type;
    OrderedMap<std::string, float> num;
    OrderedMap<int32_t, int32_t> cost;

    template <class S, class V>
    static void Fields(S& s, V& v) {
        DataBase::Fields(s, v);
        v("Des", s.Des);
        v("Rare", s.Rare);
        v("Image", s.Image);
        v("Type", s.Type);
        v("num", s.num);
        v("cost", s.cost);
    }
    bool operator==(const Reward3Data&) const = default;
};

// A gift code: Number is the code text.
struct CodeData : DataBase {
    static constexpr const char* TypeName = "CodeData";
    int32_t gold = 0;

    template <class S, class V>
    static void Fields(S& s, V& v) {
        DataBase::Fields(s, v);
        v("gold", s.gold);
    }
    bool operator==(const CodeData&) const = default;
};

// Only the common fields; no table is built for it.
struct SceneData : DataBase {
    static constexpr const char* TypeName = "SceneData";

    template <class S, class V>
    static void Fields(S& s, V& v) {
        DataBase::Fields(s, v);
    }
    bool operator==(const SceneData&) const = default;
};

}  // namespace game
