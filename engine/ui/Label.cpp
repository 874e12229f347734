/*
 * Lays out text into a cached mesh and draws it with the node's current position, scale and tint.
 * DrawUi compares a Key of all layout inputs with the one from the last build and calls Rebuild on
 * a difference or when marked dirty. _vertices keeps the mesh relative to the box and without node
 * scale; _runs splits it by texture. _scratch is a working buffer for both building and drawing,
 * so its contents do not last between calls.
 */
#include "engine/ui/Label.h"

#include "engine/core/Node.h"
#include "engine/core/PropReader.h"

namespace engine {

// Does nothing while the effect has no node or the node has no Label.
void MeshEffect::SetVerticesDirty() {
    if (node())
        if (auto* l = node()->GetComponent<Label>()) l->SetVerticesDirty();
}

// Must cover everything that shapes the mesh; an input left out would leave stale text on screen.
// Tint, position and node scale are absent because DrawUi applies them.
bool Label::Key::operator==(const Key& o) const {
    const TextStyle &a = style, &b = o.style;
    return text == o.text && a.size == b.size && a.bold == b.bold && a.color == b.color && a.align == b.align &&
           a.valign == b.valign && a.wrap == b.wrap && a.lineSpacing == b.lineSpacing && a.rich == b.rich &&
           a.scale == b.scale && boxW == o.boxW && boxH == o.boxH && effects == o.effects && renderer == o.renderer;
}

// Takes only canvasScale from the frame, because node scale is applied to finished vertices.
TextStyle Label::BaseStyle(const UiFrame& f) const {
    TextStyle s;
    s.size = fontSize;
    s.bold = bold;
    s.color = color;
    s.align = align;
    s.valign = valign;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    s.rich = rich;
    s.scale = f.canvasScale;
    return s;
}

Label::Key Label::MakeKey(Renderer& r, const UiFrame& f) const {
    Key k;
    k.text = text;
    k.style = BaseStyle(f);
    // Lay out in unscaled space; the node's own scale is applied when drawing, so a pulsing
    // label does not rebuild every frame.
    k.boxW = f.nodeScale.x > 0 ? f.rect.w / f.nodeScale.x : f.rect.w;
    k.boxH = f.nodeScale.y > 0 ? f.rect.h / f.nodeScale.y : f.rect.h;
    // Pairing each effect with its active state makes adding, removing, reordering or toggling one
    // cause a rebuild. A change inside an effect has to come through SetVerticesDirty.
    for (auto* e : node()->GetComponents<MeshEffect>()) k.effects.push_back({e, e->isActiveAndEnabled()});
    // The runs hold texture pointers obtained from this renderer, so a different one needs a new
    // build.
    k.renderer = &r;
    // Best fit keys on the box too, which is already there.
    k.style.size = bestFit ? -fontSize : fontSize;  // distinguishes best-fit builds
    return k;
}

void Label::Rebuild(Renderer& r, const UiFrame& f) {
    _key = MakeKey(r, f);
    _dirty = false;
    TextStyle style = BaseStyle(f);
    TextMesh mesh = r.LayoutText(text, style, _key.boxW, _key.boxH);
    if (bestFit) {
        // Half a unit of slack keeps rounding in the measured size from forcing a smaller font.
        auto fits = [&](const TextMesh& m) { return m.size.x <= _key.boxW + 0.5f && m.size.y <= _key.boxH + 0.5f; };
        while (!fits(mesh) && style.size > std::max(1, minSize)) {
            // Shrinks by a twelfth, at least 1, without passing the minimum: 60 goes to 55, then
            // 51, and below 24 the step is 1. At the minimum the mesh is kept even if it still
            // overflows.
            style.size = std::max(std::max(1, minSize), style.size - std::max(1, style.size / 12));
            mesh = r.LayoutText(text, style, _key.boxW, _key.boxH);
        }
    }
    _textSize = mesh.size;
    _scratch.clear();
    _runs.clear();
    for (auto& run : mesh.runs) {
        _runs.push_back({run.texture, run.vertices.size()});
        _scratch.insert(_scratch.end(), run.vertices.begin(), run.vertices.end());
    }
    size_t before = _scratch.size();
    for (auto* e : node()->GetComponents<MeshEffect>()) e->ModifyMesh(_scratch);
    if (_scratch.size() != before) {
        // An effect changed the vertex count: one run over the first atlas.
        const Texture* t = _runs.empty() ? nullptr : _runs.front().first;
        _runs.assign(1, {t, _scratch.size()});
    }
    // The previous vertices land in _scratch, whose storage is reused by later calls.
    _vertices.swap(_scratch);
}

void Label::DrawUi(Renderer& r, const UiFrame& f) {
    if (f.rect.w <= 0 && f.rect.h <= 0) return;
    if (_dirty || !(MakeKey(r, f) == _key)) Rebuild(r, f);
    if (_vertices.empty()) return;
    const Color t = tint();
    const bool tinted = !(t == Color::White());
    size_t at = 0;
    for (auto& [tex, count] : _runs) {
        // Works on a copy, so the cached mesh stays unscaled and untinted and the changes do not
        // pile up from frame to frame.
        _scratch.assign(_vertices.begin() + at, _vertices.begin() + at + count);
        at += count;
        for (auto& v : _scratch) {
            // With rect.x 100 and node scale 1.5, a vertex at x 40 lands at 160.
            v.position = {f.rect.x + v.position.x * f.nodeScale.x, f.rect.y + v.position.y * f.nodeScale.y};
            if (tinted) {
                v.color.r = static_cast<unsigned char>(v.color.r * t.r);
                v.color.g = static_cast<unsigned char>(v.color.g * t.g);
                v.color.b = static_cast<unsigned char>(v.color.b * t.b);
                v.color.a = static_cast<unsigned char>(v.color.a * t.a);
            }
        }
        if (tex && !_scratch.empty()) r.DrawGeometry(tex, _scratch);
    }
}

// Finds the caret's top point and height in pixels by measuring the text before offset. It repeats
// the label's alignment arithmetic, so the two must agree.
Vec2 Label::CaretPoint(Renderer& r, const UiFrame& f, size_t offset, float& height) {
    TextStyle s = BaseStyle(f);
    // Measured as one unwrapped, literal line, so the prefix width is the distance from the line's
    // start and markup counts as plain characters.
    s.wrap = false;
    s.rich = false;
    offset = std::min(offset, text.size());
    TextMesh full = r.LayoutText(text.empty() ? std::string("|") : text, s, 0, 0);
    TextMesh prefix = r.LayoutText(text.substr(0, offset), s, 0, 0);
    float boxW = f.nodeScale.x > 0 ? f.rect.w / f.nodeScale.x : f.rect.w;
    float boxH = f.nodeScale.y > 0 ? f.rect.h / f.nodeScale.y : f.rect.h;
    float fullW = text.empty() ? 0 : full.size.x;
    float lineH = full.size.y > 0 ? full.size.y : fontSize * f.canvasScale;
    // Centred text 100 wide in a box of 300 starts at 100; a prefix of 40 puts the caret at 140
    // before node scale.
    float dx = align == TextAlign::Center ? (boxW - fullW) * 0.5f : align == TextAlign::Right ? boxW - fullW : 0;
    float dy = valign == TextVAlign::Middle ? (boxH - lineH) * 0.5f : valign == TextVAlign::Bottom ? boxH - lineH : 0;
    height = lineH * f.nodeScale.y;
    return {f.rect.x + (dx + prefix.size.x) * f.nodeScale.x, f.rect.y + dy * f.nodeScale.y};
}

void Label::Deserialize(PropReader& p) {
    Graphic::Deserialize(p);
    p.Read("text", text);
    p.Read("fontSize", fontSize);
    p.Read("bold", bold);
    p.Read("wrap", wrap);
    p.Read("lineSpacing", lineSpacing);
    p.Read("bestFit", bestFit);
    p.Read("minSize", minSize);
    p.Read("rich", rich);
    std::string a;
    if (p.Read("alignment", a)) {
        static const struct {
            const char* name;
            TextVAlign v;
            TextAlign h;
        } kAligns[] = {
            {"UpperLeft", TextVAlign::Top, TextAlign::Left},
            {"UpperCenter", TextVAlign::Top, TextAlign::Center},
            {"UpperRight", TextVAlign::Top, TextAlign::Right},
            {"MiddleLeft", TextVAlign::Middle, TextAlign::Left},
            {"MiddleCenter", TextVAlign::Middle, TextAlign::Center},
            {"MiddleRight", TextVAlign::Middle, TextAlign::Right},
            {"LowerLeft", TextVAlign::Bottom, TextAlign::Left},
            {"LowerCenter", TextVAlign::Bottom, TextAlign::Center},
            {"LowerRight", TextVAlign::Bottom, TextAlign::Right},
        };
        bool found = false;
        // Names must match exactly, including case; each one sets both the vertical and the
        // horizontal alignment.
        for (auto& k : kAligns)
            if (a == k.name) {
                valign = k.v;
                align = k.h;
                found = true;
            }
        if (!found) p.Fail("alignment must be UpperLeft, UpperCenter, ... MiddleCenter, ... LowerRight");
    }
    if (fontSize < 1) p.Fail("fontSize must be at least 1");
}

}  // namespace engine
