/*
 * Checks the loaded game tables and returns the problems found as lines of the form "file: record:
 * field: what". CheckData builds a Checker on the engine's resources and runs it: the JSON
 * documents are re-read first, then the tables held by DataMgr are tested against each other, and
 * last the texts are looked up in both language tables. Earlier passes leave behind what later
 * ones use, such as the source file of a record, the colours, the block shapes and the hazards in
 * use, so the passes depend on their order. A problem does not stop the run, so one call reports
 * as much as it can.
 */
#include "game/config/DataCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Engine.h"
#include "engine/res/Resources.h"
#include "game/common/Localization.h"
#include "game/common/RecordJson.h"
#include "game/config/DataMgr.h"
#include "game/config/JsonDataMgr.h"
#include "game/play/CubeUtils.h"

namespace game {

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. The strings serve as lookup keys: Texts wants a non-empty entry for each in both
// languages. A screen text that is absent here and used by no record goes unchecked.
const std::vector<std::string>& FixedUiTexts() {
    static const std::vector<std::string> texts = {
        // HUD and result
        "大小",
        "高度",
        "米",
        "m",
        "超过",
        "%的玩家！",
        "获得金块+",
        "获得黏块+",
        "获得砖块+",
        "金币",
        // upgrades
        "升级",
        "已达到升级上限",
        "金币不足",
        // title screen advertisements and top-up
        "每天次数用完",
        "广告次数已达上线",
        "广告冷却中",
        "充值",
        "加载广告",
        "是否观看广告获得500金币？",
        // play screen items
        "特殊方块不能改变",
        // revive dialogs
        "重生次数不足",
        "获得一次目标奖励",
        "今日已到达广告上限，直接发放奖励",
        // settings and gift codes
        "兑换码无效",
        "兑换码已使用",
        "兑换成功",
        "是否放弃本轮游戏？",
        "zh-CN",
        "en-US",
        // host answers
        "广告获取失败，请检查网络连接",
        "广告获取失败，本次免广告",
    };
    return texts;
}

namespace {

using recjson::Json;

// Keep this list in step with the if chain in Documents. A type added here without its own branch
// there would fall into the last else and be read as SceneData.
const char* const kRecordTypes[] = {"CubeData",    "CuteData",    "TargetData", "DangerData", "RewardData",
                                    "Reward2Data", "Reward3Data", "CodeData",   "SceneData"};

// Works for a single Run: the collecting members start empty, fill up as the passes go, and are
// not cleared. It holds the resources by reference, so they must outlive it.
class Checker {
public:
    explicit Checker(engine::Resources& res) : _res(res) {}

    // The order matters. Documents fills _fileOf, which FileOf needs to name a source file; Cubes
    // gathers the colours and shapes that Tiles tests; Targets gathers the hazards whose names
    // Texts looks up. Problems met while loading come first in the result.
    std::vector<std::string> Run() {
        for (const auto& p : JsonDataMgr::LoadProblems) _out.push_back(p);
        Documents();
        Cubes();
        Tiles();
        Targets();
        Pools();
        InRunRewards();
        Upgrades();
        Codes();
        Texts();
        // Done once at the end, so that lines pushed straight into _out, such as the load
        // problems, are covered as well as those made by Add.
        for (auto& line : _out) line = OneLine(line);
        // A member is not moved out by a plain return, so the move is spelled out to avoid copying
        // the list. It leaves _out with nothing to rely on afterwards.
        return std::move(_out);
    }

private:
    // Numbers and keys come from the documents and may hold line breaks; a problem stays one line.
    static std::string OneLine(const std::string& s) {
        // The bytes are taken as unsigned: with a signed char, the UTF-8 bytes of Chinese text
        // would be negative, count as below 0x20 and be escaped. Text without control characters
        // comes back as it is.
        if (std::none_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20; })) return s;
        std::string out;
        for (unsigned char c : s) {
            if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if (c == '\t')
                out += "\\t";
            else if (c < 0x20)
                out += fmt::format("\\x{:02x}", c);
            else
                out += static_cast<char>(c);
        }
        return out;
    }

