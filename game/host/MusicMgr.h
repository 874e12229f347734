#pragma once
#include <string>

#include "game/common/ComponentSingleton.h"

namespace game {

// Background music and sound effects by name, across scenes.
class MusicMgr : public ComponentSingleton<MusicMgr> {
    ENGINE_COMPONENT(MusicMgr)
public:
    void PlaySound(const std::string& name);
    void Init() {}
};

}  // namespace game
