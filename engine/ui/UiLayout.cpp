/*
 * Works out where a UI node lands in output pixels. GetUiFrame climbs the parents to the nearest
 * enabled canvas, starts from a frame covering the whole screen, and applies ChildFrame to each
 * node on the way back down. Frames carry scale, angle and pivot besides the rect because the
 * children's frames are built from them.
 */
#include "engine/ui/UiLayout.h"

#include <cmath>
#include <vector>

#include "engine/core/Node.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UiFrame CanvasFrame(const Canvas& c) {
    Vec2 s = Screen::Size();
    UiFrame f;
    f.rect = {0, 0, s.x, s.y};
    f.canvasScale = c.scaleFactor();
    f.pivotPoint = {s.x * 0.5f, s.y * 0.5f};
    return f;
}

UiFrame ChildFrame(const UiFrame& parent, const Node& child) {
    // A nested enabled canvas starts afresh, dropping the parent's scale, angle and flips.
    if (auto* c = child.GetComponent<Canvas>(); c && c->enabled()) return CanvasFrame(*c);
    const RectTransform* rt = child.GetComponent<RectTransform>();
    const Vec3 lp = child.localPosition(), ls = child.localScale(), le = child.localEulerAngles();
    const Vec2 k = parent.pixelScale();
    const ScreenRect& P = parent.rect;
    float px, py, w, h;
    Vec2 pivot{0.5f, 0.5f};
    if (rt) {
        float ax0 = P.x + rt->anchorMin.x * P.w, ax1 = P.x + rt->anchorMax.x * P.w;
        // Anchors count up from the bottom while pixels count down, so anchorMin.y gives the lower
        // edge, the larger y.
        float ayB = P.y + (1 - rt->anchorMin.y) * P.h, ayT = P.y + (1 - rt->anchorMax.y) * P.h;
        w = std::max(0.0f, (ax1 - ax0) + rt->sizeDelta.x * k.x);
        h = std::max(0.0f, (ayB - ayT) + rt->sizeDelta.y * k.y);
        pivot = rt->pivot;
        // In an 800x600 parent at the origin with pixel scale 2, centred anchors and pivot, zero
        // local position, sizeDelta 100x50 and anchoredPosition (10, 20) give a 200x100 size and a
        // pivot at (420, 260).
        px = ax0 + (ax1 - ax0) * pivot.x + (rt->anchoredPosition.x + lp.x) * k.x;
        py = ayB - (ayB - ayT) * pivot.y - (rt->anchoredPosition.y + lp.y) * k.y;
    } else {
        w = P.w;
        h = P.h;
        px = P.x + P.w * 0.5f + lp.x * k.x;
        py = P.y + P.h * 0.5f - lp.y * k.y;
    }
    // A turn about y (or x) shows as a horizontal (vertical) squeeze on a flat screen.
    float sx = ls.x * std::cos(le.y * kDeg2Rad), sy = ls.y * std::cos(le.x * kDeg2Rad);
    UiFrame f;
    f.canvasScale = parent.canvasScale;
    f.nodeScale = {parent.nodeScale.x * std::fabs(sx), parent.nodeScale.y * std::fabs(sy)};
    f.angle = parent.angle + le.z;
    // A half turn about y makes the cosine -1 and mirrors the node; inside a mirrored parent the
    // two flips cancel.
    f.flipX = parent.flipX != (sx < 0);
    f.flipY = parent.flipY != (sy < 0);
    float W = w * std::fabs(sx), H = h * std::fabs(sy);
    float fx = sx < 0 ? 1 - pivot.x : pivot.x, fy = sy < 0 ? 1 - pivot.y : pivot.y;
    if (parent.angle != 0) {
        // A turned parent carries its children round its own pivot.
        float a = parent.angle * kDeg2Rad, c = std::cos(a), s = std::sin(a);
        // Only the pivot point is carried round; the rect stays axis-aligned and the turn is kept
        // in angle. At 90 degrees, a child 10 pixels right of the parent's pivot moves to 10 above
        // it.
        float dx = px - parent.pivotPoint.x, dy = parent.pivotPoint.y - py;  // y up
        float rx = dx * c - dy * s, ry = dx * s + dy * c;
        px = parent.pivotPoint.x + rx;
        py = parent.pivotPoint.y - ry;
    }
    f.pivotPoint = {px, py};
    f.rect = {px - fx * W, py - (1 - fy) * H, W, H};
    return f;
}

Canvas* CanvasOf(const Node* n) {
    for (const Node* x = n; x; x = x->parent())
        if (auto* c = x->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

bool GetUiFrame(const Node* n, UiFrame& out) {
    std::vector<const Node*> chain;
    const Canvas* canvas = nullptr;
    for (const Node* x = n; x; x = x->parent()) {
        chain.push_back(x);
        if (auto* c = x->GetComponent<Canvas>(); c && c->enabled()) {
            canvas = c;
            break;
        }
    }
    if (!canvas) return false;
    UiFrame f = CanvasFrame(*canvas);
    // The canvas is last in the chain and already has its frame, so the walk starts one before it
    // and ends at n.
    for (size_t i = chain.size() - 1; i-- > 0;) f = ChildFrame(f, *chain[i]);
    out = f;
    return true;
}

bool GetUiScreenRect(const Node* n, ScreenRect& out) {
    UiFrame f;
    if (!GetUiFrame(n, f)) return false;
    out = f.rect;
    return true;
}

bool GetUiScreenCentre(const Node* n, Vec2& out) {
    ScreenRect r;
    if (!n || !n->activeInHierarchy() || n->isDestroying() || !GetUiScreenRect(n, r)) return false;
    if (r.w < 1 || r.h < 1) return false;
    out = RectCentre(r);
    return true;
}

}  // namespace engine