    void Add(const std::string& file, const std::string& record, const std::string& field, const std::string& what) {
        _out.push_back(file + ": " + record + ": " + field + ": " + what);
    }
    // Gives the file in which a record was first seen, or "Json" when Documents registered none.
    // The line break in the key keeps type and number apart; the type names hold none, so two
    // different pairs cannot form the same key.
    std::string FileOf(const std::string& type, const std::string& number) const {
        auto it = _fileOf.find(type + "\n" + number);
        return it == _fileOf.end() ? "Json" : it->second;
    }
    bool Picture(const std::string& path) const { return _res.Exists(path, {".png"}); }

    // ------------------------------------------------------------ documents and fields

    template <class T>
    void ReadAll(const Json& arr, const std::string& file) {
        // Reads the records afresh only to collect problems; rec is thrown away after its turn.
        // The index serves to name a record without a Number, so the first such block type in a
        // list would appear as "CubeData #0".
        for (size_t i = 0; i < arr.size(); ++i) {
            const Json& el = arr[i];
            T rec;
            std::vector<std::string> problems, unknown;
            recjson::ReadRecord(el, rec, &problems, &unknown);
            std::string name = rec.Number.empty() ? std::string(T::TypeName) + " #" + std::to_string(i) : rec.Number;
            for (const auto& p : problems) {
                // Counts on a problem having the form "field: what". It is split at the first ": "
                // so that the field lands in its own column of the report.
                auto colon = p.find(": ");
                Add(file, name, p.substr(0, colon), p.substr(colon + 2));
            }
            for (const auto& u : unknown) Add(file, name, u, "no such field (ignored)");
            // A record without a Number cannot be looked up, so it is reported and kept out of
            // _fileOf.
            if (rec.Number.empty()) {
                Add(file, name, "Number", "missing");
                continue;
            }
            std::string key = std::string(T::TypeName) + "\n" + rec.Number;
            // emplace leaves an existing entry alone, so the map goes on naming the file of the
            // first record and the message can quote it. The type is part of the key, so the same
            // Number in two record types is no clash.
            if (!_fileOf.emplace(key, file).second)
                Add(file, rec.Number, "Number", "used twice; the first record (in " + _fileOf[key] + ") wins");
        }
    }

    void Documents() {
        // Data and DataFiles run side by side: the same index must mean the same document in both.
        for (size_t d = 0; d < JsonDataMgr::Data.size(); ++d) {
            const Json& doc = JsonDataMgr::Data[d];
            const std::string& file = JsonDataMgr::DataFiles[d];
            // This test has to come before std::prev below, since an empty document has no last
            // property to step back to.
            if (doc.empty()) {
                Add(file, "document", "-", "has no property");
                continue;
            }
            // The key of the last property names the record type and its value holds the records.
            // Properties before it are not looked at here.
            auto last = std::prev(doc.end());
            const std::string& type = last.key();
            bool known = false;
            for (const char* t : kRecordTypes) known = known || type == t;
            if (!known) {
                Add(file, "document", type, "names no record type");
                continue;
            }
            if (!last.value().is_array()) {
                Add(file, "document", type, "is not a list of records");
                continue;
            }
            const Json& arr = last.value();
            if (type == "CubeData")
                ReadAll<CubeData>(arr, file);
            else if (type == "CuteData")
                ReadAll<CuteData>(arr, file);
            else if (type == "TargetData")
                ReadAll<TargetData>(arr, file);
            else if (type == "DangerData")
                ReadAll<DangerData>(arr, file);
            else if (type == "RewardData")
                ReadAll<RewardData>(arr, file);
            else if (type == "Reward2Data")
                ReadAll<Reward2Data>(arr, file);
            else if (type == "Reward3Data")
                ReadAll<Reward3Data>(arr, file);
            else if (type == "CodeData")
                ReadAll<CodeData>(arr, file);
            else
                ReadAll<SceneData>(arr, file);
        }
    }

    // ------------------------------------------------------------ block types

    static bool IsIrregular(const CubeData& c) { return c.Number.rfind("cube_6_", 0) == 0; }

