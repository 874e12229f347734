#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/common/ComponentSingleton.h"

namespace game {

// Background music and sound effects by name, across scenes.
class MusicMgr : public ComponentSingleton<MusicMgr> {
    ENGINE_COMPONENT(MusicMgr)
public:
    engine::Ref<engine::AudioSource> soundSource;  // effects, on a child node
    engine::Ref<engine::AudioSource> audioSource;  // the music, on the manager's node
    std::map<std::string, std::shared_ptr<engine::AudioClip>> sounds;

    static constexpr const char* kMusic = "聪明的笑话30";

    // One-shot of sounds[name] at the sound volume of this moment; an unknown name plays nothing.
    void PlaySound(const std::string& name);
    void Init() {}
    void Start() override;

private:
    std::set<std::string> _missing;  // names already reported
};

}  // namespace game
