/*
 * Turns pointer actions from Input into callbacks on the components of one node. A press is
 * resolved in two steps: RaycastAt finds the topmost element over the registered canvases, then
 * HandlerFor climbs from it to a node with components that take pointers. That node is remembered
 * per pointer id, so drags and the release reach it wherever the pointer has moved. The router
 * also holds the focused input field, which a press elsewhere deactivates before the new target is
 * told.
 */
#include "engine/ui/PointerRouter.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"

namespace engine {

namespace {

bool IsElement(const Node* n) {
    for (auto& c : n->components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget) return true;
        if (c->TakesPointer()) return true;
    }
    return false;
}

// The topmost element under p in a canvas subtree: later children are drawn over earlier
// ones, and children over their parent.
Node* HitIn(Node* n, const UiFrame& f, Vec2 p, const ScreenRect* clip, bool isRoot) {
    if (!n->activeInHierarchy() || n->isDestroying()) return nullptr;
    if (!isRoot)
        if (auto* c = n->GetComponent<Canvas>(); c && c->enabled()) return nullptr;  // hit on its own
    ScreenRect childClip;
    const ScreenRect* cc = clip;
    // Nested masks narrow the clip: x ranges 0..100 and 50..150 leave 50..100. The node's own test
    // further down still uses the clip it was given.
    if (auto* m = n->GetComponent<Mask>(); m && m->isActiveAndEnabled()) {
        childClip = clip ? Intersect(*clip, f.rect) : f.rect;
        cc = &childClip;
    }
    // Children are tried even when p is outside this node's rect, because a child may stick out of
    // its parent.
    for (size_t i = n->childCount(); i-- > 0;) {
        Node* ch = n->GetChild(i);
        if (!ch->activeInHierarchy()) continue;
        if (Node* h = HitIn(ch, ChildFrame(f, *ch), p, cc, false)) return h;
    }
    bool inside = RectContains(f.rect, p) && (!clip || RectContains(*clip, p));
    return inside && IsElement(n) ? n : nullptr;
}

// Holds references, not raw pointers: a handler may destroy or disable a component later in the
// list, so Deliver checks each one again just before its call.
std::vector<Ref<Component>> PointerTakers(Node* n) {
    std::vector<Ref<Component>> out;
    for (auto& c : n->components())
        if (c->isActiveAndEnabled() && c->TakesPointer()) out.emplace_back(c.get());
    return out;
}

void Deliver(Node* n, void (Component::*fn)(const PointerEvent&), const PointerEvent& ev) {
    if (!n || n->isDestroying()) return;
    for (auto& r : PointerTakers(n))
        if (Component* c = r.get(); c && c->isActiveAndEnabled() && !n->isDestroying()) (c->*fn)(ev);
}

}  // namespace

PointerRouter::PointerRouter(Engine& e) : _engine(e) { Attach(); }
PointerRouter::~PointerRouter() = default;

PointerRouter* PointerRouter::Of(Engine& e) {
    if (auto* r = e.Get<PointerRouter>()) return r;
    return e.AddSubsystem(std::make_unique<PointerRouter>(e));
}

// Input may not exist yet when the router is built, so this is retried from AddCanvas and
// BeginFrame until it succeeds. The flag keeps the router from being added as a sink twice.
void PointerRouter::Attach() {
    if (_attached) return;
    if (Input* in = _engine.Get<Input>()) {
        in->AddPointerSink(this);
        _attached = true;
    }
}

void PointerRouter::BeginFrame() {
    Attach();
    _focusThisFrame = _focus.get() != nullptr;
}

void PointerRouter::AddCanvas(Canvas* c) {
    if (std::find(_canvases.begin(), _canvases.end(), c) == _canvases.end()) _canvases.push_back(c);
    Attach();
}

void PointerRouter::RemoveCanvas(Canvas* c) { std::erase(_canvases, c); }

Node* PointerRouter::RaycastAt(Vec2 pos) const {
    std::vector<Canvas*> order;
    for (Canvas* c : _canvases)
        if (c->isActiveAndEnabled() && !c->node()->isDestroying()) order.push_back(c);
    // Front to back: sortingOrder 5 comes before 0, and between two canvases at 0 the one with the
    // higher order() comes first.
    std::sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->order() > b->order();
    });
    // The first hit ends the search even if nothing there takes presses, so a raycast-target
    // graphic shields the canvases behind it.
    for (Canvas* c : order)
        if (Node* hit = HitIn(c->node(), CanvasFrame(*c), pos, nullptr, true)) return hit;
    return nullptr;
}

Node* PointerRouter::HandlerFor(Node* hit) {
    for (Node* x = hit; x; x = x->parent()) {
        if (!PointerTakers(x).empty()) return x;
        // Checked after the canvas node's own components, so those can still take the press, but
        // it does not climb out of a nested canvas.
        if (auto* c = x->GetComponent<Canvas>(); c && c->enabled()) break;
    }
    return nullptr;
}

Node* PointerRouter::HandlerAt(Vec2 pos) const {
    Node* hit = RaycastAt(pos);
    return hit ? HandlerFor(hit) : nullptr;
}

Node* PointerRouter::PressedNode(int pointerId) const {
    auto it = _pressed.find(pointerId);
    return it == _pressed.end() ? nullptr : it->second.get();
}

void PointerRouter::SetFocus(InputField* f) {
    InputField* old = _focus.get();
    // Stored before the old field is deactivated, so code run by that call already sees the new
    // focus.
    _focus = f;
    if (f) _focusThisFrame = true;
    if (old && old != f) old->DeactivateInputField();
}

void PointerRouter::OnPointerAction(const PointerAction& a) {
    PointerEvent ev{a.pointerId, a.position, a.pressPosition, a.delta};
    switch (a.kind) {
        case PointerAction::Down: {
            Node* target = HandlerAt(a.position);
            if (InputField* f = _focus.get(); f && (!target || target != f->node())) f->DeactivateInputField();
            _pressed[a.pointerId] = target;
            Deliver(target, &Component::OnPointerDown, ev);
            break;
        }
        case PointerAction::Drag:
            Deliver(PressedNode(a.pointerId), &Component::OnDrag, ev);
            break;
        case PointerAction::Up: {
            Node* pressed = PressedNode(a.pointerId);
            // Forgotten before the handlers run, so PressedNode returns null for this pointer
            // during OnPointerUp and OnPointerClick.
            _pressed.erase(a.pointerId);
            if (!pressed) break;
            // Decided before the release handlers run, which may hide the element.
            bool click = HandlerAt(a.position) == pressed;
            Ref<Node> keep(pressed);
            Deliver(pressed, &Component::OnPointerUp, ev);
            if (click && keep) Deliver(keep.get(), &Component::OnPointerClick, ev);
            break;
        }
    }
}

}  // namespace engine