    // Tests the block types as DataMgr holds them and fills _colours and _shapes for Tiles.
    void Cubes() {
        for (int level = 1; level <= 5; ++level) {
            const auto* list = DataMgr::CubesMap.Get(level);
            // Levels 1 to 5 each need a total Weight above zero. A level whose records all have
            // Weight 0 is reported just like a level with no list. The sum is 64-bit, so adding up
            // many int32 weights does not overflow.
            int64_t total = 0;
            if (list)
                for (const auto& c : *list) total += c->Weight;
            if (!list || total <= 0)
                Add("Json", "CubeData", "Level",
                    "no block type of level " + std::to_string(level) + " with a positive Weight");
        }
        for (int n = 1; n <= 5; ++n) {
            std::string id = "cube_6_" + std::to_string(n);
            if (!DataMgr::GetCubeData(id))
                Add("Json", id, "Number", "missing (irregular block " + std::to_string(n) + ")");
        }
        for (const auto& c : DataMgr::Cubes) {
            std::string file = FileOf("CubeData", c->Number);
            if (c->Weight < 0) Add(file, c->Number, "Weight", "negative");
            for (int k = 1; k <= 4; ++k) {
                const float* f = c->dir.Get(k);
                // The test is written as "not greater than 0" so that a NaN would be reported too,
                // which "<= 0" would let through.
                if (!f)
                    Add(file, c->Number, "dir", "no width factor for key " + std::to_string(k));
                else if (!(*f > 0))
                    Add(file, c->Number, "dir", "width factor for key " + std::to_string(k) + " is not positive");
            }
            // Irregular blocks need no colour, and one they do have is not added to the folders
            // that Tiles searches for pictures.
            if (!IsIrregular(*c)) {
                if (c->Color.empty())
                    Add(file, c->Number, "Color", "empty");
                else
                    _colours.insert(c->Color);
            }
            std::vector<engine::Vec2> cells;
            // Remembers whether a cell text was unreadable, so that a pose whose texts all failed
            // is not reported a second time as having no cells.
            bool parsed = true;
            for (const auto& [key, text] : c->pose) {
                auto p = CubeUtils::TryGetPosByData(text);
                if (!p) {
                    Add(file, c->Number, "pose", "cell " + std::to_string(key) + " \"" + text + "\" is not \"x,y\"");
                    // A repeated cell is reported but not stored, so cells holds distinct
                    // positions. Connected relies on this: with a position stored twice, the copy
                    // lies at distance 0 from the first and would not count as its neighbour.
                    parsed = false;
                } else if (std::find(cells.begin(), cells.end(), *p) != cells.end()) {
                    Add(file, c->Number, "pose", "cell " + std::to_string(key) + " repeats another cell");
                } else {
                    cells.push_back(*p);
                }
            }
            // Connected starts from cell 0 and must not be given an empty list. Irregular blocks
            // may have no cells; they pass silently and add no shape.
            if (cells.empty()) {
                if (parsed && !IsIrregular(*c)) Add(file, c->Number, "pose", "no cells");
                continue;
            }
            if (!Connected(cells)) Add(file, c->Number, "pose", "cells are not joined side to side");
            // A shape that is not joined up is kept as well, so its corner patterns are still
            // tested against the tiles.
            _shapes.push_back({c->Number, cells});
        }
    }

    // Spreads from the first cell to cells exactly one step away along one axis, then compares the
    // number reached with the total. Cells (0,0), (1,0), (1,1) give 3 of 3 and pass; (0,0) and
    // (1,1) touch only at a corner, so 1 of 2 is reached and the result is false. The list must
    // not be empty.
    static bool Connected(const std::vector<engine::Vec2>& cells) {
        std::vector<bool> reached(cells.size(), false);
        std::vector<size_t> todo{0};
        reached[0] = true;
        size_t count = 1;
        while (!todo.empty()) {
            engine::Vec2 p = cells[todo.back()];
            todo.pop_back();
            for (size_t i = 0; i < cells.size(); ++i) {
                if (reached[i]) continue;
                float dx = std::fabs(cells[i].x - p.x), dy = std::fabs(cells[i].y - p.y);
                if ((dx == 1 && dy == 0) || (dx == 0 && dy == 1)) {
                    reached[i] = true;
                    ++count;
                    todo.push_back(i);
                }
            }
        }
        return count == cells.size();
    }

