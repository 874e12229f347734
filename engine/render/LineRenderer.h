#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/ColorTarget.h"
#include "engine/render/Renderer.h"

namespace engine {

// A polyline through its positions (world space, or the node's space when useWorldSpace is
// false), its width and colour running from start to end.
// Prefab properties: "positions" ([[x, y], ...] or [[x, y, z], ...]), "useWorldSpace" (true),
// "startWidth", "endWidth" (world units, 0.1), "startColor", "endColor", "texture" (picture
// stretched along the line), "sortingOrder".
class LineRenderer : public Component, public WorldDrawable, public ColorTarget {
    ENGINE_COMPONENT(LineRenderer)
public:
    bool useWorldSpace = true;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::White(), endColor = Color::White();

    int positionCount() const { return static_cast<int>(_positions.size()); }
    void SetPositionCount(int n);
    void SetPosition(int index, const Vec3& p);  // grows the list when index is past the end
    Vec3 GetPosition(int index) const;
    const std::vector<Vec3>& positions() const { return _positions; }
    void SetTexture(const std::string& path);
    const std::string& texturePath() const { return _texturePath; }

    int sortingOrder() const override { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    Color GetColor() const override { return startColor; }
    void SetColor(const Color& c) override { startColor = endColor = c; }

    void Deserialize(PropReader& r) override;
    void OnEnable() override;
    void OnDisable() override;
    ~LineRenderer() override;
    void DrawWorld(Renderer& r, const Camera& cam) override;

private:
    std::vector<Vec3> _positions;
    std::string _texturePath;
    std::shared_ptr<Texture> _tex;
    bool _loadTried = false;
    int _sortingOrder = 0;
    std::vector<Vertex> _verts;
};

}  // namespace engine
