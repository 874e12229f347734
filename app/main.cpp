// Stratostack: command line, window or headless, main loop.
#include <SDL.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/res/Resources.h"
#include "game/GameApp.h"

#if __has_include("engine/input/Input.h")
#include "engine/input/Input.h"
#define STRATOSTACK_HAS_INPUT 1
#endif
#if __has_include("engine/input/InputScript.h")
#include "engine/input/InputScript.h"
#define STRATOSTACK_HAS_INPUT_SCRIPT 1
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kHeadlessDefaultFrames = 600;
constexpr float kMaxClockStep = 0.1f;

struct Options {
    bool headless = false;
    std::optional<int> frames;
    std::optional<float> dt;
    uint64_t seed = 1;
    std::string scene = "Splash";
    std::string screenshot;
    std::string input;
    std::string lang;
    std::string dataDir;
    std::string assets;
    std::string report;
    bool checkData = false;
    bool autoplay = false;
    bool monkey = false;
    std::string record;
    int autoplayRuns = 1;
    bool autoplayAssist = false;
    int width = 540;
    int height = 960;
    std::string font;
    std::string firstFrameExit;
    int drawEvery = 1;
    int memoryEvery = 0;
    bool devKeys = false;
};

// Resident memory samples for the run report (Linux; elsewhere none).
struct MemorySamples {
    int every = 0;
    std::vector<long> rssKib;
    long peakKib = 0;
    // Also once soon after each scene change (after a drawn frame), when runs compare like with like.
    nlohmann::ordered_json sceneEntries = nlohmann::ordered_json::array();
    std::string scene, pendingScene;
    int pendingAt = -1;
};
MemorySamples g_memory;

long StatusKib(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::char_traits<char>::length(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n);
    return 0;
}

bool WriteReport(const std::string& path, int frames, const std::string& scene, double seconds) {
    nlohmann::ordered_json report;
    report["frames"] = frames;
    report["scene"] = scene;
    report["seconds"] = seconds;
    game::AddToReport(&report);
    if (g_memory.every > 0) {
        g_memory.peakKib = StatusKib("VmHWM:");
        report["memory"] = {{"everyFrames", g_memory.every},
                            {"peakKib", g_memory.peakKib},
                            {"rssKib", g_memory.rssKib},
                            {"sceneEntries", g_memory.sceneEntries}};
    }
    std::error_code ec;
    if (auto parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << report.dump(2) << "\n";
    out.close();
    if (!out) {
        engine::Log::Error("Report {} could not be written", path);
        return false;
    }
    return true;
}

int Run(const Options& o) {
    // The data folder first: the log lives there.
    if (!o.dataDir.empty()) engine::Platform::SetDataDirOverride(o.dataDir);
    const std::string dataDir = engine::Platform::DataDir();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    engine::Log::Init((fs::path(dataDir) / "stratostack.log").string());
    if (!o.lang.empty()) engine::Platform::SetLanguageOverride(o.lang);

    std::string assets = o.assets;
    if (!assets.empty()) {
        if (!fs::is_directory(assets, ec)) {
            fmt::print(stderr, "--assets {}: no such folder\n", assets);
            return 2;
        }
        // Code that asks for the default folder sees the same one.
        SDL_setenv("STRATOSTACK_ASSETS", assets.c_str(), 1);
    } else {
        assets = engine::Resources::DefaultRoot().string();
    }

    engine::EngineOptions eo;
    eo.assetsDir = assets;
    eo.seed = o.seed;
    engine::Engine eng(eo);
    game::AppConfig cfg;
    cfg.autoplay = o.autoplay;
    cfg.monkey = o.monkey;
    cfg.autoplayRuns = o.autoplayRuns;
    cfg.autoplayAssist = o.autoplayAssist;
    cfg.startScene = o.scene;
    cfg.devKeys = o.devKeys;
    game::Init(eng, cfg);

    if (o.checkData) {
        int rc = game::CheckDataCommand();
        game::Shutdown();
        return rc;
    }

    engine::RendererOptions ro;
    ro.width = o.width;
    ro.height = o.height;
    ro.headless = o.headless;
    ro.fontPath = o.font;
    ro.drawEvery = o.drawEvery;
    // The first frame's pictures, decoded ahead on the next start in the same scene.
    if (!o.scene.empty() &&
        std::all_of(o.scene.begin(), o.scene.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; }))
        ro.warmStartFile = (fs::path(dataDir) / ("warm-" + o.scene + ".txt")).string();
    // The mixer library opens on a thread while the window comes up.
    engine::PreloadMixer();
    const auto rendererStart = std::chrono::steady_clock::now();
    engine::Renderer* renderer = engine::CreateRenderer(eng, ro);
    const double rendererMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - rendererStart).count();
    if (!renderer) {
        fmt::print(stderr, "The renderer could not start (see {}/stratostack.log){}\n", dataDir,
                   o.headless ? "" : "; --headless runs without a display");
        return 1;
    }
    engine::AudioOptions ao;
    ao.headless = o.headless;
    engine::CreateAudio(eng, ao);