    // ------------------------------------------------------------ corner tiles

    static std::string MaskText(const std::array<bool, 4>& occ) {
        // One digit per corner in array order: {true, false, false, true} gives "1001".
        std::string s;
        for (bool b : occ) s += b ? '1' : '0';
        return s;
    }

    // Works in three steps: the tile records themselves, then the corner patterns made by the
    // shapes from Cubes, then the picture files. The last step uses the picture numbers gathered
    // in the first.
    void Tiles() {
        std::vector<std::string> folders(_colours.begin(), _colours.end());
        // These folders are searched in addition to those named by block colours.
        for (const char* f : {"金", "果冻", "冰", "少", "中", "多"}) folders.push_back(f);
        std::set<int> pics;

        for (const auto& t : DataMgr::Cutes) {
            std::string file = FileOf("CuteData", t->Number);
            for (int k = 1; k <= 4; ++k)
                if (!t->exist.contains(k))
                    Add(file, t->Number, "exist", "no entry for corner key " + std::to_string(k));
            std::vector<std::string> parts;
            // Splits Number at each "_" and keeps empty parts: "a_1_b" gives "a", "1", "b", and
            // "a__b" also gives three parts with an empty middle. The loop ends once no further
            // "_" is found and the rest has been stored.
            for (size_t start = 0;;) {
                size_t us = t->Number.find('_', start);
                parts.push_back(t->Number.substr(start, us == std::string::npos ? std::string::npos : us - start));
                if (us == std::string::npos) break;
                start = us + 1;
            }
            if (parts.size() != 3) {
                Add(file, t->Number, "Number", "not three parts joined by \"_\"");
                continue;
            }
            // The middle part has to repeat Dir as plain decimal text, so "a_01_b" does not match
            // Dir 1.
            if (parts[1] != std::to_string(t->Dir)) Add(file, t->Number, "Dir", "differs from the key in Number");
            if (t->Pic < 1)
                Add(file, t->Number, "Pic", "not a picture number");
            else
                pics.insert(t->Pic);
            // The variants are looked for from the key-1 tile only, so a missing one is reported
            // once and not again by its siblings. For "a_1_b" the tiles "a_2_b", "a_3_b" and
            // "a_4_b" must exist.
            if (t->Dir != 1) continue;
            for (int k = 2; k <= 4; ++k) {
                std::string id = parts[0] + "_" + std::to_string(k) + "_" + parts[2];
                if (!DataMgr::GetCuteData(id))
                    Add(file, t->Number, "Number", "no variant " + id + " for key " + std::to_string(k));
            }
        }

        // Every corner pattern the block types produce needs a key-1 tile.
        std::set<std::string> reported;
        // The corners of a shape are the positions one Direction offset away from a cell. Those
        // absent from the map that GetCubeDataTrue returns for key 1 have no matching tile.
        for (const auto& [number, cells] : _shapes) {
            auto map = CubeUtils::GetCubeDataTrue(cells, DataMgr::Cutes, 1);
            for (const auto& p : cells) {
                for (const auto& [key, offset] : CubeUtils::Direction) {
                    (void)key;
                    engine::Vec2 v = p + offset;
                    if (map.contains(v)) continue;
                    std::string mask = MaskText(CubeUtils::Occupancy(cells, v));
                    // Neighbouring cells share corners, and one pattern can occur at several
                    // places in a shape, so a pattern is reported once per block type. The mask is
                    // always four characters, which keeps number + mask unambiguous.
                    if (reported.insert(number + mask).second)
                        Add(FileOf("CubeData", number), number, "pose",
                            "no Dir 1 tile for the corner pattern " + mask + " (corner keys 1-4)");
                }
            }
        }

        // Any folder can be asked for any picture number, so the full cross product is tested: 3
        // folders and 10 numbers would mean 30 files.
        for (const auto& folder : folders)
            for (int pic : pics)
                if (!Picture("Images/" + folder + "/" + std::to_string(pic)))
                    Add("Images/" + folder, std::to_string(pic), "Pic", "picture missing");
    }

