/*
 * Reads a graphic's colour and raycast flag; the tint stays untouched.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/PropReader.h"

namespace engine {

void Graphic::Deserialize(PropReader& p) {
    p.Read("color", color);
    p.Read("raycastTarget", raycastTarget);
}

}  // namespace engine
