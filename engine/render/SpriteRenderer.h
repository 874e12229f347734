#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/ColorTarget.h"
#include "engine/render/Renderer.h"

namespace engine {

// A picture in the world at its node's world position, z rotation and lossy scale. Rotations
// about x or y squash the picture by their cosine, so a spin about y looks like a coin turning.
// Prefab properties: "sprite" (picture path, "Images/红/3"), "color" (tint with alpha), "flipX",
// "flipY", "sortingOrder", "pixelsPerUnit" (100), "pivot" ([0.5, 0.5] = centre),
// "drawMode" ("Simple", "Sliced": nine-slice at "size" with "border" [left, top, right, bottom]
// in picture pixels, "Tiled": the picture repeated over "size" from the lower left), "size"
// ([w, h] world units before the node's scale; 0 = the picture's own size).
class SpriteRenderer : public Component, public WorldDrawable, public ColorTarget {
    ENGINE_COMPONENT(SpriteRenderer)
public:
    enum class DrawMode { Simple, Sliced, Tiled };

    Color color = Color::White();
    bool flipX = false, flipY = false;
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};
    DrawMode drawMode = DrawMode::Simple;
    Vec2 size{0, 0};
    float border[4] = {0, 0, 0, 0};

    const std::string& sprite() const { return _sprite; }
    void SetSprite(const std::string& path);
    void SetTexture(std::shared_ptr<Texture> tex);
    // The picture, loaded on first use (null without a renderer or when missing).
    std::shared_ptr<Texture> texture();
    // The picture's own size in world units at scale 1 (zero when unknown).
    Vec2 spriteSize();
    // The drawn size before the node's scale: `size` for sliced/tiled drawing, else the picture's.
    Vec2 localSize();
    // World-space bounding box of the drawn quad.
    Rect2 bounds();

    int sortingOrder() const override { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    void Deserialize(PropReader& r) override;
    void OnEnable() override;
    void OnDisable() override;
    ~SpriteRenderer() override;
    void DrawWorld(Renderer& r, const Camera& cam) override;

private:
    struct Xform {
        Vec2 pos;
        float angle;
        Vec2 scale;
    };
    Xform WorldXform() const;
    void DrawPiece(Renderer& r, const Camera& cam, const Texture& tex, const Xform& xf, float lx0, float ly0, float lx1,
                   float ly1, const ScreenRect& src);

    std::string _sprite;
    std::shared_ptr<Texture> _tex;
    bool _loadTried = false;
    int _pxW = 0, _pxH = 0;
    int _sortingOrder = 0;
};

}  // namespace engine