    // ------------------------------------------------------------ targets

    static bool Close(float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max(std::fabs(a), std::fabs(b)); }

    // Finds the first ladder row where the English unit, the Chinese unit and the factor all
    // agree, or -1. The three DataMgr lists are read with one index and must stay parallel.
    int LadderRow(const TargetData& t) const {
        for (size_t r = 0; r < DataMgr::Units.size(); ++r)
            if (t.Unit == DataMgr::UnitsEn[r] && t.Unit1 == DataMgr::UnitsCh[r] && Close(t.Tran0, DataMgr::Units[r]))
                return static_cast<int>(r);
        return -1;
    }

    void Danger(const std::string& file, const TargetData& t, const std::string& key, const std::string& id) {
        auto d = JsonDataMgr::GetDataById<DangerData>(id);
        std::string field = "danger." + key;
        if (!d) {
            Add(file, t.Number, field, "no DangerData " + id);
            return;
        }
        // Noted before the type is tested, so a hazard of unknown type still has its name checked
        // by Texts.
        _dangers.insert(id);
        std::string dfile = FileOf("DangerData", id);
        // The values that num must hold for a hazard type. A new type needs an entry here, even an
        // empty one as for "rays", or its records are reported as unknown.
        static const std::map<std::string, std::vector<const char*>> needs = {
            {"wind", {"num1"}},           {"cloud", {"num1"}}, {"freeze", {"num1"}},     {"rays", {}},
            {"meteor", {"num1", "num2"}}, {"rays2", {"num1"}}, {"black_hole", {"num1"}}, {"lose", {"num1"}}};
        auto kind = needs.find(d->Type);
        if (kind == needs.end()) {
            Add(dfile, id, "Type", "unknown hazard type \"" + d->Type + "\"");
            return;
        }
        for (const char* n : kind->second)
            if (!d->num.contains(n)) Add(dfile, id, "num", std::string("no \"") + n + "\"");
        // A missing num1 counts as 0 here, so a cloud without it gets this problem besides the one
        // above.
        if (d->Type == "cloud" && !(d->num.GetOr("num1", 0) > 0))
            Add(dfile, id, "num", "\"num1\" must be positive for a cloud");
        if (d->Rare < 1 || d->Rare > 4) Add(dfile, id, "Rare", "must be 1 to 4 (tip pictures)");
        if (d->Type == "wind") {
            // Takes the text between the second and third "_", or to the end if there is no third.
            // In "x_1_2_5" b is 3 and the next "_" is at 5, so the length is 5 - 3 - 1 = 1 and the
            // part is "2". For "x_1_3" the search gives npos, the length becomes huge and substr
            // stops at the end with "3". With fewer than two "_" the part is empty and is
            // reported.
            size_t a = id.find('_'), b = a == std::string::npos ? a : id.find('_', a + 1);
            std::string third = b == std::string::npos ? "" : id.substr(b + 1, id.find('_', b + 1) - b - 1);
            if (third != "1" && third != "2" && third != "3")
                Add(dfile, id, "Number", "a wind needs a whole third part 1 to 3 (its strength)");
        }
    }

