#pragma once
#include "game/ui/UiBasePop.h"

namespace game {

// The settings popup (volumes, language, gift codes). Also carries the screen adapter.
class SettingsView : public UiBasePop {
    ENGINE_COMPONENT(SettingsView)
public:
    // Fits the canvas scaler and the main camera to the screen's aspect ratio.
    static void Adapter();
    // The camera size the adapter picks for a width/height ratio (rounded half to even).
    static int AdapterSize(float aspect);
};

}  // namespace game
