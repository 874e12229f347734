#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/StartUp.h"
#include "engine/res/Resources.h"

namespace engine {

namespace {
constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 256;
constexpr int kMixRate = 22050;
const std::vector<std::string> kAudioExts = {".ogg", ".wav"};

int MixVolume(float v) { return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME)); }

std::string StemOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// SDL2_mixer is opened at run time rather than linked: with its codec and synth libraries it
// was 14 of the 87 libraries loaded before main() (~5 ms of every start). PreloadMixer() opens
// it on a thread while the window comes up (one of the start-up shortcuts, engine/platform/StartUp.h).
#if defined(_WIN32)
constexpr const char* kMixerLibrary = "SDL2_mixer.dll";
#elif defined(__APPLE__)
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.0.dylib";
#else
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
#endif

}  // namespace

// The SDL2_mixer calls the game makes, listed once for the table and for its loading.
// clang-format off
#define STRATOSTACK_MIXER_CALLS(X)                                                                   \
    X(Init) X(Quit) X(OpenAudioDevice) X(CloseAudio) X(AllocateChannels) X(QuerySpec) X(LoadWAV_RW) \
    X(FreeChunk) X(PlayChannelTimed) X(Playing) X(HaltChannel) X(Volume)
// clang-format on

struct MixerApi {
    void* lib = nullptr;
    std::string error;  // why it is missing
#define STRATOSTACK_MIXER_FIELD(name) decltype(&::Mix_##name) name = nullptr;
    STRATOSTACK_MIXER_CALLS(STRATOSTACK_MIXER_FIELD)
#undef STRATOSTACK_MIXER_FIELD
};

namespace {
MixerApi OpenMixer(const char* library) {
    MixerApi m;
    m.lib = SDL_LoadObject(library);
    if (!m.lib) {
        m.error = SDL_GetError();
        return m;
    }
    bool whole = true;
    auto get = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(m.lib, name));
        if (!fn && whole) {
            whole = false;
            m.error = fmt::format("{} has no {}", library, name);
        }
    };
#define STRATOSTACK_MIXER_GET(name) get(m.name, "Mix_" #name);
    STRATOSTACK_MIXER_CALLS(STRATOSTACK_MIXER_GET)
#undef STRATOSTACK_MIXER_GET
    // The library stays loaded for the process: its exit handlers may still run.
    if (!whole) m.lib = nullptr;
    return m;
}

std::mutex g_mixerLock;
std::shared_future<MixerApi> g_mixer;

std::shared_future<MixerApi> MixerFuture() {
    std::lock_guard lock(g_mixerLock);
    if (!g_mixer.valid()) g_mixer = std::async(std::launch::deferred, OpenMixer, kMixerLibrary).share();
    return g_mixer;
}
}  // namespace

std::string MixerLibraryProblem(const char* library) {
    MixerApi m = OpenMixer(library);
    return m.lib ? std::string() : m.error;
}

void PreloadMixer() {
    std::lock_guard lock(g_mixerLock);
    if (!g_mixer.valid()) g_mixer = StartUp::Ahead([] { return OpenMixer(kMixerLibrary); });
}

Audio* Audio::Current() {
    Engine* e = Engine::Current();
    return e ? e->Get<Audio>() : nullptr;
}

Audio::Audio(Engine& e, const AudioOptions& opts) : _engine(e) {
    if (opts.headless) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error("Audio disabled: no sound device ({})", SDL_GetError());
        return;
    }
    _audioInit = true;
    // The shared state (and the table in it) lives as long as the process.
    if (const MixerApi& m = MixerFuture().get(); m.lib) {
        _mix = &m;
    } else {
        Log::Error("Audio disabled: {} did not open ({})", kMixerLibrary, m.error);
        return;
    }
    _mixInit = _mix->Init(MIX_INIT_OGG);  // WAV needs no decoder; OGG is a bonus when present
    // The sounds ship at 22050 Hz: mixing at their rate spares resampling each clip as it loads
    // (the music alone took ~100 ms at start-up); SDL converts the mixed stream for the device.
    if (_mix->OpenAudioDevice(kMixRate, MIX_DEFAULT_FORMAT, 2, 512, nullptr, 0) != 0) {
        Log::Error("Audio disabled: the mixer did not open ({})", SDL_GetError());
        return;
    }
    _open = true;
    _mix->AllocateChannels(kStartChannels);
    _tickets.assign(kStartChannels, 0);
}

