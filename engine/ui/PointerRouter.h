#pragma once
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Canvas;
class InputField;

// Routes pointer actions to the UI (the event system). A press goes to the topmost element
// under the pointer: canvases from the highest sortingOrder down, inside a canvas the last
// drawn first; an element is a node with an enabled raycast-target Graphic or a component
// that TakesPointer(), inside its rect (and inside any Mask above it). From the element the
// press goes up the hierarchy to the first node with components that TakesPointer(); those
// get OnPointerDown. Drags and the release go to the node that took the press; a click
// follows the release when the pointer is released over that same node.
// Pressing anywhere else ends the editing of the focused input field.
class PointerRouter : public Subsystem, public PointerSink {
public:
    explicit PointerRouter(Engine& e);
    ~PointerRouter() override;

    // The engine's router, created when missing.
    static PointerRouter* Of(Engine& e);

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    const std::vector<Canvas*>& canvases() const { return _canvases; }

    // The topmost element under a screen point, or null.
    Node* RaycastAt(Vec2 pos) const;
    // The node that a press at the point would go to, or null.
    Node* HandlerAt(Vec2 pos) const;
    // The node that took the press of a pointer, or null.
    Node* PressedNode(int pointerId) const;

    void SetFocus(InputField* f);
    InputField* focus() const { return _focus.get(); }
    // A text field had the focus at some moment of this frame: its keys are typing, and code
    // that reads keys for other ends (game shortcuts) leaves them alone, also in the frame the
    // editing ends.
    bool focusThisFrame() const { return _focusThisFrame || _focus.get(); }

    void OnPointerAction(const PointerAction& a) override;
    void BeginFrame() override;

private:
    void Attach();
    static Node* HandlerFor(Node* hit);

    Engine& _engine;
    bool _attached = false;
    std::vector<Canvas*> _canvases;
    std::map<int, Ref<Node>> _pressed;
    Ref<InputField> _focus;
    bool _focusThisFrame = false;
};

}  // namespace engine
