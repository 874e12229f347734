#include "game/host/MusicMgr.h"

namespace game {

void MusicMgr::PlaySound(const std::string& name) { (void)name; }

}  // namespace game
