/*
 * Plays one object's sounds by holding handles to mixer channels: one for its own clip, and a list
 * for one-shots that may overlap. Each call looks up the current Audio again, so with none present
 * settings are still kept but nothing sounds. Update polls the main handle to notice when a play
 * has ended.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Log.h"
#include "engine/core/PropReader.h"

namespace engine {

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
    if (c == _clip) return;
    if (Audio* a = Audio::Current()) a->Stop(_main);
    // The empty handle (channel -1) also keeps Update from starting the new clip, which stays
    // silent until Play().
    _main = {};
    _clip = std::move(c);
}

void AudioSource::SetVolume(float v) {
    _volume = Clamp01(v);
    if (Audio* a = Audio::Current()) a->SetVolume(_main, _volume);
}

void AudioSource::SetLoop(bool l) { _loop = l; }

void AudioSource::Play() {
    Audio* a = Audio::Current();
    _wantPlaying = true;
    if (!a || !_clip) return;
    // Once _main is overwritten below, the old sound could no longer be stopped from here.
    a->Stop(_main);
    // A clip loaded before the mixer opened has no samples yet.
    if (!_clip->chunk && a->ok()) {
        if (auto loaded = a->LoadClip(_clip->path)) _clip = loaded;
    }
    _main = a->Play(*_clip, _volume, _loop);
    _mainLooped = _loop;
}

void AudioSource::Stop() {
    _wantPlaying = false;
    if (Audio* a = Audio::Current()) {
        a->Stop(_main);
        for (auto& h : _oneShots) a->Stop(h);
    }
    _main = {};
    _oneShots.clear();
}

bool AudioSource::isPlaying() const {
    Audio* a = Audio::Current();
    return a && a->IsPlaying(_main);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    Audio* a = Audio::Current();
    if (!a || !c) return;
    // Ended one-shots are dropped here, so the list does not grow with every call.
    std::erase_if(_oneShots, [a](const PlayHandle& h) { return !a->IsPlaying(h); });
    std::shared_ptr<AudioClip> use = c;
    if (!use->chunk && a->ok())
        if (auto loaded = a->LoadClip(c->path)) use = loaded;
    // The two volumes multiply: 0.5 at scale 0.5 plays at 0.25.
    PlayHandle h = a->Play(*use, _volume * Clamp01(volumeScale), false);
    if (h.channel >= 0) _oneShots.push_back(h);
}

int AudioSource::oneShotsPlaying() const {
    Audio* a = Audio::Current();
    if (!a) return 0;
    int n = 0;
    for (auto& h : _oneShots) n += a->IsPlaying(h) ? 1 : 0;
    return n;
}

void AudioSource::Update() {
    if (!_wantPlaying) return;
    Audio* a = Audio::Current();
    if (!a || !_clip || a->IsPlaying(_main)) return;
    // Loop was switched on after a single play began: go on from the top.
    if (_loop && !_mainLooped && _main.channel >= 0) {
        // A loop halted from outside, as by StopAll, has _mainLooped set and is not restarted.
        _main = a->Play(*_clip, _volume, true);
        _mainLooped = true;
    } else if (!_loop) {
        // The single play is over, so switching loop on after this does not revive it.
        _wantPlaying = false;
    }
}

void AudioSource::Deserialize(PropReader& r) {
    std::string path;
    if (r.Read("clip", path) && !path.empty()) {
        // A missing sound leaves the object silent rather than the whole layout unloadable.
        _clip = AudioClip::Load(path);
        if (!_clip) Log::Error("{}: AudioSource clip {} not found", r.file(), path);
    }
    float v = 1;
    if (r.Read("volume", v)) _volume = Clamp01(v);
    r.Read("loop", _loop);
    r.Read("playOnAwake", playOnAwake);
}

void AudioSource::OnEnable() {
    if (playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

AudioSource::~AudioSource() {
    if (Audio* a = Audio::Current()) {
        a->Stop(_main);
        for (auto& h : _oneShots) a->Stop(h);
    }
}

}  // namespace engine
