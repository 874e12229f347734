/*
 * Keeps the list of enabled cameras and converts between world units and screen pixels. OnEnable
 * and OnDisable maintain the list that main() chooses from. The conversions share screenSize,
 * which takes the renderer's output size or else the fallback, and pixelsPerUnit, so both
 * directions agree.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/PropReader.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
std::vector<Camera*> g_cameras;
Vec2 g_fallbackScreen{540, 960};
}  // namespace

void Camera::Register(Camera* c) {
    // Registering twice keeps the camera's first place in the list, which matters because main()
    // goes by that order.
    if (c && std::find(g_cameras.begin(), g_cameras.end(), c) == g_cameras.end()) g_cameras.push_back(c);
}

void Camera::Unregister(Camera* c) { std::erase(g_cameras, c); }

const std::vector<Camera*>& Camera::all() { return g_cameras; }

Camera* Camera::main() {
    // Walks backwards so that the main camera registered last wins.
    for (auto it = g_cameras.rbegin(); it != g_cameras.rend(); ++it)
        if ((*it)->isMain) return *it;
    if (!g_cameras.empty()) return g_cameras.front();
    // Early in a scene build a camera may not be enabled yet; look it up.
    if (Engine* e = Engine::Current(); e && e->scenes().active())
        if (Camera* c = e->scenes().active()->root()->GetComponentInChildren<Camera>(); c && !c->isDestroyed())
            return c;
    return nullptr;
}

void Camera::SetFallbackScreenSize(Vec2 size) {
    // Sizes that are not positive are ignored, so the fallback stays usable as a divisor.
    if (size.x > 0 && size.y > 0) g_fallbackScreen = size;
}

Vec2 Camera::screenSize() const {
    if (Renderer* r = Renderer::Current()) {
        Vec2 s = r->outputSize();
        if (s.x > 0 && s.y > 0) return s;
    }
    return g_fallbackScreen;
}

float Camera::pixelsPerUnit() const {
    // The floor avoids dividing by zero. Size 5 on a screen 960 high gives 960 / 10 = 96 pixels
    // per unit.
    float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    return screenSize().y / (2 * size);
}

float Camera::aspect() const {
    Vec2 s = screenSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Rect2 Camera::viewRect() const {
    Vec2 c = node() ? node()->position().xy() : Vec2{};
    float h = orthographicSize, w = orthographicSize * aspect();
    return {{c.x - w, c.y - h}, {c.x + w, c.y + h}};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    Vec2 s = screenSize();
    Vec2 c = node() ? node()->position().xy() : Vec2{};
    float ppu = pixelsPerUnit();
    // Screen y grows downwards, hence the minus: at 96 pixels per unit and height 960, a point one
    // unit above the camera lands at 480 - 96 = 384.
    return {s.x * 0.5f + (world.x - c.x) * ppu, s.y * 0.5f - (world.y - c.y) * ppu};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec2 p = WorldToScreen(world.xy());
    float camZ = node() ? node()->position().z : 0.0f;
    return {p.x, p.y, world.z - camZ};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    Vec2 s = screenSize();
    Vec3 c = node() ? node()->position() : Vec3{};
    float ppu = pixelsPerUnit();
    // Undoes WorldToScreenPoint, with z taken relative to the camera in both.
    return {c.x + (screen.x - s.x * 0.5f) / ppu, c.y - (screen.y - s.y * 0.5f) / ppu, c.z + screen.z};
}

void Camera::Deserialize(PropReader& r) {
    r.Read("orthographicSize", orthographicSize);
    r.Read("backgroundColor", backgroundColor);
    r.Read("isMain", isMain);
}

void Camera::OnEnable() { Register(this); }
void Camera::OnDisable() { Unregister(this); }
// Also unregisters here so that the list cannot keep a pointer to a destroyed camera.
Camera::~Camera() { Unregister(this); }

}  // namespace engine
