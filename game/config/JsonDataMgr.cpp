/*
 * Turns the configuration documents into typed record tables for DataMgr. LoadResources collects
 * the texts, LoadDocuments parses them into Data, and GetDatum builds each table from there. A
 * document that fails is left out and noted in LoadProblems instead of stopping the load;
 * RequireComplete, called after a load, turns those notes and any absent record type into an
 * exception.
 */
#include "game/config/JsonDataMgr.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/res/Resources.h"
#include "game/common/RecordJson.h"
#include "game/config/DataMgr.h"

namespace game {

// ordered_json keeps properties in file order, which RecordsOf depends on to find a document's
// last one; plain json would sort the keys.
std::vector<nlohmann::ordered_json> JsonDataMgr::Data;
std::vector<std::string> JsonDataMgr::DataFiles;
std::vector<std::string> JsonDataMgr::LoadProblems;

namespace {

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// The line goes in as an argument, not as the format, so braces in a path or parser message are
// printed as they stand.
void Problem(const std::string& line) {
    engine::Log::Error("{}", line);
    JsonDataMgr::LoadProblems.push_back(line);
}

}  // namespace

void JsonDataMgr::LoadResources() {
    std::vector<Document> docs;
    engine::Engine* e = engine::Engine::Current();
    if (e) {
        engine::Resources& res = e->resources();
        auto paths = res.ListFolder("Json", {".json", ".txt"});
        // unique drops equal neighbours only, so this relies on ListFolder returning equal paths
        // side by side.
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());  // a.json beside a.txt
        for (const std::string& path : paths) docs.push_back({path, res.LoadText(path)});
    }
    LoadDocuments(docs);
    // Reported after LoadDocuments, which clears LoadProblems and would wipe an earlier entry.
    if (!e) Problem("Json: no engine to load the configuration from");
}

void JsonDataMgr::LoadDocuments(const std::vector<Document>& docs) {
    Data.clear();
    DataFiles.clear();
    LoadProblems.clear();
    for (const Document& d : docs) {
        if (!d.text) {
            Problem(d.path + ": cannot be read");
            continue;
        }
        // An empty or whitespace-only document is skipped without a problem, unlike one that could
        // not be read.
        if (IsBlank(*d.text)) continue;
        // The game cannot run on a broken document; leave it out and say where it is, so
        // the data check and the log both name the file.
        try {
            auto doc = nlohmann::ordered_json::parse(*d.text);
            if (!doc.is_object()) {
                Problem(d.path + ": the document is not a JSON object");
                continue;
            }
            // Both lists grow together, and only for accepted documents, so an index means the
            // same document in each.
            Data.push_back(std::move(doc));
            DataFiles.push_back(d.path);
        } catch (const std::exception& ex) {
            Problem(d.path + ": does not parse: " + ex.what());
        }
    }
    DataMgr::Cubes = GetDatum<CubeData>();
    // Must follow the Cubes assignment, since GetCubesMap groups whatever Cubes holds at that
    // moment.
    DataMgr::CubesMap = DataMgr::GetCubesMap();
    DataMgr::Codes = GetDatum<CodeData>();
    DataMgr::Cutes = GetDatum<CuteData>();
    DataMgr::Targets = GetDatum<TargetData>();
    DataMgr::Rewards = GetDatum<RewardData>();
    DataMgr::Rewards2 = GetDatum<Reward2Data>();
    DataMgr::Rewards3 = GetDatum<Reward3Data>();
}

namespace {

// The array a document carries for type T (its last property), or null.
const nlohmann::ordered_json* RecordsOf(const nlohmann::ordered_json& doc, const char* typeName) {
    // The empty check comes first because std::prev on the end of an empty object is undefined.
    // For T CubeData, {"a": 1, "CubeData": []} yields the array, while the same two properties in
    // reverse order yield null.
    if (!doc.is_object() || doc.empty()) return nullptr;
    auto last = std::prev(doc.end());
    if (last.key() != typeName || !last.value().is_array()) return nullptr;
    return &last.value();
}

}  // namespace

void JsonDataMgr::RequireComplete() {
    // Works on a copy, so calling this again does not pile up entries in LoadProblems.
    std::vector<std::string> problems = LoadProblems;
    static const char* const kNeeded[] = {"CubeData",   "CuteData",    "TargetData",  "DangerData",
                                          "RewardData", "Reward2Data", "Reward3Data", "CodeData"};
    for (const char* type : kNeeded) {
        bool found = false;
        // An empty array still counts as carried; only the array's presence is tested, not its
        // records.
        for (const auto& doc : Data) found = found || RecordsOf(doc, type);
        if (!found) problems.push_back(std::string("Json: no document carries ") + type + " records");
    }
    if (problems.empty()) return;
    std::string msg = "the configuration cannot be used: ";
    for (size_t i = 0; i < problems.size(); ++i) msg += (i ? "; " : "") + problems[i];
    throw engine::LoadError(msg);
}

// Several documents may carry the same type; their records are joined in the order of Data. Each
// call builds new objects, so pointers from two calls never compare equal.
template <class T>
Table<T> JsonDataMgr::GetDatum() {
    Table<T> out;
    for (const auto& doc : Data) {
        const auto* arr = RecordsOf(doc, T::TypeName);
        if (!arr) continue;
        for (const auto& el : *arr) {
            auto rec = std::make_shared<T>();
            recjson::ReadRecord(el, *rec);
            out.push_back(std::move(rec));
        }
    }
    return out;
}

// Searches the raw JSON and converts the match alone. The result is separate from the record in
// the DataMgr table, so compare the two by Number, not by pointer.
template <class T>
std::shared_ptr<const T> JsonDataMgr::GetDataById(const std::string& id) {
    for (const auto& doc : Data) {
        const auto* arr = RecordsOf(doc, T::TypeName);
        if (!arr) continue;
        for (const auto& el : *arr) {
            if (!el.is_object()) continue;
            auto it = el.find("Number");
            // A Number that is an array or object is passed over before ScalarText is asked for
            // its text.
            if (it == el.end() || it->is_structured() || recjson::ScalarText(*it) != id) continue;
            auto rec = std::make_shared<T>();
            recjson::ReadRecord(el, *rec);
            return rec;
        }
    }
    return nullptr;
}

// The template bodies live in this .cpp, so a record type used elsewhere needs its line here or
// the program will not link.
#define GAME_JSON_RECORD(T)                       \
    template Table<T> JsonDataMgr::GetDatum<T>(); \
    template std::shared_ptr<const T> JsonDataMgr::GetDataById<T>(const std::string&);
GAME_JSON_RECORD(CubeData)
GAME_JSON_RECORD(CuteData)
GAME_JSON_RECORD(TargetData)
GAME_JSON_RECORD(DangerData)
GAME_JSON_RECORD(RewardData)
GAME_JSON_RECORD(Reward2Data)
GAME_JSON_RECORD(Reward3Data)
GAME_JSON_RECORD(CodeData)
GAME_JSON_RECORD(SceneData)
#undef GAME_JSON_RECORD

}  // namespace game