    // Goes through the targets in table order, since the unit ladder and the open-ended last
    // target are rules about neighbours. It also collects the hazards in use by way of Danger.
    void Targets() {
        const auto& ts = DataMgr::Targets;
        if (ts.empty()) {
            Add("Json", "TargetData", "-", "no targets");
            return;
        }
        int prevRow = -1;
        for (size_t i = 0; i < ts.size(); ++i) {
            const TargetData& t = *ts[i];
            std::string file = FileOf("TargetData", t.Number);
            // The size test rejects a bare "t_", which the digit search would accept because
            // nothing follows the prefix. "t_12" passes, "t_1a" does not.
            bool numbered = t.Number.size() > 2 && t.Number.rfind("t_", 0) == 0 &&
                            t.Number.find_first_not_of("0123456789", 2) == std::string::npos;
            if (!numbered) Add(file, t.Number, "Number", "not \"t_\" and a whole number");
            if (!DataMgr::GetRewardData(t.Reward)) Add(file, t.Number, "Reward", "no reward pool \"" + t.Reward + "\"");
            for (const auto& [key, id] : t.danger) Danger(file, t, key, id);
            bool sceneOk = false;
            for (int n = 1; n <= 6; ++n) sceneOk = sceneOk || t.scene == "scene_" + std::to_string(n);
            if (!sceneOk)
                Add(file, t.Number, "scene", "\"" + t.scene + "\" is not scene_1 to scene_6");
            else if (!DataMgr::RewardsByScene.contains(t.scene))
                Add(file, t.Number, "scene", "no scene reward pool");
            if (t.Complex < 1 || t.Complex > 5) Add(file, t.Number, "Complex", "must be 1 to 5");
            if (t.Complex2 < 0 || t.Complex2 > 1) Add(file, t.Number, "Complex2", "must be a chance from 0 to 1");
            if (!(t.DownSpeed > 0)) Add(file, t.Number, "DownSpeed", "must be positive");
            if (!(t.Reward_size > 0)) Add(file, t.Number, "Reward_size", "must be positive");
            if (t.Per < 0 || t.Per > 1) Add(file, t.Number, "Per", "must be a share from 0 to 1");
            if (!(t.Tran0 > 0)) Add(file, t.Number, "Tran0", "must be positive");
            if (t.Pic < 1) Add(file, t.Number, "Pic", "not an icon number");
            // Open-ended is marked by a negative amount. The last target needs both Num and Num1
            // negative, while in an earlier target neither may be.
            bool last = i + 1 == ts.size();
            if (last && (t.Num >= 0 || t.Num1 >= 0))
                Add(file, t.Number, "Num", "the last target must be open-ended (negative)");
            if (!last && (t.Num < 0 || t.Num1 < 0))
                Add(file, t.Number, "Num", "only the last target may be open-ended");

            // Rows may repeat or be skipped but not fall: rows 0, 2, 1, 1 give one problem, at the
            // third target, because prevRow then becomes 1. A target that matches no row leaves
            // prevRow alone, so the next one is compared with the last row that did match.
            int row = LadderRow(t);
            if (row < 0) {
                Add(file, t.Number, "Unit",
                    "\"" + t.Unit + "\" / \"" + t.Unit1 + "\" with Tran0 " + fmt::format("{}", t.Tran0) +
                        " is no row of the unit ladder");
            } else if (row < prevRow) {
                Add(file, t.Number, "Unit", "goes back down the unit ladder");
            }
            if (row >= 0) prevRow = row;
            // What follows compares with the next target, which the last one does not have.
            if (last) continue;
            const TargetData& n = *ts[i + 1];
            bool enChange = n.Unit != t.Unit, chChange = n.Unit1 != t.Unit1;
            if (enChange && !(t.Trans > 0))
                Add(file, t.Number, "Trans", "must be positive where the next unit differs");
            if (chChange && !(t.Trans1 > 0))
                Add(file, t.Number, "Trans1", "must be positive where the next unit differs");
            // A unit that stays the same counts with factor 1. If only the English unit changes,
            // with Tran0 1 and Trans 1000, then 1 * 1000 must be close to the next Tran0 * 1, so
            // the next Tran0 has to be about 1000. The comparison is made only when both factors
            // and both Tran0 values are positive.
            float fe = enChange ? t.Trans : 1, fc = chChange ? t.Trans1 : 1;
            if (t.Trans > 0 && t.Trans1 > 0 && t.Tran0 > 0 && n.Tran0 > 0 && !Close(t.Tran0 * fe, n.Tran0 * fc))
                Add(file, t.Number, "Trans",
                    "Trans/Trans1 do not carry the same height into both units of " + n.Number);
        }
    }

    // ------------------------------------------------------------ rewards

