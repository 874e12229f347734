/*
 * Gives each test an engine with its own throwaway data folder. The folder is made first, the data
 * directory override points at it, and only then is the engine built; teardown goes in reverse.
 */
#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
    std::random_device rd;
    // create_directory returns false for a folder that already exists, so a taken name, like an
    // error, leads to another random one, up to 100 tries.
    for (int i = 0; i < 100; ++i) {
        fs::path p = fs::temp_directory_path() / ("stratostack-test-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(p, ec)) {
            _path = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(_path, ec);
}

fs::path TempDir::Write(const std::string& relPath, const std::string& content) const {
    fs::path p = _path / fs::path(relPath);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << content;
    return p;
}

fs::path RepoAssets() { return fs::path(STRATOSTACK_ASSETS_DIR); }

TestEngine::TestEngine(const std::string& assetsDir, uint64_t seed) {
    engine::Log::SetQuiet(true);
    engine::Platform::SetDataDirOverride(_data.path().string());
    engine::EngineOptions opts;
    opts.assetsDir = assetsDir.empty() ? RepoAssets().string() : assetsDir;
    opts.seed = seed;
    _engine = std::make_unique<engine::Engine>(opts);
}

TestEngine::~TestEngine() {
    // The engine is destroyed while its data folder still exists; the _data member removes the
    // folder after this body ends.
    _engine.reset();
    engine::Platform::SetDataDirOverride("");
}

engine::Renderer* TestEngine::AddHeadlessRenderer(int width, int height) {
    engine::RendererOptions opts;
    opts.width = width;
    opts.height = height;
    opts.headless = true;
    engine::Renderer* r = engine::CreateRenderer(*_engine, opts);
    EXPECT_NE(r, nullptr) << "the headless renderer did not start";
    return r;
}

void TestEngine::Step(int n, float dt) {
    for (int i = 0; i < n; ++i) _engine->Step(dt);
}

}  // namespace testing_support
