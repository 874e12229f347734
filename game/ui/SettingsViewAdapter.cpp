/*
 * Fits the canvas and camera to the screen's aspect ratio.
 */
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/ui/SettingsView.h"

namespace game {

int SettingsView::AdapterSize(float a) {
    // Both formulas meet at 12 for a ratio of 0.5625. A ratio of 0.75 gives 9, and 0.5 gives
    // 10.67, rounded to 11.
    double size = a > 0.5625f ? 6.75 / a : 21.333334 * a;
    return static_cast<int>(std::nearbyint(size));  // the default rounding mode sends halves to even
}

void SettingsView::Adapter() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    engine::Vec2 screen = engine::Screen::Size();
    if (screen.y <= 0) return;
    float a = screen.x / screen.y;
    if (engine::Node* canvas = e->FindNode("Canvas"))
        if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>())
            scaler->matchWidthOrHeight = a > 0.5625f ? 1.0f : 0.0f;
    int size = AdapterSize(a);
    if (engine::Camera* cam = engine::Camera::main()) {
        cam->orthographicSize = static_cast<float>(size);
        engine::Vec3 p = cam->node()->position();
        // Lowers the camera by what its size lacks to 12, so size 9 moves it down 3. The shift is
        // relative to the current position.
        cam->node()->SetPosition({p.x, p.y - (12 - size), p.z});
    }
}

}  // namespace game
