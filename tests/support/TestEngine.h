#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
class Renderer;
}

namespace testing_support {

// A temporary folder removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return _path; }
    // Writes a file (creating folders) and returns its path.
    std::filesystem::path Write(const std::string& relPath, const std::string& content) const;

private:
    std::filesystem::path _path;
};

// The repository's assets folder.
std::filesystem::path RepoAssets();

// A headless engine for one test: fixed seed, a temporary data dir, quiet log.
class TestEngine {
public:
    explicit TestEngine(const std::string& assetsDir = "", uint64_t seed = 1);
    ~TestEngine();
    engine::Engine& engine() { return *_engine; }
    engine::Engine* operator->() { return _engine.get(); }
    const std::filesystem::path& dataDir() const { return _data.path(); }
    // Steps n frames of dt seconds.
    void Step(int n = 1, float dt = 1.0f / 60.0f);
    // Adds SDL's software renderer drawing onto an offscreen surface (dummy video driver);
    // fails the test when it cannot start.
    engine::Renderer* AddHeadlessRenderer(int width = 540, int height = 960);
    // Steps until the predicate holds or maxFrames pass; true when it held.
    template <class F>
    bool StepUntil(F pred, int maxFrames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step(1, dt);
        }
        return pred();
    }

private:
    TempDir _data;
    std::unique_ptr<engine::Engine> _engine;
};

}  // namespace testing_support