Audio::~Audio() {
    if (_open) {
        _mix->HaltChannel(-1);
        // Clips may be held elsewhere a little longer; they become silent.
        for (auto& [path, clip] : _clips)
            if (clip && clip->chunk) {
                _mix->FreeChunk(clip->chunk);
                clip->chunk = nullptr;
            }
        _mix->CloseAudio();
    }
    if (_mixInit) _mix->Quit();
    if (_audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Audio* CreateAudio(Engine& e, const AudioOptions& opts) {
    if (Audio* a = e.Get<Audio>()) return a;
    return e.AddSubsystem<Audio>(std::make_unique<Audio>(e, opts));
}

std::shared_ptr<AudioClip> Audio::LoadClip(const std::string& path) {
    if (auto it = _clips.find(path); it != _clips.end()) return it->second;
    auto& slot = _clips[path];  // a miss is remembered, so it is reported once
    auto file = _engine.resources().Resolve(path, kAudioExts);
    if (!file) {
        if (Resources::IsSafePath(path)) Log::Error("Sound not found: {}", path);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    clip->name = StemOf(path);
    if (_open) {
        clip->chunk = _mix->LoadWAV_RW(SDL_RWFromFile(file->string().c_str(), "rb"), 1);
        if (!clip->chunk) {
            Log::Error("Sound {} could not be decoded: {}", path, SDL_GetError());
        } else {
            int freq = 0, channels = 0;
            Uint16 format = 0;
            if (_mix->QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0) {
                int bytes = SDL_AUDIO_BITSIZE(format) / 8;
                if (bytes > 0) clip->length = static_cast<float>(clip->chunk->alen) / (freq * channels * bytes);
            }
        }
    }
    slot = clip;
    return clip;
}

std::vector<std::shared_ptr<AudioClip>> Audio::LoadFolder(const std::string& folder) {
    std::vector<std::shared_ptr<AudioClip>> out;
    auto paths = _engine.resources().ListFolder(folder, kAudioExts);
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());  // x.ogg beside x.wav
    for (auto& p : paths)
        if (auto c = LoadClip(p)) out.push_back(c);
    return out;
}

bool Audio::Owns(const PlayHandle& h) const {
    return _open && h.channel >= 0 && h.channel < static_cast<int>(_tickets.size()) &&
           _tickets[static_cast<size_t>(h.channel)] == h.ticket;
}

PlayHandle Audio::Play(const AudioClip& clip, float volume, bool loop) {
    if (!_open || !clip.chunk) return {};
    int channels = _mix->AllocateChannels(-1);
    int ch = -1;
    for (int i = 0; i < channels; ++i)
        if (!_mix->Playing(i)) {
            ch = i;
            break;
        }
    if (ch < 0 && channels < kMaxChannels) {
        // Every channel busy: open more rather than cut a sound short.
        int grown = std::min(kMaxChannels, std::max(channels * 2, kStartChannels));
        _mix->AllocateChannels(grown);
        _tickets.resize(static_cast<size_t>(grown), 0);
        ch = channels;
    }
    if (ch < 0) {
        Log::Debug("Audio: all {} channels busy, {} not played", channels, clip.name);
        return {};
    }
    // The volume goes on before the sound starts, so it never begins at the channel's old level.
    _mix->Volume(ch, MixVolume(volume));
    if (_mix->PlayChannelTimed(ch, clip.chunk, loop ? -1 : 0, -1) < 0) {
        Log::Debug("Audio: {} did not start: {}", clip.name, SDL_GetError());
        return {};
    }
    if (static_cast<size_t>(ch) >= _tickets.size()) _tickets.resize(static_cast<size_t>(ch) + 1, 0);
    PlayHandle h{ch, _nextTicket++};
    _tickets[static_cast<size_t>(ch)] = h.ticket;
    return h;
}

bool Audio::IsPlaying(const PlayHandle& h) const { return Owns(h) && _mix->Playing(h.channel) != 0; }

void Audio::SetVolume(const PlayHandle& h, float volume) {
    if (Owns(h)) _mix->Volume(h.channel, MixVolume(volume));
}

float Audio::volume(const PlayHandle& h) const {
    return Owns(h) ? static_cast<float>(_mix->Volume(h.channel, -1)) / MIX_MAX_VOLUME : 0.0f;
}

void Audio::Stop(const PlayHandle& h) {
    if (Owns(h)) _mix->HaltChannel(h.channel);
}

void Audio::StopAll() {
    if (_open) _mix->HaltChannel(-1);
}

int Audio::playingCount() const { return _open ? _mix->Playing(-1) : 0; }

// ---- clips without a mixer --------------------------------------------------------------

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    if (Audio* a = Audio::Current()) return a->LoadClip(path);
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    auto file = e->resources().Resolve(path, kAudioExts);
    if (!file) {
        if (Resources::IsSafePath(path)) Log::Error("Sound not found: {}", path);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    clip->name = StemOf(path);
    return clip;
}

std::vector<std::shared_ptr<AudioClip>> AudioClip::LoadAll(const std::string& folder) {
    if (Audio* a = Audio::Current()) return a->LoadFolder(folder);
    std::vector<std::shared_ptr<AudioClip>> out;
    Engine* e = Engine::Current();
    if (!e) return out;
    auto paths = e->resources().ListFolder(folder, kAudioExts);
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (auto& p : paths)
        if (auto c = Load(p)) out.push_back(c);
    return out;
}

}  // namespace engine
