#include "game/play/Monkey.h"

namespace game {

void Monkey::BeginFrame() {}

}  // namespace game
