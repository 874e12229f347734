/*
 * Draws a node's picture, or a plain coloured panel, as a simple, sliced or partly filled quad.
 * SetSprite only records a path; texture() loads it on first need, and SetTexture bypasses
 * loading. _sprite, _texture and _loadTried together tell apart "no picture", "not loaded yet" and
 * "load failed", and DrawUi relies on that to choose between a panel and nothing.
 */
#include "engine/ui/Image.h"

#include "engine/core/PropReader.h"

namespace engine {

void Image::SetSprite(const std::string& path) {
    // Setting the same path again does nothing while it is loaded or still pending. After a failed
    // load it falls through and allows one more try.
    if (path == _sprite && (_texture || !_loadTried)) return;
    _sprite = path;
    _texture.reset();
    _loadTried = false;
}

void Image::SetTexture(std::shared_ptr<Texture> tex) {
    _texture = std::move(tex);
    _sprite = _texture ? _texture->path : std::string();
    // Marks loading as settled. A null texture also clears the path, which turns the image into a
    // plain panel.
    _loadTried = true;
}

const Texture* Image::texture() {
    if (!_texture && !_loadTried && !_sprite.empty()) {
        if (Renderer* r = Renderer::Current()) {
            // Set only once a renderer exists, so a call made before that leaves the load pending
            // instead of counting as failed.
            _loadTried = true;
            _texture = r->LoadTexture(_sprite);
        }
    }
    return _texture.get();
}

void Image::DrawUi(Renderer& r, const UiFrame& f) {
    Color c = drawColor();
    // Returning before texture() means an invisible image does not trigger its load.
    if (c.a <= 0 || f.rect.w <= 0 || f.rect.h <= 0) return;
    const Texture* tex = texture();
    if (!tex) {
        // A sprite-less image is a plain panel; a missing picture draws nothing (logged once).
        if (_sprite.empty()) r.DrawRect(f.rect, c);
        return;
    }
    ScreenRect dst = f.rect;
    switch (type) {
        case Type::Sliced: {
            // The smaller axis scale gives all borders one factor: pixel scale 2 by 1.5 with
            // borderScale 1 yields 1.5.
            float s = std::min(f.pixelScale().x, f.pixelScale().y) * borderScale;
            r.DrawTextureSliced(*tex, dst, border, s, c);
            return;
        }
        case Type::Filled: {
            float a = Clamp01(fillAmount);
            if (a <= 0) return;
            // Source and target are cropped by the same fraction, so the picture is revealed, not
            // squeezed. For a 200 px texture in a 100 px rect at 0.25, src.w is 50 and dst.w is
            // 25; from the right, src.x is 150 and dst.x moves by 75.
            ScreenRect src{0, 0, tex->width * a, static_cast<float>(tex->height)};
            dst.w = f.rect.w * a;
            if (fillFromRight) {
                dst.x = f.rect.x + f.rect.w * (1 - a);
                src.x = tex->width * (1 - a);
            }
            r.DrawTexture(*tex, dst, -f.angle, c, f.flipX, f.flipY, &src);
            return;
        }
        case Type::Simple:
            if (preserveAspect && tex->width > 0 && tex->height > 0) {
                // The smaller ratio fits the whole picture: 200x100 in a 100x100 rect gives k =
                // 0.5, so 100x50 centred with 25 px above and below.
                float k = std::min(dst.w / tex->width, dst.h / tex->height);
                float w = tex->width * k, h = tex->height * k;
                dst = {f.rect.x + (f.rect.w - w) * 0.5f, f.rect.y + (f.rect.h - h) * 0.5f, w, h};
            }
            r.DrawTexture(*tex, dst, -f.angle, c, f.flipX, f.flipY);
            return;
    }
}

void Image::Deserialize(PropReader& p) {
    Graphic::Deserialize(p);
    std::string s;
    if (p.Read("sprite", s)) SetSprite(s);
    p.Read("preserveAspect", preserveAspect);
    std::string t;
    if (p.Read("imageType", t) || p.Read("fill", t)) {  // "fill": older layouts
        if (t == "Simple")
            type = Type::Simple;
        else if (t == "Sliced")
            type = Type::Sliced;
        else if (t == "Filled")
            type = Type::Filled;
        else
            p.Fail("imageType must be Simple, Sliced or Filled");
    }
    std::vector<float> b;
    if (p.Read("border", b)) {
        // A single number stands for all four sides.
        if (b.size() == 1) b.assign(4, b[0]);
        if (b.size() != 4) p.Fail("border must be [left, top, right, bottom]");
        for (int i = 0; i < 4; ++i) border[i] = b[i];
    }
    p.Read("borderScale", borderScale);
    p.Read("fillAmount", fillAmount);
    std::string o;
    if (p.Read("fillOrigin", o)) {
        if (o == "Left")
            fillFromRight = false;
        else if (o == "Right")
            fillFromRight = true;
        else
            p.Fail("fillOrigin must be Left or Right");
    }
}

}  // namespace engine
