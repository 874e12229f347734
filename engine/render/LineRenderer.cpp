/*
 * Turns a list of points into a textured ribbon whose width and colour blend from one end to the
 * other. Setters and Deserialize only store state; DrawWorld loads the texture and rebuilds the
 * triangles from the current points and camera. OnEnable hands the line to the current renderer,
 * and OnDisable or the destructor takes it back.
 */
#include "engine/render/LineRenderer.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/render/Camera.h"

namespace engine {

void LineRenderer::SetPositionCount(int n) { _positions.resize(static_cast<size_t>(std::max(0, n))); }

// An index past the end grows the list: index 3 on an empty line gives four points, the first
// three with Vec3's default value. The upper bound keeps a stray index from allocating a huge
// list.
void LineRenderer::SetPosition(int index, const Vec3& p) {
    if (index < 0 || index > 100000) return;
    if (static_cast<size_t>(index) >= _positions.size()) _positions.resize(static_cast<size_t>(index) + 1);
    _positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _positions.size()) return {};
    return _positions[static_cast<size_t>(index)];
}

// Drops the old picture and allows one new load attempt, which waits for the next draw because
// loading needs a renderer.
void LineRenderer::SetTexture(const std::string& path) {
    _texturePath = path;
    _tex.reset();
    _loadTried = false;
}

void LineRenderer::DrawWorld(Renderer& r, const Camera& cam) {
    if (!node() || node()->isDestroying() || _positions.size() < 2) return;
    if (!_tex && !_loadTried && !_texturePath.empty()) {
        // Set before loading, so a path that fails is not tried again on every frame.
        _loadTried = true;
        _tex = r.LoadTexture(_texturePath);
    }
    const size_t n = _positions.size();
    std::vector<Vec2> pts(n);
    for (size_t i = 0; i < n; ++i)
        pts[i] = cam.WorldToScreen(useWorldSpace ? _positions[i].xy() : node()->TransformPoint(_positions[i]).xy());
    // Width and colour follow the distance along the line.
    std::vector<float> along(n, 0);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vec2::Distance(pts[i - 1], pts[i]);
    const float total = along.back();
    // All points coincide on screen, so the divisions by total below would have no valid result.
    if (total <= 0) return;
    const float ppu = cam.pixelsPerUnit();
    // Per-point offsets: the average of the neighbouring segment normals, lengthened at corners.
    std::vector<Vec2> offs(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 dPrev = i > 0 ? (pts[i] - pts[i - 1]).Normalized() : Vec2{};
        Vec2 dNext = i + 1 < n ? (pts[i + 1] - pts[i]).Normalized() : Vec2{};
        Vec2 nPrev{-dPrev.y, dPrev.x}, nNext{-dNext.y, dNext.x};
        Vec2 m = (nPrev + nNext).Normalized();
        if (m.Length() == 0) m = i > 0 ? nPrev : nNext;
        float cosHalf = Vec2::Dot(m, i > 0 ? nPrev : nNext);
        // Dividing by the cosine of half the turn keeps the ribbon's width even through a corner:
        // a right angle gives 1 / 0.707, about 1.41. The cap of 4 stops sharp corners from growing
        // long spikes.
        float miter = cosHalf > 0.25f ? 1.0f / cosHalf : 4.0f;
        float t = along[i] / total;
        // Half the blended width in pixels: 0.1 units at 96 pixels per unit gives 4.8 to each
        // side.
        float w = (startWidth + (endWidth - startWidth) * t) * ppu * 0.5f;
        offs[i] = m * (w * miter);
    }
    _verts.clear();
    for (size_t i = 0; i + 1 < n; ++i) {
        float t0 = along[i] / total, t1 = along[i + 1] / total;
        if (along[i + 1] - along[i] <= 0) continue;
        Color32 c0 = Color32::From(Color::Lerp(startColor, endColor, t0));
        Color32 c1 = Color32::From(Color::Lerp(startColor, endColor, t1));
        Vertex a{pts[i] + offs[i], c0, {t0, 0}}, b{pts[i + 1] + offs[i + 1], c1, {t1, 0}};
        Vertex c{pts[i + 1] - offs[i + 1], c1, {t1, 1}}, d{pts[i] - offs[i], c0, {t0, 1}};
        _verts.insert(_verts.end(), {a, b, c, c, d, a});
    }
    r.DrawGeometry(_tex.get(), _verts);
}

void LineRenderer::Deserialize(PropReader& r) {
    r.Read("useWorldSpace", useWorldSpace);
    r.Read("startWidth", startWidth);
    r.Read("endWidth", endWidth);
    r.Read("startColor", startColor);
    r.Read("endColor", endColor);
    r.Read("sortingOrder", _sortingOrder);
    std::string tex;
    if (r.Read("texture", tex)) SetTexture(tex);
    if (r.Has("positions")) {
        // Each point is [x, y] or [x, y, z].
        auto j = nlohmann::json::parse(r.RawJson("positions"));
        if (!j.is_array()) r.Fail("positions must be a list of [x, y] or [x, y, z]");
        // A given list replaces the old points, while a missing key leaves them.
        _positions.clear();
        for (auto& p : j) {
            if (!p.is_array() || p.size() < 2 || p.size() > 3)
                r.Fail("positions must be a list of [x, y] or [x, y, z]");
            for (auto& v : p)
                if (!v.is_number()) r.Fail("positions must hold numbers");
            _positions.push_back({p[0].get<float>(), p[1].get<float>(), p.size() > 2 ? p[2].get<float>() : 0.0f});
        }
    }
}

void LineRenderer::OnEnable() {
    if (Renderer* r = Renderer::Current()) r->AddWorld(this);
}
void LineRenderer::OnDisable() {
    if (Renderer* r = Renderer::Current()) r->RemoveWorld(this);
}
LineRenderer::~LineRenderer() {
    if (Renderer* r = Renderer::Current()) r->RemoveWorld(this);
}

}  // namespace engine
