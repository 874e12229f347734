/*
 * Draws a canvas's node tree through the renderer, works out pixels per canvas unit, and keeps the
 * canvas registered with the renderer and the pointer router. Enabling attaches it, disabling or
 * destroying detaches it, and LateUpdate attaches it again when the current renderer has changed.
 * DrawOverlay starts a recursive walk in DrawNode. The whole walk shares one DrawState, whose clip
 * and drawable stacks must be back at their earlier size when each call ends.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/input/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerRouter.h"

namespace engine {

namespace {
// Raised before it is read, so the first attached canvas gets 1 and 0 means never attached.
uint64_t g_canvasSeq = 0;

struct DrawState {
    Renderer& r;
    std::vector<ScreenRect> clips;
    std::vector<UiDrawable*> drawables;
};

void DrawNode(DrawState& s, Node* n, const UiFrame& f, bool isRoot) {
    if (!n->activeInHierarchy() || n->isDestroying()) return;
    // The root is exempt because it carries the canvas being drawn. A nested canvas that is
    // disabled does not stop the walk, so its nodes draw as part of the outer one.
    if (!isRoot)
        if (auto* c = n->GetComponent<Canvas>(); c && c->enabled()) return;  // draws on its own
    const Mask* mask = n->GetComponent<Mask>();
    if (mask && !mask->isActiveAndEnabled()) mask = nullptr;
    size_t first = s.drawables.size();
    for (auto& c : n->components()) {
        if (!c->isActiveAndEnabled()) continue;
        auto* d = dynamic_cast<UiDrawable*>(c.get());
        if (!d) continue;
        // Hides only the Graphics on the mask's own node; other drawables there still draw, and
        // children are still clipped.
        if (mask && !mask->showMaskGraphic && dynamic_cast<Graphic*>(c.get())) continue;
        s.drawables.push_back(d);
    }
    size_t last = s.drawables.size();
    // Goes by index because the recursion below pushes onto the same vector and may reallocate it.
    for (size_t i = first; i < last; ++i) s.drawables[i]->DrawUi(s.r, f);
    if (mask) {
        // Intersecting with the enclosing clip means a nested mask can only shrink the visible
        // area.
        s.clips.push_back(s.clips.empty() ? f.rect : Intersect(s.clips.back(), f.rect));
        s.r.SetClip(&s.clips.back());
    }
    for (size_t i = 0; i < n->childCount(); ++i) {
        Node* ch = n->GetChild(i);
        if (ch->activeInHierarchy()) DrawNode(s, ch, ChildFrame(f, *ch), false);
    }
    if (mask) {
        s.clips.pop_back();
        s.r.SetClip(s.clips.empty() ? nullptr : &s.clips.back());
    }
    // This node's own clip is already popped, so what is drawn here is limited by outer masks
    // only.
    for (size_t i = first; i < last; ++i) s.drawables[i]->DrawUiAfterChildren(s.r, f);
    s.drawables.resize(first);
}
}  // namespace

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float m = Clamp01(matchWidthOrHeight);
    // Blend in log space so a half match treats growing and shrinking alike.
    float lw = std::log2(screen.x / referenceResolution.x), lh = std::log2(screen.y / referenceResolution.y);
    // With reference 1080x1920 and screen 2160x1920, lw is 1 and lh is 0: m = 0 gives 2, m = 1
    // gives 1, m = 0.5 gives about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

void CanvasScaler::Deserialize(PropReader& p) {
    std::string mode;
    if (p.Read("uiScaleMode", mode)) {
        if (mode == "ScaleWithScreenSize")
            uiScaleMode = ScaleMode::ScaleWithScreenSize;
        else if (mode == "ConstantPixelSize")
            uiScaleMode = ScaleMode::ConstantPixelSize;
        else
            p.Fail("uiScaleMode must be ScaleWithScreenSize or ConstantPixelSize");
    }
    p.Read("referenceResolution", referenceResolution);
    p.Read("matchWidthOrHeight", matchWidthOrHeight);
    p.Read("scaleFactor", scaleFactor);
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) p.Fail("referenceResolution must be positive");
}

float Canvas::scaleFactor() const {
    if (auto* s = node()->GetComponent<CanvasScaler>(); s && s->enabled()) return s->ScaleFactorFor(Screen::Size());
    return 1;
}

void Canvas::DrawOverlay(Renderer& r) {
    if (!isActiveAndEnabled()) return;
    DrawState s{r, {}, {}};
    r.SetClip(nullptr);
    DrawNode(s, node(), CanvasFrame(*this), true);
    r.SetClip(nullptr);
}

void Canvas::Attach() {
    if (_attached) return;
    _attached = true;
    // A fresh number on each attach puts a re-enabled canvas above others of the same
    // sortingOrder.
    _seq = ++g_canvasSeq;
    _renderer = Renderer::Current();
    if (_renderer) _renderer->AddOverlay(this);
    if (Engine* e = Engine::Current()) PointerRouter::Of(*e)->AddCanvas(this);
}

void Canvas::Detach() {
    if (!_attached) return;
    _attached = false;
    if (_renderer) _renderer->RemoveOverlay(this);
    _renderer = nullptr;
    if (Engine* e = Engine::Current())
        if (auto* router = e->Get<PointerRouter>()) router->RemoveCanvas(this);
}

void Canvas::OnEnable() { Attach(); }
void Canvas::OnDisable() { Detach(); }

void Canvas::LateUpdate() {
    // A renderer made after the scene loaded still gets this layer.
    if (_attached && _renderer != Renderer::Current()) {
        // Detach has to come first, since Attach returns early while _attached is set.
        Detach();
        Attach();
    }
}

Canvas::~Canvas() { Detach(); }

void Canvas::Deserialize(PropReader& p) { p.Read("sortingOrder", sortingOrder); }

void Mask::Deserialize(PropReader& p) { p.Read("showMaskGraphic", showMaskGraphic); }

}  // namespace engine
