#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Orthographic 2D camera looking down -z at its node's world position (x, y); rotation is ignored.
// Prefab properties: "orthographicSize" (half the visible height in world units, default 5),
// "backgroundColor" (clear colour), "isMain" (default true).
// Screen points are output pixels with y down; their z is the depth in front of the camera.
class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    float orthographicSize = 5;
    Color backgroundColor{0.12f, 0.16f, 0.25f, 1};
    bool isMain = true;

    // The most recently enabled main camera (else any enabled camera, else the first camera found
    // in the active scene), or null.
    static Camera* main();
    // Every enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& all();
    // Screen size used when no renderer runs (logic tests): 540×960 unless set; Screen::SetFallbackSize keeps it in
    // step.
    static void SetFallbackScreenSize(Vec2 size);

    Vec2 screenSize() const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const;
    float aspect() const;
    // The world rectangle in view.
    Rect2 viewRect() const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec2 WorldToScreen(Vec2 world) const;  // the 2D shortcut the renderers use

    void Deserialize(PropReader& r) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    // The renderer forwards its RegisterCamera/UnregisterCamera here.
    static void Register(Camera* c);
    static void Unregister(Camera* c);
};

}  // namespace engine
