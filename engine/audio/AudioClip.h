#pragma once
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

// A decoded sound ("Music/down1" → assets/Music/down1.ogg or .wav). Without an open mixer
// (no Audio subsystem, or no sound device) a clip still has its name and path but no samples.
class AudioClip {
public:
    std::string name;            // file name without extension ("down1")
    std::string path;            // resource path ("Music/down1")
    float length = 0;            // seconds (0 when silent)
    Mix_Chunk* chunk = nullptr;  // owned by the Audio subsystem that loaded it

    // Through the current Audio when there is one (cached), else a silent clip; null when the
    // file is missing or the path is refused.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // Every clip of a folder, sorted by name.
    static std::vector<std::shared_ptr<AudioClip>> LoadAll(const std::string& folder);
};

}  // namespace engine
