#pragma once
// What a run can be asked to measure or keep besides playing: resident memory for the report
// (--memory-every), the time the first frame of a scene was shown (--exit-after-first-frame)
// and the session's input as a replayable script (--record).
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"

namespace engine {
class Engine;
class Input;
}  // namespace engine

struct DiagnosticsOptions {
    int memoryEvery = 0;          // 0: no samples
    int drawEvery = 1;            // headless frames per drawn one (a scene's first drawn frame)
    std::string firstFrameScene;  // empty: run on
    std::string record;           // empty: nothing recorded
    engine::RecordingInfo recording;
};

class Diagnostics {
public:
    explicit Diagnostics(DiagnosticsOptions o) : _o(std::move(o)) {}

    // Brackets the renderer's start, whose length the first-frame line reports.
    void RendererStarting();
    void RendererStarted();
    void StartRecording(engine::Input& input);

    // Around each frame: before the engine steps, and once the frame is shown. AfterFrame says
    // whether the run should stop (the first frame of the awaited scene was shown).
    void BeforeFrame(engine::Engine& eng);
    bool AfterFrame(engine::Engine& eng, int frame);

    // The memory samples, when asked for.
    void AddToReport(nlohmann::ordered_json& report) const;
    // Writes the recording, when asked for; false (and a line on stderr) when it could not be.
    bool WriteRecording(const engine::Input& input) const;

private:
    void SampleMemory(engine::Engine& eng, int frame);

    DiagnosticsOptions _o;
    double _rendererMs = 0;
    std::chrono::steady_clock::time_point _rendererStart;
    std::string _drawn;  // the scene the frame being stepped draws
    // Resident memory every N frames, and once soon after each scene change (after a drawn
    // frame), when runs compare like with like.
    std::vector<long> _rssKib;
    nlohmann::ordered_json _sceneEntries = nlohmann::ordered_json::array();
    std::string _scene, _pendingScene;
    int _pendingAt = -1;
};