#ifdef STRATOSTACK_HAS_INPUT
    engine::Input* input = engine::CreateInput(eng);
    if (!o.record.empty()) input->StartRecording();
#endif
    if (!o.input.empty()) {
#ifdef STRATOSTACK_HAS_INPUT_SCRIPT
        if (!engine::LoadInputScript(eng, o.input)) {
            fmt::print(stderr, "--input {}: the script could not be loaded (see the log)\n", o.input);
            return 1;
        }
#else
        fmt::print(stderr, "--input is not available in this build\n");
        return 1;
#endif
    }

    if (!eng.scenes().LoadSceneNow(o.scene)) {
        fmt::print(stderr, "Scene {} could not be loaded (see {}/stratostack.log)\n", o.scene, dataDir);
        return 1;
    }

    const int maxFrames = o.frames ? *o.frames : (o.headless ? kHeadlessDefaultFrames : -1);
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    int frame = 0;
    double simulated = 0;
    bool quit = false;
    uint64_t last = SDL_GetPerformanceCounter();
    while (!quit && (maxFrames < 0 || frame < maxFrames)) {
        const uint64_t frameStart = SDL_GetPerformanceCounter();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) quit = true;
#ifdef STRATOSTACK_HAS_INPUT
            engine::Input::HandleEvent(ev);
#endif
        }
        if (quit) break;
        float step = 0;
        if (o.dt) {
            step = *o.dt;
        } else {
            const uint64_t now = SDL_GetPerformanceCounter();
            step = std::min(kMaxClockStep, static_cast<float>((now - last) / freq));
            last = now;
        }
        const std::string drawn = o.firstFrameExit.empty() ? std::string() : eng.scenes().activeName();
        eng.Step(step);
        simulated += step;
        ++frame;
        renderer->Present();
        if (g_memory.every > 0) {
            if (frame % g_memory.every == 0) g_memory.rssKib.push_back(StatusKib("VmRSS:"));
            if (const std::string& now = eng.scenes().activeName(); now != g_memory.scene) {
                g_memory.scene = g_memory.pendingScene = now;
                g_memory.pendingAt = frame + o.drawEvery + 1;
            }
            if (frame == g_memory.pendingAt)
                g_memory.sceneEntries.push_back(
                    {{"frame", frame}, {"scene", g_memory.pendingScene}, {"rssKib", StatusKib("VmRSS:")}});
        }
        if (!o.firstFrameExit.empty() && drawn == o.firstFrameExit) {
            // Start-up timing: the monotonic clock is the same one a launching script reads.
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            fmt::print("first-frame scene={} frame={} monotonic_ns={} renderer_ms={:.1f}\n", drawn, frame,
                       std::chrono::duration_cast<std::chrono::nanoseconds>(now).count(), rendererMs);
            std::fflush(stdout);
            break;
        }
        if (!o.headless) {
            const int fps = std::max(1, engine::Platform::TargetFrameRate());
            const double spent = (SDL_GetPerformanceCounter() - frameStart) / freq;
            const double left = 1.0 / fps - spent;
            if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
        }
    }

    int rc = 0;
    if (!o.screenshot.empty() && !renderer->SaveScreenshot(o.screenshot)) {
        fmt::print(stderr, "--screenshot {}: could not be written\n", o.screenshot);
        rc = 1;
    }
    if (!o.report.empty() && !WriteReport(o.report, frame, eng.scenes().activeName(), simulated)) {
        fmt::print(stderr, "--report {}: could not be written\n", o.report);
        rc = 1;
    }
