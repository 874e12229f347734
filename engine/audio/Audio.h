#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace engine {

struct MixerApi;

struct AudioOptions {
    bool headless = false;  // SDL's dummy audio driver: everything runs, nothing is heard
};

// A sound started on a mixer channel; stale once the channel plays something else.
struct PlayHandle {
    int channel = -1;
    uint64_t ticket = 0;
};

// The SDL2_mixer front: opens the device, loads and caches clips, hands out channels.
// If the mixer cannot open, that is logged once and every call quietly does nothing.
class Audio : public Subsystem {
public:
    explicit Audio(Engine& e, const AudioOptions& opts);
    ~Audio() override;
    static Audio* Current();
    bool ok() const { return _open; }

    std::shared_ptr<AudioClip> LoadClip(const std::string& path);
    std::vector<std::shared_ptr<AudioClip>> LoadFolder(const std::string& folder);

    // Plays on a free channel (more channels are opened when all are busy).
    PlayHandle Play(const AudioClip& clip, float volume, bool loop);
    bool IsPlaying(const PlayHandle& h) const;
    void SetVolume(const PlayHandle& h, float volume);
    float volume(const PlayHandle& h) const;  // 0 when the handle is stale
    void Stop(const PlayHandle& h);
    void StopAll();
    // Sounds playing right now.
    int playingCount() const;

private:
    bool Owns(const PlayHandle& h) const;
    Engine& _engine;
    const MixerApi* _mix = nullptr;  // SDL2_mixer's entry points, when it opened
    bool _open = false;
    bool _audioInit = false;
    int _mixInit = 0;
    std::map<std::string, std::shared_ptr<AudioClip>> _clips;
    std::vector<uint64_t> _tickets;  // per channel: the ticket of the sound it was last given
    uint64_t _nextTicket = 1;
};

// Creates the audio subsystem and adds it to the engine (returns the existing one if any).
Audio* CreateAudio(Engine& e, const AudioOptions& opts = {});
// Opens the mixer library on a thread, so CreateAudio does not wait for it (with the start-up
// shortcuts off, CreateAudio opens it itself); harmless twice.
void PreloadMixer();
// Why `library` would not do as the mixer ("" when it would).
std::string MixerLibraryProblem(const char* library);

}  // namespace engine
