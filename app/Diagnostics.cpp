/*
 * Measures a run from around the frame loop: BeforeFrame notes the scene about to be drawn,
 * AfterFrame samples memory and decides whether the run ends, and AddToReport later copies the
 * samples into the JSON report. RendererStarting must come before RendererStarted, whose result is
 * printed with the first-frame line. Memory sampling, the first-frame check and the recording stay
 * idle unless their option is set.
 */
#include "app/Diagnostics.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

namespace {
// A line of /proc/self/status in KiB (Linux; elsewhere 0).
long StatusKib(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    // The key includes its colon, so atol starts right behind it, skips the blanks and stops at
    // the unit: "VmRSS:   1234 kB" gives 1234.
    const size_t n = std::char_traits<char>::length(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n);
    return 0;
}
}  // namespace

void Diagnostics::RendererStarting() { _rendererStart = std::chrono::steady_clock::now(); }

void Diagnostics::RendererStarted() {
    _rendererMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _rendererStart).count();
}

void Diagnostics::StartRecording(engine::Input& input) {
    if (!_o.record.empty()) input.StartRecording();
}

void Diagnostics::BeforeFrame(engine::Engine& eng) {
    // Read before the step, because the active scene can change during it.
    if (!_o.firstFrameScene.empty()) _drawn = eng.scenes().activeName();
}

bool Diagnostics::AfterFrame(engine::Engine& eng, int frame) {
    if (_o.memoryEvery > 0) SampleMemory(eng, frame);
    if (_o.firstFrameScene.empty() || _drawn != _o.firstFrameScene) return false;
    // Start-up timing: the monotonic clock is the same one a launching script reads.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    fmt::print("first-frame scene={} frame={} monotonic_ns={} renderer_ms={:.1f}\n", _drawn, frame,
               std::chrono::duration_cast<std::chrono::nanoseconds>(now).count(), _rendererMs);
    std::fflush(stdout);
    return true;
}

void Diagnostics::SampleMemory(engine::Engine& eng, int frame) {
    if (frame % _o.memoryEvery == 0) _rssKib.push_back(StatusKib("VmRSS:"));
    if (const std::string& now = eng.scenes().activeName(); now != _scene) {
        _scene = _pendingScene = now;
        // With drawEvery 4, a change seen at frame 10 is sampled at frame 15. Another change
        // before then replaces the pending one, which gets no entry.
        _pendingAt = frame + _o.drawEvery + 1;
    }
    if (frame == _pendingAt)
        _sceneEntries.push_back({{"frame", frame}, {"scene", _pendingScene}, {"rssKib", StatusKib("VmRSS:")}});
}

void Diagnostics::AddToReport(nlohmann::ordered_json& report) const {
    if (_o.memoryEvery <= 0) return;
    // VmHWM is the kernel's own high-water mark, so it also catches peaks between two samples.
    report["memory"] = {{"everyFrames", _o.memoryEvery},
                        {"peakKib", StatusKib("VmHWM:")},
                        {"rssKib", _rssKib},
                        {"sceneEntries", _sceneEntries}};
}

bool Diagnostics::WriteRecording(const engine::Input& input) const {
    if (_o.record.empty() || engine::WriteInputRecording(input, _o.recording, _o.record)) return true;
    fmt::print(stderr, "--record {}: could not be written\n", _o.record);
    return false;
}