#ifdef STRATOSTACK_HAS_INPUT_SCRIPT
    if (!o.record.empty()) {
        engine::RecordingInfo info{o.seed, o.dt ? *o.dt : 1.0 / 60.0, o.width, o.height};
        if (!engine::WriteInputRecording(*input, info, o.record)) {
            fmt::print(stderr, "--record {}: could not be written\n", o.record);
            rc = 1;
        }
    }
#endif
    game::Shutdown();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Stratostack: stack falling blocks into a tower as high as you can."};
    app.option_defaults()->always_capture_default();
    app.add_flag("--headless", o.headless, "Run without a window or sound device (software renderer)");
    app.add_option("--frames", o.frames, "Stop after N frames (headless default: 600)")->check(CLI::NonNegativeNumber);
    app.add_option("--dt", o.dt, "Fixed frame time in seconds instead of the clock")->check(CLI::Range(0.0001f, 1.0f));
    app.add_option("--seed", o.seed, "Seed of the game's random source");
    app.add_option("--scene", o.scene, "Scene to start in");
    app.add_option("--screenshot", o.screenshot, "Write the last frame as PNG");
    app.add_option("--input", o.input, "Play a timed input script (JSON)");
    app.add_option("--lang", o.lang, "Language instead of the system's")->check(CLI::IsMember({"zh-CN", "en-US"}));
    app.add_option("--data-dir", o.dataDir, "Folder for the save file and the log");
    app.add_option("--assets", o.assets, "Assets folder (default: found beside the program or in the source tree)");
    app.add_option("--report", o.report, "Write a JSON summary of the run at exit");
    app.add_flag("--check-data", o.checkData, "Check the shipped data, print every problem and exit");
    app.add_flag("--autoplay", o.autoplay, "Let the game play itself");
    app.add_flag("--monkey", o.monkey, "Soak: random input on every screen, with autoplay stretches");
    app.add_option("--record", o.record, "Write this session's input as a script for --input");
    app.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(16, 8192));
    app.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(16, 8192));
    app.add_option("--font", o.font, "Font file (.ttf/.ttc) with Chinese and Latin glyphs");
    app.add_flag("--autoplay-assist", o.autoplayAssist,
                 "With --autoplay: the block budget never runs out (for tests and tuning only)");
    app.add_option("--autoplay-runs", o.autoplayRuns, "Runs the autoplay plays (0: keep playing)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--exit-after-first-frame", o.firstFrameExit,
                   "Print the time the first frame of this scene was shown, then stop");
    app.add_option("--draw-every", o.drawEvery, "Headless: draw only every Nth frame (long runs)")
        ->check(CLI::PositiveNumber);
    app.add_option("--memory-every", o.memoryEvery, "Sample resident memory every N frames into the --report")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--dev-keys", o.devKeys, "Developer shortcut: the 1 key doubles the block size in a run");
    CLI11_PARSE(app, argc, argv);
    g_memory.every = o.memoryEvery;
#ifdef STRATOSTACK_HAS_INPUT_SCRIPT
    // A recording replays with the seed, frame time and size it was made with unless told otherwise.
    if (!o.input.empty()) {
        engine::RecordingInfo info;
        if (engine::ReadRecordingInfo(o.input, info)) {
            if (!app.count("--seed")) o.seed = info.seed;
            if (!app.count("--dt")) o.dt = static_cast<float>(info.dt);
            if (!app.count("--width")) o.width = info.width;
            if (!app.count("--height")) o.height = info.height;
        }
    }
#endif
    // Recordings need a fixed frame time to replay exactly.
    if (!o.record.empty() && !o.dt) o.dt = 1.0f / 60.0f;

    int rc = 1;
    try {
        rc = Run(o);
    } catch (const std::exception& ex) {
        fmt::print(stderr, "fatal: {}\n", ex.what());
        engine::Log::Error("fatal: {}", ex.what());
        rc = 1;
    }
    engine::Log::Shutdown();
    SDL_Quit();
    return rc;
}
