/*
 * Loads the clips under Music into a map by name, loops one as background music and plays the
 * others on request. Start creates two audio sources, so effects keep their own loop setting and
 * volume apart from the music. PlaySound before Start is silent.
 */
#include "game/host/MusicMgr.h"

#include "engine/core/Log.h"
#include "game/config/DataMgr.h"
#include "game/save/GameData.h"

namespace game {

void MusicMgr::Start() {
    audioSource = node()->AddComponent<engine::AudioSource>();
    audioSource->playOnAwake = false;
    sounds.clear();
    for (auto& clip : engine::AudioClip::LoadAll("Music"))
        if (clip) sounds[clip->name] = clip;
    // Read once here, unlike the effects volume; without game data both fall back to 0.5.
    float music = DataMgr::GameData ? DataMgr::GameData->settings.music : 0.5f;
    auto it = sounds.find(kMusic);
    if (it != sounds.end()) {
        audioSource->SetClip(it->second);
        audioSource->SetVolume(music);
        audioSource->SetLoop(true);
        audioSource->Play();
    } else {
        engine::Log::Error("MusicMgr: no music clip Music/{}", kMusic);
    }
    engine::Node* child = node()->AddChild("Sound");
    soundSource = child->AddComponent<engine::AudioSource>();
    soundSource->playOnAwake = false;
    soundSource->SetLoop(false);
}

void MusicMgr::PlaySound(const std::string& name) {
    auto it = sounds.find(name);
    if (it == sounds.end() || !it->second) {
        // Before Start nothing is loaded yet; only a name missing after that is a real gap.
        if (audioSource && _missing.insert(name).second) engine::Log::Error("MusicMgr: no sound named {}", name);
        return;
    }
    if (!soundSource) return;
    float volume = DataMgr::GameData ? DataMgr::GameData->settings.sound : 0.5f;
    soundSource->PlayOneShot(it->second, volume);
}

}  // namespace game