    void Pools() {
        for (const auto& [scene, pool] : DataMgr::RewardsByScene)
            if (!DataMgr::GetRewardData(pool)) Add("Json", pool, "Number", "missing (scene reward of " + scene + ")");
        for (const auto& p : DataMgr::Rewards) {
            std::string file = FileOf("RewardData", p->Number);
            // Summed in 64 bits so that wild int32 percentages cannot overflow. Entries such as
            // 70, 25 and 5 pass; negative ones are reported and still counted in the sum.
            int64_t sum = 0;
            for (const auto& [rare, percent] : p->rare) {
                if (rare < 1) Add(file, p->Number, "rare", "rarity " + std::to_string(rare) + " below 1");
                if (percent < 0) Add(file, p->Number, "rare", "negative percentage");
                sum += percent;
            }
            if (sum != 100) Add(file, p->Number, "rare", "percentages sum to " + std::to_string(sum) + ", not 100");
            int enabled = 0;
            for (const auto& [key, on] : p->reward) {
                // Entries switched off are neither looked up nor counted, so a pool with only such
                // entries is reported as having no enabled reward.
                if (!on) continue;
                ++enabled;
                if (!DataMgr::GetReward2Data(key)) Add(file, p->Number, "reward", "no in-run reward \"" + key + "\"");
            }
            if (enabled == 0) Add(file, p->Number, "reward", "no enabled reward");
        }
    }

    void InRunRewards() {
        // Types whose num must hold "num1". A new reward type that reads it belongs here, or a
        // record without it goes unnoticed.
        static const std::set<std::string> usesNum1 = {"complex", "big",   "big1",   "big2",   "big3",
                                                       "big4",    "big5",  "gold2",  "stick2", "base3",
                                                       "more",    "gold3", "stick3", "more2",  "base2"};
        for (const auto& r : DataMgr::Rewards2) {
            std::string file = FileOf("Reward2Data", r->Number);
            const float* max = r->num.Get("max");
            if (!max)
                Add(file, r->Number, "num", "no \"max\"");
            else if (!(*max >= 1))
                Add(file, r->Number, "num", "\"max\" below 1: never offered");
            if (usesNum1.count(r->Type) && !r->num.contains("num1"))
                Add(file, r->Number, "num", "no \"num1\" for " + r->Type);
            if (r->Type == "big1" && !r->num.contains("num2")) Add(file, r->Number, "num", "no \"num2\" for big1");
            if (r->Rare < 1) Add(file, r->Number, "Rare", "below 1");
            if (r->Weight < 0) Add(file, r->Number, "Weight", "negative");
        }
        // These records are wanted by fixed id, so their absence is a problem even if no pool
        // names them. The second group must also hold both numbers.
        for (const char* id : {"r2_3_1", "r2_4_1", "r2_8_1"})
            if (!DataMgr::GetReward2Data(id)) Add("Json", id, "Number", "missing (announced by spawning)");
        for (const char* id : {"r2_9_1", "r2_13_1"}) {
            auto r = DataMgr::GetReward2Data(id);
            if (!r) {
                Add("Json", id, "Number", "missing (used by spawning)");
                continue;
            }
            for (const char* n : {"num1", "num2"})
                if (!r->num.contains(n)) Add(FileOf("Reward2Data", id), id, "num", std::string("no \"") + n + "\"");
        }
    }

    void Upgrades() {
        for (int n = 1; n <= 8; ++n) {
            std::string id = "r3_" + std::to_string(n);
            auto r = DataMgr::GetReward3Data(id);
            if (!r) {
                Add("Json", id, "Number", "missing upgrade");
                continue;
            }
            std::string file = FileOf("Reward3Data", id);
            if (!r->num.contains("num1")) Add(file, id, "num", "no \"num1\"");
            const float* max = r->num.Get("max");
            // The null test comes first so that max is not read when absent. 2.5 fails the floor
            // test, and values above 1000 are refused too, which keeps the cast below in range and
            // bounds the price loop.
            if (!max || !(*max >= 1) || std::floor(*max) != *max || *max > 1000) {
                Add(file, id, "num", "\"max\" must be a whole number from 1");
                continue;
            }
            // A price is needed for each level up to max: with max 3, cost must hold the keys 1, 2
            // and 3, each above zero.
            for (int level = 1; level <= static_cast<int>(*max); ++level) {
                const int32_t* price = r->cost.Get(level);
                if (!price)
                    Add(file, id, "cost", "no price for level " + std::to_string(level));
                else if (*price <= 0)
                    Add(file, id, "cost", "price for level " + std::to_string(level) + " not positive");
            }
        }
    }

