/*
 * Hands out the platform's data folder as the root path.
 */
#include "game/common/Utils.h"

#include "engine/platform/Platform.h"

namespace game {

std::string Utils::RootPath() { return engine::Platform::DataDir(); }

}  // namespace game
