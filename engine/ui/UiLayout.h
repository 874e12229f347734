#pragma once
// Where a UI node sits on screen. A canvas covers the whole output; below it every node's
// rect comes from its RectTransform (anchors, pivot, offsets in canvas units) inside the
// parent's rect, or is the parent's whole rect when the node has none. The node's local
// position adds to anchoredPosition and its local scale scales the rect about the pivot
// (children follow), so animations that tween position or scale move UI elements too.
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class Node;
class Canvas;

struct UiFrame {
    ScreenRect rect;        // output pixels, y down
    float canvasScale = 1;  // canvas scale factor (pixels per canvas unit)
    Vec2 nodeScale{1, 1};   // product of the local scales from the canvas down (flips removed)
    float angle = 0;        // summed z rotation, degrees
    Vec2 pivotPoint;        // where the node's pivot lands on screen (children turn about it)
    bool flipX = false, flipY = false;
    Vec2 pixelScale() const { return {canvasScale * nodeScale.x, canvasScale * nodeScale.y}; }
};

// The frame of a canvas node: the whole output.
UiFrame CanvasFrame(const Canvas& c);
// The frame of `child` inside its parent's frame.
UiFrame ChildFrame(const UiFrame& parent, const Node& child);
// The canvas above (or on) a node, or null.
Canvas* CanvasOf(const Node* n);
// The frame of any node below a canvas; false when the node is not under one.
bool GetUiFrame(const Node* n, UiFrame& out);
bool GetUiScreenRect(const Node* n, ScreenRect& out);
// Where a finger would tap a node: the centre of its rect, when it is shown (active, not being
// destroyed, at least a pixel in size). Bots and scripts aim with this.
bool GetUiScreenCentre(const Node* n, Vec2& out);

inline bool RectContains(const ScreenRect& r, Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}
inline Vec2 RectCentre(const ScreenRect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }
inline ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace engine
