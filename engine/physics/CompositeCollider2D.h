#pragma once
// CompositeCollider2D merges the colliders in its node's subtree that have usedByComposite
// into the fewest convex fixtures it can: axis-aligned boxes and other outlines with only
// horizontal and vertical edges (a block's corner tiles) are unioned on a compressed grid and
// covered by maximal rectangles; any other shape is added as it is. Adding one gives its node a
// Rigidbody2D when it has none. The outline is regenerated at the next physics step when
// member colliders are added, removed, changed or their body's scale changes; members moved
// by code afterwards need GenerateGeometry().
#include "engine/physics/Collider2D.h"

namespace engine {

class CompositeCollider2D : public Collider2D {
    ENGINE_COMPONENT(CompositeCollider2D)
public:
    // Re-reads the members now; fixtures follow at the next physics step.
    void GenerateGeometry();
    // Member colliders currently merged.
    int memberCount() const;

    ~CompositeCollider2D() override;
    void Awake() override;

protected:
    void CollectShape(std::vector<physics_detail::Path>&, std::vector<physics_detail::ConvexPiece>&) const override {}
    void BuildPieces() override;

private:
    friend class physics_detail::World;
    friend class Collider2D;
    void MemberChanged();
    void ReleaseMembers();
    std::vector<Collider2D*> _members;  // each has _feeding == this
};

}  // namespace engine
