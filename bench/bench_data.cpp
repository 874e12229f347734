// Configuration load and save-file speed. Each pair has a baseline measured in the same run:
// the bare JSON parse of the same documents, and the bare CBOR encode/decode of the same graph,
// so the interesting number is our overhead ratio over the library.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/res/Resources.h"
#include "game/config/DataMgr.h"
#include "game/config/JsonDataMgr.h"
#include "game/save/GameData.h"
#include "game/save/SaveData.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// One engine on the shipped assets and a scratch data folder for the whole run.
struct World {
    fs::path dataDir;
    std::unique_ptr<engine::Engine> engine;
    World() {
        engine::Log::SetQuiet(true);
        // The random suffix keeps two benchmark processes running at once from sharing a folder,
        // which the first to finish would delete.
        dataDir = fs::temp_directory_path() / ("stratostack-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(dataDir);
        engine::Platform::SetDataDirOverride(dataDir.string());
        engine = std::make_unique<engine::Engine>();
        JsonDataMgr::LoadResources();
    }
    ~World() {
        // The engine goes before its folder, so nothing it still holds or writes on the way out
        // meets a deleted directory.
        engine.reset();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
};

// Built on the first call and shared from then on; the destructor removes the folder at normal
// program exit.
World& W() {
    static World w;
    return w;
}

std::shared_ptr<GameData> GameWithTower(int blocks) {
    // Called for its side effect: the configuration must be loaded before Cubes is read below.
    // With no cubes loaded, a default record stands in.
    W();
    auto g = std::make_shared<GameData>();
    auto cube = DataMgr::Cubes.empty() ? std::make_shared<CubeData>() : std::make_shared<CubeData>(*DataMgr::Cubes[0]);
    g->scene = std::make_shared<MainSceneData>();
    ComponentData tower;
    tower.name = "cubes";
    for (int i = 0; i < blocks; ++i) {
        ComponentData b;
        b.name = "cube_" + std::to_string(i);
        // The values repeat in short cycles while the height keeps growing: block 9 sits at x
        // 1.28, y 4.5, turned 90 degrees, with dirIndex 2 and constraints 7.
        b.position = {static_cast<float>(i % 7) * 0.64f, static_cast<float>(i) * 0.5f, 0};
        b.rotation = {0, 0, 90.0f * static_cast<float>(i % 4)};
        b.scale = {2, 2, 1};
        b.cubeData = std::make_shared<CubeData>(*cube);  // each block carries its own copy, as loaded saves do
        b.color = "红";
        b.dirIndex = 1 + i % 4;
        b.temp = 0.25f;
        b.constraints2D = i % 2 ? 7 : 0;
        tower.components.push_back(std::move(b));
    }
    g->scene->cubes = std::move(tower);
    return g;
}

void BM_ParseConfigJsonOnly(benchmark::State& state) {
    auto& res = W().engine->resources();
    std::vector<std::string> texts;
    // Files are read before the timed loop, so only parsing is measured. A text that can't be
    // loaded becomes an empty object, which still parses.
    for (auto& p : res.ListFolder("Json", {".json"})) texts.push_back(res.LoadText(p).value_or("{}"));
    for (auto _ : state)
        for (auto& t : texts) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(t));
}
BENCHMARK(BM_ParseConfigJsonOnly)->Unit(benchmark::kMicrosecond);

void BM_LoadResources(benchmark::State& state) {
    // Creates the world outside the loop; otherwise the first iteration would also pay for the
    // engine and the initial load.
    W();
    for (auto _ : state) JsonDataMgr::LoadResources();
    state.counters["records"] = static_cast<double>(
        DataMgr::Cubes.size() + DataMgr::Cutes.size() + DataMgr::Targets.size() + DataMgr::Rewards.size() +
        DataMgr::Rewards2.size() + DataMgr::Rewards3.size() + DataMgr::Codes.size());
}
BENCHMARK(BM_LoadResources)->Unit(benchmark::kMicrosecond);

void BM_CborRoundTripOnly(benchmark::State& state) {
    // The same graph as plain JSON: what the library alone costs.
    auto j = nlohmann::ordered_json::from_cbor(SaveData::Encode(*GameWithTower(1000)));
    // Both directions are timed together, matching the encode and decode pair in
    // BM_EncodeDecode1000Blocks.
    for (auto _ : state) {
        auto bytes = nlohmann::ordered_json::to_cbor(j);
        benchmark::DoNotOptimize(nlohmann::ordered_json::from_cbor(bytes));
    }
}
BENCHMARK(BM_CborRoundTripOnly)->Unit(benchmark::kMicrosecond);

void BM_EncodeDecode1000Blocks(benchmark::State& state) {
    auto g = GameWithTower(1000);
    // Declared outside the loop so the last encoded size survives for the counter.
    size_t size = 0;
    for (auto _ : state) {
        auto bytes = SaveData::Encode(*g);
        size = bytes.size();
        std::string error;
        benchmark::DoNotOptimize(SaveData::Decode<GameData>(bytes, error));
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodeDecode1000Blocks)->Unit(benchmark::kMicrosecond);

void BM_SaveFile1000Blocks(benchmark::State& state) {
    auto g = GameWithTower(1000);
    // The tower is built once beforehand, and each iteration saves under the same name, so files
    // don't pile up.
    for (auto _ : state) benchmark::DoNotOptimize(SaveData::Save(*g, "BenchSave"));
}
BENCHMARK(BM_SaveFile1000Blocks)->Unit(benchmark::kMillisecond);

void BM_LoadFile1000Blocks(benchmark::State& state) {
    // Writes its own file before timing starts, so this benchmark also works when a filter leaves
    // BM_SaveFile1000Blocks out.
    SaveData::Save(*GameWithTower(1000), "BenchSave");
    for (auto _ : state) benchmark::DoNotOptimize(SaveData::Load<GameData>("BenchSave"));
}
BENCHMARK(BM_LoadFile1000Blocks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
