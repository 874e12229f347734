/*
 * Draws a picture placed by its node as one quad, a nine-part stretch or a grid of tiles, and
 * reports its size and world bounds. Setting a path only records it: the picture is loaded on
 * first use, and its pixel size is cached beside it. Drawing works out a local quad around the
 * pivot, in world units with y up, cuts it into pieces, and has each piece placed on screen
 * separately. The renderer holds a bare pointer to this object between enable and disable, so it
 * must be withdrawn before the object dies.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/render/Camera.h"
#include "engine/render/PngInfo.h"
#include "engine/res/Resources.h"

namespace engine {

// Setting the same path again keeps the loaded picture, and also keeps a failed load from being
// retried. A new path drops the cached size too.
void SpriteRenderer::SetSprite(const std::string& path) {
    if (path == _sprite && (_tex || _loadTried)) return;
    _sprite = path;
    _tex.reset();
    _loadTried = false;
    _pxW = _pxH = 0;
}

// Marking the load as tried stops texture() from loading by path, even after a null texture is
// set.
void SpriteRenderer::SetTexture(std::shared_ptr<Texture> tex) {
    _tex = std::move(tex);
    _sprite = _tex ? _tex->path : std::string();
    _loadTried = true;
    _pxW = _tex ? _tex->width : 0;
    _pxH = _tex ? _tex->height : 0;
}

std::shared_ptr<Texture> SpriteRenderer::texture() {
    if (!_tex && !_loadTried && !_sprite.empty()) {
        if (Renderer* r = Renderer::Current()) {
            // Set only once a renderer exists, so a call made before then does not use up the
            // single attempt.
            _loadTried = true;
            _tex = r->LoadTexture(_sprite);
            if (_tex) _pxW = _tex->width, _pxH = _tex->height;
        }
    }
    return _tex;
}

Vec2 SpriteRenderer::spriteSize() {
    // Zero width means the size is not known yet, so a failed lookup is repeated on the next call.
    if (_pxW == 0 && !_sprite.empty()) {
        if (texture()) {
            _pxW = _tex->width, _pxH = _tex->height;
        } else if (Engine* e = Engine::Current()) {
            // No renderer (logic tests): the PNG header still tells the size.
            if (Resources::IsSafePath(_sprite))
                if (auto file = e->resources().Resolve(_sprite, {".png"})) ReadPngSize(*file, _pxW, _pxH);
        }
    }
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return {_pxW / ppu, _pxH / ppu};
}

Vec2 SpriteRenderer::localSize() {
    if (drawMode != DrawMode::Simple && size.x > 0 && size.y > 0) return size;
    return spriteSize();
}

// Needs a node; callers check first. A turn of 60 degrees about y halves the width, and 180 gives
// a scale of -1, which DrawPiece turns into a mirror.
SpriteRenderer::Xform SpriteRenderer::WorldXform() const {
    Vec3 p = node()->position(), e = node()->eulerAngles(), s = node()->lossyScale();
    // Turning about y narrows the picture, about x flattens it.
    return {p.xy(), e.z, {s.x * std::cos(e.y * kDeg2Rad), s.y * std::cos(e.x * kDeg2Rad)}};
}

Rect2 SpriteRenderer::bounds() {
    Vec2 sz = localSize();
    Xform xf = node() ? WorldXform() : Xform{{}, 0, {1, 1}};
    float x0 = -pivot.x * sz.x, y0 = -pivot.y * sz.y;
    Rect2 b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (Vec2 c : {Vec2{x0, y0}, Vec2{x0 + sz.x, y0}, Vec2{x0, y0 + sz.y}, Vec2{x0 + sz.x, y0 + sz.y}}) {
        // Flips mirror about the pivot, which is the local origin, so an off-centre picture moves
        // to the other side.
        if (flipX) c.x = -c.x;
        if (flipY) c.y = -c.y;
        Vec2 w = xf.pos + Vec2{c.x * xf.scale.x, c.y * xf.scale.y}.Rotated(xf.angle);
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
    }
    return b;
}

void SpriteRenderer::DrawPiece(Renderer& r, const Camera& cam, const Texture& tex, const Xform& xf, float lx0,
                               float ly0, float lx1, float ly1, const ScreenRect& src) {
    // Turning the piece's centre about the node, then the piece about its own centre by the same
    // angle, equals turning the whole quad, so neighbouring pieces stay joined.
    Vec2 c{(lx0 + lx1) * 0.5f, (ly0 + ly1) * 0.5f};
    if (flipX) c.x = -c.x;
    if (flipY) c.y = -c.y;
    Vec2 w = xf.pos + Vec2{c.x * xf.scale.x, c.y * xf.scale.y}.Rotated(xf.angle);
    Vec2 sc = cam.WorldToScreen(w);
    float ppu = cam.pixelsPerUnit();
    float pw = std::fabs((lx1 - lx0) * xf.scale.x) * ppu, ph = std::fabs((ly1 - ly0) * xf.scale.y) * ppu;
    if (pw < 0.01f || ph < 0.01f) return;
    // A flip and a negative scale cancel out. The size above is absolute, so mirroring has to
    // travel in these flags.
    bool fx = flipX != (xf.scale.x < 0), fy = flipY != (xf.scale.y < 0);
    r.DrawTexture(tex, {sc.x - pw * 0.5f, sc.y - ph * 0.5f, pw, ph}, -xf.angle, color, fx, fy, &src);
}

void SpriteRenderer::DrawWorld(Renderer& r, const Camera& cam) {
    // Tested before texture(), so a fully transparent sprite does not trigger a load.
    if (!node() || node()->isDestroying() || color.a <= 0) return;
    auto tex = texture();
    if (!tex || tex->width <= 0 || tex->height <= 0) return;
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
    Xform xf = WorldXform();
    Vec2 sz = localSize();
    const float x0 = -pivot.x * sz.x, y0 = -pivot.y * sz.y, x1 = x0 + sz.x, y1 = y0 + sz.y;

    // Skip what is off screen: a circle around the quad against the view.
    {
        // Half the scaled diagonal plus the distance from node to quad centre gives a radius that
        // holds at any rotation or flip. A 2 by 2 quad with a centred pivot gives about 1.41 + 0.
        float half = 0.5f * std::sqrt(sz.x * sz.x * xf.scale.x * xf.scale.x + sz.y * sz.y * xf.scale.y * xf.scale.y);
        float off = std::sqrt((x0 + x1) * (x0 + x1) * xf.scale.x * xf.scale.x +
                              (y0 + y1) * (y0 + y1) * xf.scale.y * xf.scale.y) *
                    0.5f;
        Rect2 view = cam.viewRect();
        float rad = half + off;
        if (xf.pos.x + rad < view.min.x || xf.pos.x - rad > view.max.x || xf.pos.y + rad < view.min.y ||
            xf.pos.y - rad > view.max.y)
            return;
    }

    if (drawMode == DrawMode::Simple || (size.x <= 0 || size.y <= 0)) {
        DrawPiece(r, cam, *tex, xf, x0, y0, x1, y1, {0, 0, tw, th});
        return;
    }
    if (drawMode == DrawMode::Sliced) {
        float bl = border[0], bt = border[1], br = border[2], bb = border[3];
        float l = bl / ppu, rr = br / ppu, t = bt / ppu, b = bb / ppu;
        // Borders wider than the quad shrink in proportion: 0.2 + 0.2 in a width of 0.2 gives k =
        // 0.5, so 0.1 each and no middle column.
        if (l + rr > sz.x && l + rr > 0) {
            float k = sz.x / (l + rr);
            l *= k, rr *= k;
        }
        if (t + b > sz.y && t + b > 0) {
            float k = sz.y / (t + b);
            t *= k, b *= k;
        }
        const float lx[4] = {x0, x0 + l, x1 - rr, x1};
        const float ly[4] = {y0, y0 + b, y1 - t, y1};  // bottom to top
        const float us[4] = {0, bl, tw - br, tw};
        // With height 64, top 8 and bottom 16 this is 64, 48, 8, 0, so j = 0 takes the 16 rows
        // from 48 down.
        const float vs[4] = {th, th - bb, bt, 0};  // texel rows, matching ly
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (lx[i + 1] - lx[i] <= 1e-6f || ly[j + 1] - ly[j] <= 1e-6f) continue;
                ScreenRect src{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
                if (src.w <= 0 || src.h <= 0) continue;
                DrawPiece(r, cam, *tex, xf, lx[i], ly[j], lx[i + 1], ly[j + 1], src);
            }
        return;
    }
    // Tiled: whole pictures from the lower left, the last row and column cut.
    const float tileW = tw / ppu, tileH = th / ppu;
    // Caps the pieces drawn, so a tiny tile in a huge area cannot stall the frame.
    int count = 0;
    for (float y = y0; y < y1 - 1e-5f && count < 4096; y += tileH) {
        float ye = std::min(y + tileH, y1);
        float fy = (ye - y) / tileH;
        for (float x = x0; x < x1 - 1e-5f && count < 4096; x += tileW, ++count) {
            float xe = std::min(x + tileW, x1);
            float fx = (xe - x) / tileW;
            // A cut tile keeps its left columns and bottom rows: at fy = 0.25 a 64-row picture
            // gives rows 48 to 64.
            DrawPiece(r, cam, *tex, xf, x, y, xe, ye, {0, th * (1 - fy), tw * fx, th * fy});
        }
    }
}

void SpriteRenderer::Deserialize(PropReader& r) {
    std::string s;
    // Goes through SetSprite so that a changed path also drops the old picture and size.
    if (r.Read("sprite", s)) SetSprite(s);
    r.Read("color", color);
    r.Read("flipX", flipX);
    r.Read("flipY", flipY);
    r.Read("sortingOrder", _sortingOrder);
    r.Read("pixelsPerUnit", pixelsPerUnit);
    r.Read("pivot", pivot);
    r.Read("size", size);
    std::string mode;
    if (r.Read("drawMode", mode)) {
        if (mode == "Simple")
            drawMode = DrawMode::Simple;
        else if (mode == "Sliced")
            drawMode = DrawMode::Sliced;
        else if (mode == "Tiled")
            drawMode = DrawMode::Tiled;
        else
            r.Fail("drawMode must be Simple, Sliced or Tiled");
    }
    std::vector<float> b;
    if (r.Read("border", b)) {
        if (b.size() != 4) r.Fail("border must be [left, top, right, bottom]");
        std::copy(b.begin(), b.end(), border);
    }
    if (pixelsPerUnit <= 0) r.Fail("pixelsPerUnit must be positive");
}

void SpriteRenderer::OnEnable() {
    if (Renderer* r = Renderer::Current()) r->AddWorld(this);
}
void SpriteRenderer::OnDisable() {
    if (Renderer* r = Renderer::Current()) r->RemoveWorld(this);
}
// Covers destruction without a prior OnDisable, which would leave the renderer a dangling pointer.
SpriteRenderer::~SpriteRenderer() {
    if (Renderer* r = Renderer::Current()) r->RemoveWorld(this);
}

}  // namespace engine
