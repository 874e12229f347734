#pragma once
// The bodies of the fuzz targets. The libFuzzer mains (fuzz/fuzz_*.cpp) and the corpus test
// (tests/game/test_fuzz_corpus.cpp) run this same code, so an input that once broke something
// stays a test. Each body must return normally for any input; a broken promise it checks
// itself goes to Broken(), which aborts under the fuzzer and fails the test under gtest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Platform.h"
#include "engine/res/Prefab.h"
#include "engine/res/Resources.h"
#include "game/GameComponents.h"
#include "game/config/DataCheck.h"
#include "game/config/DataMgr.h"
#include "game/config/JsonDataMgr.h"
#include "game/play/CubeUtils.h"
#include "game/save/GameData.h"
#include "game/save/MainSceneData.h"
#include "game/save/SaveData.h"

namespace fuzz {

// Where a broken promise goes; the corpus test replaces it.
inline std::function<void(const std::string&)>& BrokenHandler() {
    static std::function<void(const std::string&)> h = [](const std::string& what) {
        std::fprintf(stderr, "fuzz: %s\n", what.c_str());
        std::abort();
    };
    return h;
}
inline void Broken(const std::string& what) { BrokenHandler()(what); }

// A headless engine with the game's components, on the default assets folder.
inline std::unique_ptr<engine::Engine> MakeEngine() {
    auto e = std::make_unique<engine::Engine>(engine::EngineOptions{});
    game::RegisterGameComponents(e->registry());
    return e;
}

// The shipped configuration documents, read once.
inline const std::vector<game::JsonDataMgr::Document>& ShippedDocuments() {
    static const std::vector<game::JsonDataMgr::Document> docs = [] {
        std::vector<game::JsonDataMgr::Document> out;
        auto e = MakeEngine();
        for (const auto& path : e->resources().ListFolder("Json", {".json"}))
            out.push_back({path, e->resources().LoadText(path)});
        return out;
    }();
    return docs;
}

// The record type a document carries (its last property), or "".
inline std::string RecordTypeOf(const std::string& text) {
    auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!doc.is_object() || doc.empty()) return "";
    return std::prev(doc.end()).key();
}

// The shipped documents cut to their first few records (the tiles whole: every shape needs
// them), with their record types: the company a fuzzed document keeps. Small, so a run is fast.
struct Companion {
    std::string type;
    game::JsonDataMgr::Document doc;
};
inline const std::vector<Companion>& Companions() {
    static const std::vector<Companion> out = [] {
        std::vector<Companion> v;
        for (const auto& d : ShippedDocuments()) {
            auto j = nlohmann::ordered_json::parse(d.text.value_or(""), nullptr, false);
            if (!j.is_object() || j.empty()) continue;
            auto last = std::prev(j.end());
            nlohmann::ordered_json cut;
            cut[last.key()] = last.value();
            auto& records = cut[last.key()];
            if (last.key() != "CuteData" && records.is_array() && records.size() > 4)
                records.erase(records.begin() + 4, records.end());
            v.push_back({last.key(), {d.path, cut.dump()}});
        }
        return v;
    }();
    return out;
}

// Loads the shipped configuration and a fresh saved game: the state every body starts from.
inline void LoadShipped() {
    auto e = MakeEngine();
    game::JsonDataMgr::LoadDocuments(ShippedDocuments());
    game::DataMgr::GameData = std::make_shared<game::GameData>();
}

// What a fuzz main does once: nothing written outside a temporary folder, no SDL devices,
// error lines only.
inline void InitProcess() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log::SetQuiet(true);
    char dir[] = "/tmp/stratostack-fuzz-XXXXXX";
    if (mkdtemp(dir)) engine::Platform::SetDataDirOverride(dir);
    LoadShipped();
}

// Pins every draw to the low end of its range.
inline int LowDraw(int lo, int) { return lo; }

// ------------------------------------------------------------------ configuration documents

