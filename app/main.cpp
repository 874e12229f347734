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

#include "app/Diagnostics.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Platform.h"
#include "engine/platform/StartUp.h"
#include "engine/render/Renderer.h"
#include "engine/res/Resources.h"
#include "game/GameApp.h"

namespace fs = std::filesystem;

namespace {

constexpr int kHeadlessDefaultFrames = 600;
constexpr float kMaxClockStep = 0.1f;

struct Options {
    bool headless = false;
    // Optional, because an absent value has its own meaning: the frame limit then depends on
    // headless mode, while --frames 0 really runs no frame.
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
    bool plainStart = false;
};

bool WriteReport(const std::string& path, int frames, const std::string& scene, double seconds,
                 const Diagnostics& diag) {
    // The ordered variant keeps insertion order, so the file begins with frames, scene and
    // seconds, whatever the game and the diagnostics add after them.
    nlohmann::ordered_json report;
    report["frames"] = frames;
    report["scene"] = scene;
    report["seconds"] = seconds;
    game::AddToReport(&report);
    diag.AddToReport(report);
    // An error here is dropped on purpose: if the folder is missing, opening the file fails and
    // the stream check below reports it.
    std::error_code ec;
    if (auto parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << report.dump(2) << "\n";
    // Closed before the check, since buffered text may reach the disk only now; a full disk then
    // shows up as a failed stream instead of passing unnoticed.
    out.close();
    if (!out) {
        engine::Log::Error("Report {} could not be written", path);
        return false;
    }
    return true;
}

// The data folder first: the log lives there. Gives the folder.
std::string StartDataAndLog(const Options& o) {
    // The override has to be in place before DataDir is asked, or the log would be opened in the
    // default folder.
    if (!o.dataDir.empty()) engine::Platform::SetDataDirOverride(o.dataDir);
    const std::string dataDir = engine::Platform::DataDir();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    engine::Log::Init((fs::path(dataDir) / "stratostack.log").string());
    if (!o.lang.empty()) engine::Platform::SetLanguageOverride(o.lang);
    return dataDir;
}

// The assets folder (--assets or the default); none when --assets names no folder.
std::optional<std::string> FindAssets(const Options& o) {
    if (o.assets.empty()) return engine::Resources::DefaultRoot().string();
    std::error_code ec;
    // The error_code overload answers false for a path that can't be examined, so that case ends
    // in the same message instead of an exception.
    if (!fs::is_directory(o.assets, ec)) {
        fmt::print(stderr, "--assets {}: no such folder\n", o.assets);
        return std::nullopt;
    }
    // Code that asks for the default folder sees the same one.
    SDL_setenv("STRATOSTACK_ASSETS", o.assets.c_str(), 1);
    return o.assets;
}

game::AppConfig AppConfigOf(const Options& o) {
    game::AppConfig cfg;
    cfg.autoplay = o.autoplay;
    cfg.monkey = o.monkey;
    cfg.autoplayRuns = o.autoplayRuns;
    cfg.autoplayAssist = o.autoplayAssist;
    cfg.startScene = o.scene;
    cfg.devKeys = o.devKeys;
    return cfg;
}

DiagnosticsOptions DiagnosticsOf(const Options& o) {
    DiagnosticsOptions d;
    d.memoryEvery = o.memoryEvery;
    d.drawEvery = o.drawEvery;
    d.firstFrameScene = o.firstFrameExit;
    d.record = o.record;
    // Seed, frame time and size are what a replay needs to start alike. main fills in dt whenever
    // --record is given, so the 1/60 fallback only counts for runs that record nothing.
    d.recording = {o.seed, o.dt ? *o.dt : 1.0 / 60.0, o.width, o.height};
    return d;
}

// The window (or offscreen surface) and sound; null, with a line on stderr, when video failed.
engine::Renderer* StartVideoAndSound(engine::Engine& eng, const Options& o, const std::string& dataDir,
                                     Diagnostics& diag) {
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
    // The two diag calls enclose CreateRenderer alone; launching the mixer preload before it and
    // creating the audio after it stay out of the reported time.
    diag.RendererStarting();
    engine::Renderer* renderer = engine::CreateRenderer(eng, ro);
    diag.RendererStarted();
    if (!renderer) {
        fmt::print(stderr, "The renderer could not start (see {}/stratostack.log){}\n", dataDir,
                   o.headless ? "" : "; --headless runs without a display");
        return nullptr;
    }
    engine::AudioOptions ao;
    ao.headless = o.headless;
    engine::CreateAudio(eng, ao);
    return renderer;
}

// Input, the --input script and the first scene; false (with a line on stderr) on failure.
bool StartPlay(engine::Engine& eng, const Options& o, const std::string& dataDir, Diagnostics& diag) {
    // Input has to exist before a script can be loaded into it. Recording is switched on at once,
    // so it is already running when the script and the first scene load.
    diag.StartRecording(*engine::CreateInput(eng));
    if (!o.input.empty() && !engine::LoadInputScript(eng, o.input)) {
        fmt::print(stderr, "--input {}: the script could not be loaded (see the log)\n", o.input);
        return false;
    }
    // Loaded here and not in the loop, so the first BeforeFrame already finds an active scene and
    // a wrong name ends the run before any frame.
    if (!eng.scenes().LoadSceneNow(o.scene)) {
        fmt::print(stderr, "Scene {} could not be loaded (see {}/stratostack.log)\n", o.scene, dataDir);
        return false;
    }
    return true;
}

// Window events for the frame; true when the player closed the window.
bool PumpEvents() {
    bool quit = false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // The loop goes on after a quit event, so the queue is emptied and Input still sees the
        // events behind it.
        if (ev.type == SDL_QUIT) quit = true;
        engine::Input::HandleEvent(ev);
    }
    return quit;
}

// Frame time: the fixed --dt, else the clock's (capped, so a stall is not one huge step).
class FrameClock {
public:
    explicit FrameClock(std::optional<float> dt) : _dt(dt) {}
    float Next() {
        // A fixed step never looks at the clock, which makes the simulated time independent of how
        // fast the machine runs.
        if (_dt) return *_dt;
        const uint64_t now = SDL_GetPerformanceCounter();
        // Ticks divided by ticks per second give seconds: a 16 ms gap passes as 0.016, a 250 ms
        // stall becomes 0.1. The first call measures from the construction of the clock.
        const float step = std::min(kMaxClockStep, static_cast<float>((now - _last) / _freq));
        // Moves to now even when the step was capped, so the time cut off is dropped and not
        // caught up in later frames.
        _last = now;
        return step;
    }
    // Windowed: sleeps out what is left of the frame at the target rate.
    void Pace(uint64_t frameStart) const {
        // At least 1, so a target rate of zero or less can't lead to a division by zero or a
        // negative frame length.
        const int fps = std::max(1, engine::Platform::TargetFrameRate());
        const double spent = (SDL_GetPerformanceCounter() - frameStart) / _freq;
        const double left = 1.0 / fps - spent;
        // At 60 frames a second with 6 ms spent, 10.67 ms are left and the cast asks for 10. A
        // remainder of 1 ms or less is not slept, and a late frame has a negative one and goes
        // straight on.
        if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }

private:
    std::optional<float> _dt;
    // Kept as double so that dividing a tick count by it keeps the fraction; with integers a frame
    // would come out as 0 seconds.
    double _freq = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t _last = SDL_GetPerformanceCounter();
};

struct Played {
    int frames = 0;
    double simulated = 0;  // seconds of frame time
};

Played MainLoop(engine::Engine& eng, engine::Renderer& renderer, const Options& o, Diagnostics& diag) {
    // An explicit --frames wins in both modes. Otherwise headless stops at the default count, and
    // -1 lets a window run until it is closed or the diagnostics end it.
    const int maxFrames = o.frames ? *o.frames : (o.headless ? kHeadlessDefaultFrames : -1);
    FrameClock clock(o.dt);
    Played p;
    while (maxFrames < 0 || p.frames < maxFrames) {
        const uint64_t frameStart = SDL_GetPerformanceCounter();
        // Leaves before the step, so the frame in which the window was closed is neither simulated
        // nor counted.
        if (PumpEvents()) break;
        const float step = clock.Next();
        // The order matters: the scene is noted before Step can change it, and AfterFrame may take
        // its time stamp only once Present has returned.
        diag.BeforeFrame(eng);
        eng.Step(step);
        p.simulated += step;
        // Raised before AfterFrame, so frames are numbered from 1 there and the number equals the
        // frames completed so far.
        ++p.frames;
        renderer.Present();
        if (diag.AfterFrame(eng, p.frames)) break;
        if (!o.headless) clock.Pace(frameStart);
    }
    return p;
}

// What the run was asked to leave behind; 1 when any of it could not be written.
int WriteOutputs(engine::Engine& eng, engine::Renderer& renderer, const Options& o, const Diagnostics& diag,
                 const Played& p) {
    // A failure only sets the code and the remaining outputs are still tried, so an unwritable
    // screenshot does not cost the report or the recording.
    int rc = 0;
    if (!o.screenshot.empty() && !renderer.SaveScreenshot(o.screenshot)) {
        fmt::print(stderr, "--screenshot {}: could not be written\n", o.screenshot);
        rc = 1;
    }
    if (!o.report.empty() && !WriteReport(o.report, p.frames, eng.scenes().activeName(), p.simulated, diag)) {
        fmt::print(stderr, "--report {}: could not be written\n", o.report);
        rc = 1;
    }
    if (auto* input = eng.Get<engine::Input>(); input && !diag.WriteRecording(*input)) rc = 1;
    return rc;
}

int Run(const Options& o) {
    const std::string dataDir = StartDataAndLog(o);
    const std::optional<std::string> assets = FindAssets(o);
    // Exit code 2 is kept for a missing assets folder; the other failures handled in this function
    // give 1.
    if (!assets) return 2;
    engine::EngineOptions eo;
    eo.assetsDir = *assets;
    eo.seed = o.seed;
    engine::Engine eng(eo);
    game::Init(eng, AppConfigOf(o));
    // Branches off before any video or sound is created, so the data check works on a machine
    // without a display.
    if (o.checkData) {
        const int rc = game::CheckDataCommand();
        game::Shutdown();
        return rc;
    }

    // Set before the renderer is created, so the choice is known when video and sound start.
    engine::StartUp::Configure({.plain = o.plainStart});
    Diagnostics diag(DiagnosticsOf(o));
    engine::Renderer* renderer = StartVideoAndSound(eng, o, dataDir, diag);
    if (!renderer || !StartPlay(eng, o, dataDir, diag)) return 1;
    const Played played = MainLoop(eng, *renderer, o, diag);
    // Outputs are written before game::Shutdown, because the report still asks the game and the
    // active scene for their state.
    const int rc = WriteOutputs(eng, *renderer, o, diag, played);
    game::Shutdown();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Stratostack: stack falling blocks into a tower as high as you can."};
    // Set before the options are added, because CLI11 copies these defaults into each new option;
    // the help then shows the initial values from Options.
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
    app.add_flag("--plain-start", o.plainStart,
                 "Start without the start-up shortcuts (as STRATOSTACK_PLAIN_START=1 does)");
    // The macro returns from main by itself on --help or a bad argument. Nothing has been started
    // by then, so there is nothing to shut down.
    CLI11_PARSE(app, argc, argv);
    // A recording replays with the seed, frame time and size it was made with unless told otherwise.
    if (!o.input.empty()) {
        engine::RecordingInfo info;
        if (engine::ReadRecordingInfo(o.input, info)) {
            // The count tells a typed option from a default, which the value can't: --seed 1 on
            // the command line beats a recorded seed of 7, while leaving it out takes the 7.
            if (!app.count("--seed")) o.seed = info.seed;
            if (!app.count("--dt")) o.dt = static_cast<float>(info.dt);
            if (!app.count("--width")) o.width = info.width;
            if (!app.count("--height")) o.height = info.height;
        }
    }
    // Recordings need a fixed frame time to replay exactly.
    if (!o.record.empty() && !o.dt) o.dt = 1.0f / 60.0f;

    int rc = 1;
    try {
        // An exception unwinds Run first, destroying the engine and the diagnostics, and is then
        // turned into exit code 1 so that the cleanup below still happens.
        rc = Run(o);
    } catch (const std::exception& ex) {
        fmt::print(stderr, "fatal: {}\n", ex.what());
        engine::Log::Error("fatal: {}", ex.what());
        rc = 1;
    }
    // The engine lives inside Run and is gone by now, so its destructor could still use the log
    // and SDL. Moving either call into Run would take that away.
    engine::Log::Shutdown();
    SDL_Quit();
    return rc;
}
