#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"

namespace engine {

// A sound player on a scene object: its own clip (music, a wind loop) plus one-shots that
// never cut each other. Volume changes apply to the playing clip at once, without a restart;
// a one-shot keeps the volume it started with. Disabling the object stops its sounds.
// Prefab properties: "clip" (resource path, "Music/wind1"), "volume" (0..1, 1), "loop" (false),
// "playOnAwake" (true: plays whenever the component becomes active, when it has a clip).
class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    bool playOnAwake = true;

    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    void SetClip(std::shared_ptr<AudioClip> c);  // stops what the old clip was playing
    void SetClip(const std::string& path) { SetClip(AudioClip::Load(path)); }
    float volume() const { return _volume; }
    void SetVolume(float v);
    bool loop() const { return _loop; }
    // Turning loop on while the clip plays once lets it carry on from the top when it ends.
    void SetLoop(bool l);

    void Play();
    void Stop();  // the clip and the one-shots
    bool isPlaying() const;
    void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1.0f);
    int oneShotsPlaying() const;
    // The channel play of the clip (stale once it ended).
    const PlayHandle& handle() const { return _main; }

    void Deserialize(PropReader& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~AudioSource() override;

private:
    std::shared_ptr<AudioClip> _clip;
    float _volume = 1;
    bool _loop = false;
    PlayHandle _main;
    bool _mainLooped = false;   // the current play was started looping
    bool _wantPlaying = false;  // Play was called and Stop was not
    std::vector<PlayHandle> _oneShots;
};

}  // namespace engine
