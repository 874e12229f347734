#pragma once
// Collision shapes. A solid collider adds fixtures to the nearest Rigidbody2D on its node or
// above (attachedRigidbody), or to a static body of its own when there is none. A trigger
// collider (isTrigger) is an area that reports the solid colliders overlapping it, checked
// against Box2D's broadphase after every step, so resting, sleeping and frozen bodies keep
// being seen:
//   OnTriggerEnter2D(other) / OnTriggerStay2D(other) (every step, also the step of entry) /
//   OnTriggerExit2D(other) go to the components of the trigger's node, and the same calls with
//   the trigger go to the other collider's rigidbody node (its own node when it has none).
//   Colliders of the trigger's own rigidbody and other triggers are never reported, nor static
//   colliders when the trigger itself has no moving rigidbody; a composite counts once. When either side is disabled or
//   destroyed the exit reaches the other side at that moment (do not add components to the dying node from that exit).
// usedByComposite hands the shape to the CompositeCollider2D above instead.
// Shapes are read from the node transforms when built; moving a collider's node relative to its
// body after that is not seen (rebuild by changing a property, or move the body's node).
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsGeometry.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsTypes.h"

class b2Fixture;

namespace engine {

class Rigidbody2D;
class CompositeCollider2D;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    Vec2 offset() const { return _offset; }
    void SetOffset(Vec2 o);
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool t);
    bool usedByComposite() const { return _usedByComposite; }
    void SetUsedByComposite(bool u);
    // Overrides the rigidbody's surface when set.
    const std::optional<PhysicsMaterial2D>& sharedMaterial() const { return _material; }
    void SetSharedMaterial(const std::optional<PhysicsMaterial2D>& m);
    // The surface in effect: own, else the rigidbody's, else the default.
    PhysicsMaterial2D material() const;

    // Nearest enabled Rigidbody2D on this node or its ancestors.
    Rigidbody2D* attachedRigidbody() const;
    // World-space box of the shape, from the node transforms (works before any physics step).
    Rect2 bounds() const;
    // Whether a world point lies inside the shape.
    bool OverlapPoint(Vec2 worldPoint) const;

    // Convex pieces the shape makes (composite: after merging).
    int shapeCount() const;
    // Box2D fixtures built for it right now.
    int fixtureCount() const { return static_cast<int>(_fixtures.size()); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // "offset": [x, y], "isTrigger", "usedByComposite", "material": {"friction", "bounciness"}.
    void Deserialize(PropReader& r) override;

protected:
    // The shape in the node's own coordinates (offset applied): closed paths and circles.
    virtual void CollectShape(std::vector<physics_detail::Path>& paths,
                              std::vector<physics_detail::ConvexPiece>& circles) const = 0;
    // Fills _pieces; the composite merges its members here.
    virtual void BuildPieces();
    const std::vector<physics_detail::ConvexPiece>& pieces() const;
    void ShapeChanged();

    // Pieces in this node's coordinates (composites: the composite's node).
    mutable std::vector<physics_detail::ConvexPiece> _pieces;
    mutable bool _piecesDirty = true;

private:
    friend class physics_detail::World;
    friend class CompositeCollider2D;

    Vec2 _offset;
    bool _isTrigger = false;
    bool _usedByComposite = false;
    std::optional<PhysicsMaterial2D> _material;

    physics_detail::World* _world = nullptr;
    physics_detail::BodyLink* _attached = nullptr;  // body its fixtures are on
    std::vector<b2Fixture*> _fixtures;
    std::unique_ptr<physics_detail::BodyLink> _own;  // static body when no rigidbody
    physics_detail::TriggerState* _trigger = nullptr;
    CompositeCollider2D* _feeding = nullptr;  // composite it is merged into
    // Trigger evaluation: the pass the masks are of, the areas of that pass it was listed in
    // from the step before, and those it has been found in now.
    uint32_t _pass = 0;
    uint64_t _wasInMask = 0;
    uint64_t _foundMask = 0;
    int _inTriggers = 0;  // trigger areas that list it as overlapping
    int _allIndex = -1;
    int _queueIndex = -1;  // slot in the world's dirty list
};

// An axis-aligned box of `size` around `offset`.
class BoxCollider2D : public Collider2D {
    ENGINE_COMPONENT(BoxCollider2D)
public:
    Vec2 size() const { return _size; }
    void SetSize(Vec2 s);
    // "size": [w, h], plus the common collider properties.
    void Deserialize(PropReader& r) override;

protected:
    void CollectShape(std::vector<physics_detail::Path>& paths,
                      std::vector<physics_detail::ConvexPiece>& circles) const override;

private:
    Vec2 _size{1, 1};
};

class CircleCollider2D : public Collider2D {
    ENGINE_COMPONENT(CircleCollider2D)
public:
    float radius() const { return _radius; }
    void SetRadius(float r);
    // "radius", plus the common collider properties.
    void Deserialize(PropReader& r) override;

protected:
    void CollectShape(std::vector<physics_detail::Path>& paths,
                      std::vector<physics_detail::ConvexPiece>& circles) const override;

private:
    float _radius = 0.5f;
};

// One or more closed paths (node coordinates, offset added). A convex path of up to 8 points is
// one fixture; a larger or concave one is split into convex pieces.
class PolygonCollider2D : public Collider2D {
    ENGINE_COMPONENT(PolygonCollider2D)
public:
    // The first path.
    const std::vector<Vec2>& points() const;
    void SetPoints(std::vector<Vec2> pts);
    int pathCount() const { return static_cast<int>(_paths.size()); }
    const std::vector<Vec2>& GetPath(int i) const;
    void SetPath(int i, std::vector<Vec2> pts);
    void SetPathCount(int n);
    const std::vector<std::vector<Vec2>>& paths() const { return _paths; }
    // "points": [[x, y], ...] (one path) and/or "paths": [[[x, y], ...], ...]; with both, the
    // points come first.
    void Deserialize(PropReader& r) override;

protected:
    void CollectShape(std::vector<physics_detail::Path>& paths,
                      std::vector<physics_detail::ConvexPiece>& circles) const override;

private:
    std::vector<std::vector<Vec2>> _paths;
};

}  // namespace engine
