#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;
class PropReader;
class Collider2D;
class Rigidbody2D;

struct Collision2D {
    Node* other = nullptr;             // node of the other collider
    Collider2D* collider = nullptr;    // the other collider
    Rigidbody2D* rigidbody = nullptr;  // the other body (may be null for static colliders)
    Vec2 point;                        // a contact point in world space
    Vec2 normal;
};

struct PointerEvent {
    int pointerId = 0;
    Vec2 position;       // screen pixels, y down
    Vec2 pressPosition;  // where the press started
    Vec2 delta;          // movement since the previous event
};

enum HookBits : uint32_t {
    kHookUpdate = 1,
    kHookLateUpdate = 2,
    kHookFixedUpdate = 4,
    kHookCollisionEnter = 8,
    kHookTriggerEnter = 16,
    kHookTriggerStay = 32,
    kHookTriggerExit = 64,
    kHookTriggerBodies = 128,
};

// Declares the registered type name of a component class.
// StaticTypeId is the address of a function-local static of an inline function: one per class
// across every translation unit (string literals, unlike it, may be duplicated).
#define ENGINE_COMPONENT(Class)                                      \
public:                                                              \
    static constexpr const char* StaticTypeName = #Class;            \
    const char* TypeName() const override { return StaticTypeName; } \
    static const void* StaticTypeId() {                              \
        static const char id = 0;                                    \
        return &id;                                                  \
    }                                                                \
    const void* TypeId() const override { return StaticTypeId(); }

class Component : public Object {
public:
    ~Component() override;
    virtual const char* TypeName() const = 0;
    // Identity of the most derived class that declared ENGINE_COMPONENT (fast exact-type tests).
    virtual const void* TypeId() const { return nullptr; }

    Node* node() const { return _node; }
    bool enabled() const { return _enabled; }
    void SetEnabled(bool e);
    // Enabled and on a node that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return _destroyed; }
    // Leaves (false) or rejoins (true) the per-frame Update list: a component with nothing to do
    // each frame then costs nothing. Its other hooks keep coming. Rejoining puts it last.
    void SetUpdating(bool on);
    bool updating() const { return !_updateOff; }

    // Called once when the component first finds its node active (after prefab refs resolve).
    virtual void Awake() {}
    // Called whenever the component becomes active and enabled.
    virtual void OnEnable() {}
    // Called once, before the first Update the component gets.
    virtual void Start() {}
    // Called every frame while active and enabled.
    virtual void Update() {}
    // Called every frame after all Updates and delayed calls.
    virtual void LateUpdate() {}
    // Called every physics step (0.02 s) before the world steps.
    virtual void FixedUpdate() {}
    // Called after a physics step when this node's collider starts touching another solid collider.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    // Called after a physics step when a collider first overlaps a trigger area of this node
    // (or this node's collider enters someone's trigger).
    virtual void OnTriggerEnter2D(Collider2D*) {}
    // Called after every physics step while a collider overlaps a trigger area of this node.
    virtual void OnTriggerStay2D(Collider2D*) {}
    // Called after every physics step, after its trigger events, with the bodies that have a
    // collider in the trigger area `area` of this node, each once: one call for an area that acts
    // on whole bodies, instead of a stay per collider (a node with this and no OnTriggerStay2D
    // gets no stays). A body in the list may go during the call.
    virtual void OnTriggerBodies2D(Collider2D* area, const std::vector<Rigidbody2D*>& bodies) {
        (void)area;
        (void)bodies;
    }
    // Called after the physics step in which an overlap with a trigger area ends.
    virtual void OnTriggerExit2D(Collider2D*) {}
    // Called whenever the component stops being active and enabled.
    virtual void OnDisable() {}
    // Called once when the component (or its node) is destroyed.
    virtual void OnDestroy() {}
    // Called for a message sent to this node's name; true when handled.
    virtual bool OnMessage(const std::string& method, const std::string& arg) {
        (void)method;
        (void)arg;
        return false;
    }
    // Pointer hooks (UI routing and world panels).
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    // Whether this component takes pointer events (the router asks).
    virtual bool TakesPointer() const { return false; }
    // Reads the component's properties from a prefab or scene file.
    virtual void Deserialize(PropReader&) {}

    // Engine bookkeeping.
    uint32_t hooks() const { return _hooks; }
    bool awoken() const { return _awoken; }
    bool started() const { return _started; }

    template <class T>
    static uint32_t HookMaskOf() {
        uint32_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
        using Hit = void (Component::*)(Collider2D*);
        if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter2D), void (Component::*)(const Collision2D&)>)
            m |= kHookCollisionEnter;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter2D), Hit>) m |= kHookTriggerEnter;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay2D), Hit>) m |= kHookTriggerStay;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit2D), Hit>) m |= kHookTriggerExit;
        using Bodies = void (Component::*)(Collider2D*, const std::vector<Rigidbody2D*>&);
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerBodies2D), Bodies>) m |= kHookTriggerBodies;
        return m;
    }

private:
    friend class Node;
    friend class Engine;
    Node* _node = nullptr;
    uint32_t _hooks = 0;
    bool _awoken = false;
    bool _started = false;
    bool _enabledState = false;  // last OnEnable/OnDisable state delivered
    bool _destroyed = false;
    bool _enabled = true;
    bool _updateOff = false;     // asked to stay out of the Update list
    bool _inUpdateList = false;  // in it now (leaving happens at the end of the frame)
};

}  // namespace engine
