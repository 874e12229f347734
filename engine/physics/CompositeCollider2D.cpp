/*
 * Gathers the shapes of the member colliders in a node's subtree, maps them into that node's
 * coordinates and turns them into one list of convex pieces. A change only marks the list dirty
 * and queues the collider; BuildPieces starts again from no members. A member's _feeding and the
 * composite's _members mirror each other and must change together.
 */
#include "engine/physics/CompositeCollider2D.h"

#include <algorithm>
#include <functional>

#include "engine/core/Node.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using namespace physics_detail;

namespace {
// Tile coordinates come from sums of 0.32-ish floats; anything closer than this is one line.
constexpr float kGridEps = 1e-4f;
}  // namespace

CompositeCollider2D::~CompositeCollider2D() {
    if (_world) _world->Forget(this);
    ReleaseMembers();
}

void CompositeCollider2D::Awake() {
    if (!node()->GetComponent<Rigidbody2D>()) node()->AddComponent<Rigidbody2D>();
}

// The dirty mark is set even while disabled or without a world, but only a registered, enabled,
// live composite is queued.
void CompositeCollider2D::MemberChanged() {
    _piecesDirty = true;
    if (_world && _allIndex >= 0 && enabled() && !isDestroyed()) _world->Queue(this);
}

void CompositeCollider2D::GenerateGeometry() {
    MemberChanged();
    pieces();
}

int CompositeCollider2D::memberCount() const {
    pieces();
    return static_cast<int>(_members.size());
}

void CompositeCollider2D::ReleaseMembers() {
    // Only links that still point here are cut, so a member claimed by another composite keeps its
    // new one.
    for (Collider2D* m : _members)
        if (m->_feeding == this) m->_feeding = nullptr;
    _members.clear();
}

void CompositeCollider2D::BuildPieces() {
    ReleaseMembers();
    _pieces.clear();
    Node* K = node();
    if (!K) return;
    Affine2 toWorld = NodeToWorld(*K);
    // A node scaled to zero has no inverse: the composite is left with no pieces and no members.
    if (toWorld.Singular()) return;
    const Affine2 toLocal = toWorld.Inverse();

    std::vector<Path> rects, paths;
    std::vector<ConvexPiece> circles, others;
    std::function<void(Node*)> visit = [&](Node* n) {
        if (!n->activeInHierarchy() || n->isDestroying()) return;
        if (n != K)
            for (auto& c : n->components())
                if (auto* k = dynamic_cast<CompositeCollider2D*>(c.get()); k && k->enabled() && !k->isDestroyed())
                    return;  // that subtree has its own composite
        bool haveMap = false;
        Affine2 toK;
        for (auto& comp : n->components()) {
            auto* m = dynamic_cast<Collider2D*>(comp.get());
            if (!m || m == this || dynamic_cast<CompositeCollider2D*>(m)) continue;
            if (!m->usedByComposite() || !m->enabled() || m->isDestroyed()) continue;
            if (!haveMap) {
                toK = toLocal * NodeToWorld(*n);
                haveMap = true;
            }
            paths.clear();
            circles.clear();
            m->CollectShape(paths, circles);
            for (auto& p : paths) {
                for (auto& v : p) v = toK(v);
                // Tested after mapping, so a box turned 90 degrees against the composite still
                // merges, while one turned 45 degrees goes to others.
                if (IsRectilinear(p, kGridEps))
                    rects.push_back(std::move(p));
                else
                    AddPathPieces(p, others);
            }
            for (auto& c : circles) others.push_back(Transformed(c, toK));
            if (m->_feeding && m->_feeding != this) std::erase(m->_feeding->_members, m);
            m->_feeding = this;
            _members.push_back(m);
        }
        for (size_t i = 0; i < n->childCount(); ++i) visit(n->GetChild(i));
    };
    visit(K);

    MergeRectilinear(rects, _pieces, kGridEps);
    _pieces.insert(_pieces.end(), others.begin(), others.end());
    // Added after merging, in the composite's own coordinates: offset (1, 0) takes a vertex at (2,
    // 3) to (3, 3).
    Vec2 o = offset();
    if (o.x != 0 || o.y != 0)
        for (auto& p : _pieces)
            for (int i = 0; i < p.count; ++i) p.v[i] += o;
}

}  // namespace engine