// One document in place of the shipped one carrying the same record type (beside the others,
// so cross references and lookups find records): load, check, and ask every lookup the game
// makes at start-up and in a run.
inline void ConfigDocument(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string type = RecordTypeOf(text);
    std::vector<game::JsonDataMgr::Document> docs;
    for (const auto& c : Companions())
        if (c.type != type) docs.push_back(c.doc);
    docs.push_back({"Json/50_fuzz", text});

    auto e = MakeEngine();
    game::JsonDataMgr::LoadDocuments(docs);
    game::DataMgr::GameData = std::make_shared<game::GameData>();
    for (const auto& line : game::CheckData()) {
        if (line.empty() || line.find_first_of("\r\n") != std::string::npos)
            Broken("data check line is not one line: " + line);
        if (line.find(": ") == 0 || line.find(": ") == std::string::npos)
            Broken("data check line names no file: " + line);
    }
    try {
        game::JsonDataMgr::RequireComplete();
    } catch (const engine::LoadError& ex) {
        std::string msg = ex.what();
        if (msg.find_first_of("\r\n") != std::string::npos) Broken("start-up message is not one line: " + msg);
    }
    for (int level = 0; level <= 6; ++level) game::DataMgr::GetCubeData(level, LowDraw);
    for (const auto& r : game::DataMgr::Rewards) game::DataMgr::GetRewards(r->Number, LowDraw);
    for (const auto& r : game::DataMgr::Rewards3) game::DataMgr::UpgradeBonus(r->Number);
    for (const auto& t : game::DataMgr::Targets)
        for (const auto& [k, id] : t->danger) game::JsonDataMgr::GetDataById<game::DangerData>(id);
    for (const auto& c : game::DataMgr::Cubes) {
        if (c->pose.size() > 64) continue;  // the data check reports shapes; tiling is quadratic
        std::vector<engine::Vec2> cells;
        for (const auto& [k, v] : c->pose) cells.push_back(game::CubeUtils::GetPosByData(v));
        for (int dir = 1; dir <= 4; ++dir) game::CubeUtils::GetCubeDataTrue(cells, game::DataMgr::Cutes, dir);
    }
}

// ------------------------------------------------------------------ save file

// Decodes the bytes; what decodes must encode to bytes that decode to the same graph, and its
// tower snapshot must rebuild (as the title screen does) without harm.
inline void SaveBytes(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    auto g = game::SaveData::Decode<game::GameData>(bytes, error);
    if (!g) {
        if (error.empty()) Broken("a refused save without a reason");
        return;
    }
    const auto encoded = game::SaveData::Encode(*g);
    auto again = game::SaveData::Decode<game::GameData>(encoded, error);
    if (!again) Broken("an encoded save does not decode: " + error);
    if (game::SaveData::Encode(*again) != encoded) Broken("a save changes when written again");
    if (!g->scene) return;

    auto e = MakeEngine();
    e->scenes().NewEmptyScene("Login");
    engine::Node* camera = e->CreateNode("Main Camera");
    engine::Node* cubes = e->CreateNode("cubes");
    g->scene->GetMain(camera);
    g->scene->GetCubes(cubes);
    for (int i = 0; i < 3; ++i) e->Step(1.0f / 60.0f);
}

// ------------------------------------------------------------------ prefabs and scenes

// Text of a prefab (a node object) or a scene (an object with "nodes"), built into an empty
// scene the way Instantiate and the scene loader build them.
inline void PrefabText(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto e = MakeEngine();
    e->scenes().NewEmptyScene("Fuzz");
    engine::Node* root = e->scenes().active()->root();
    auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_object() && doc.contains("nodes")) {
        try {
            engine::PrefabBuilder::BuildScene(*e, "Scenes/Fuzz.json", &doc, root);
        } catch (const engine::LoadError&) {
            if (root->childCount() != 0) Broken("a failed scene build left nodes behind");
        }
    } else {
        try {
            engine::Prefab prefab("Prefabs/Fuzz.json", text);
            engine::Node* n = e->Instantiate(prefab, root);
            if (!n && root->childCount() != 0) Broken("a failed prefab build left nodes behind");
        } catch (const engine::LoadError&) {
        }
    }
}

// ------------------------------------------------------------------ input scripts

// A script played over the sample screen (buttons, toggles, a slider, a text field) for a
// second of frames.
inline void InputScriptText(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto e = MakeEngine();
    engine::CreateInput(*e);
    if (!e->scenes().LoadSceneNow("Sample")) Broken("the sample scene does not load");
    engine::LoadInputScriptText(*e, text, "fuzz");
    for (int i = 0; i < 60; ++i) e->Step(1.0f / 60.0f);
}

// ------------------------------------------------------------------ table for the corpus test

struct Target {
    const char* name;  // folder under fuzz/corpus and fuzz/regressions
    void (*run)(const uint8_t*, size_t);
};
inline const std::vector<Target>& Targets() {
    static const std::vector<Target> t = {
        {"config", ConfigDocument}, {"save", SaveBytes}, {"prefab", PrefabText}, {"input_script", InputScriptText}};
    return t;
}

}  // namespace fuzz