    void Codes() {
        for (const auto& c : DataMgr::Codes)
            if (c->gold <= 0) Add(FileOf("CodeData", c->Number), c->Number, "gold", "not positive");
    }

    // ------------------------------------------------------------ texts

    void Need(const std::string& key, const std::string& user) {
        if (key.empty()) {
            _out.push_back(user + ": empty text");
            return;
        }
        if (_needSeen.insert(key).second) _need.push_back({key, user});
    }

    template <class T>
    void NeedNames(const Table<T>& table, bool withDes) {
        for (const auto& r : table) {
            std::string user = FileOf(T::TypeName, r->Number) + ": " + r->Number;
            Need(r->Des_name, user + ": Des_name");
            // Decided at compile time, so the template also accepts record types without a Des
            // field.
            if constexpr (requires(const T& x) { x.Des; })
                if (withDes) Need(r->Des, user + ": Des");
        }
    }

    // First gathers the needed keys from the tables, the hazards in use and the fixed texts, then
    // looks them all up once per language. Both units of a target are needed in both languages.
    void Texts() {
        NeedNames(DataMgr::Targets, true);
        NeedNames(DataMgr::Rewards2, true);
        NeedNames(DataMgr::Rewards3, true);
        for (const auto& t : DataMgr::Targets) {
            std::string user = FileOf("TargetData", t->Number) + ": " + t->Number;
            if (t->Message1) Need(*t->Message1, user + ": Message1");
            if (t->Message2) Need(*t->Message2, user + ": Message2");
            Need(t->Unit, user + ": Unit");
            Need(t->Unit1, user + ": Unit1");
        }
        for (const auto& id : _dangers) {
            auto d = JsonDataMgr::GetDataById<DangerData>(id);
            if (d) Need(d->Des_name, FileOf("DangerData", id) + ": " + id + ": Des_name");
        }
        for (const auto& text : FixedUiTexts()) Need(text, "screens: " + text + ": text");

        for (const char* lang : {"zh-CN", "en-US"}) {
            std::vector<std::string> problems;
            auto table = Loc::LoadTable(_res, lang, &problems);
            std::string file = std::string("Locales/") + lang;
            for (const auto& p : problems) _out.push_back(p);
            // Said only when loading reported nothing itself, so a table that failed to load is
            // not described twice.
            if (table.empty() && problems.empty()) Add(file, "-", "-", "no texts");
            for (const auto& [key, user] : _need) {
                auto it = table.find(key);
                if (it == table.end())
                    Add(file, "\"" + key + "\"", "-", "no entry (needed by " + user + ")");
                else if (it->second.empty())
                    Add(file, "\"" + key + "\"", "-", "empty text");
            }
        }
    }

    engine::Resources& _res;
    std::vector<std::string> _out;
    // From type, line break and Number to the file where that record was first seen.
    std::map<std::string, std::string> _fileOf;
    std::set<std::string> _colours;
    std::vector<std::pair<std::string, std::vector<engine::Vec2>>> _shapes;
    std::set<std::string> _dangers;
    // The needed keys with their first user, in the order they were found; _needSeen only tells
    // whether a key is already here. A set alone would sort the report by key.
    std::vector<std::pair<std::string, std::string>> _need;
    std::set<std::string> _needSeen;
};

}  // namespace

// An empty result means no problem was found. The data tables must be loaded beforehand, as only
// the language tables are loaded here. Without a running engine there are no resources to search,
// so a single line in the usual form is returned.
std::vector<std::string> CheckData() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return {"Json: -: -: no engine to read the data with"};
    return Checker(e->resources()).Run();
}

}  // namespace game
