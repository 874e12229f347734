#pragma once
// Collision geometry without Box2D: node transforms as 2D affine maps, convex pieces, the
// decomposition of polygon paths and the rectangle merge behind the composite outline.
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace engine::physics_detail {

// p' = (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 operator()(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const;  // this after o
    float Det() const { return a * d - b * c; }
    bool Singular() const;
    Affine2 Inverse() const;  // identity when singular
    // Largest stretch of a unit length (what a circle's radius is scaled by).
    float MaxAxisScale() const;
};

// Node-local to world, the same mapping as Node::TransformPoint.
Affine2 NodeToWorld(const Node& n);
// World to the frame of a body placed at pos, turned by angle radians.
Affine2 WorldToFrame(Vec2 pos, float angle);

inline constexpr int kMaxPieceVertices = 8;

// One convex shape: a polygon of up to 8 vertices, or a circle (centre v[0]).
struct ConvexPiece {
    bool circle = false;
    int count = 0;
    Vec2 v[kMaxPieceVertices];
    float radius = 0;
};

using Path = std::vector<Vec2>;

ConvexPiece Transformed(const ConvexPiece& p, const Affine2& m);
ConvexPiece MakeCircle(Vec2 centre, float radius);
ConvexPiece MakeRect(Vec2 min, Vec2 max);
// Grows r by the world-space extent of the pieces under m; returns false when there was none.
bool AddBounds(const std::vector<ConvexPiece>& pieces, const Affine2& m, Rect2& r, bool& any);

// A closed path as convex pieces: itself when convex with at most 8 vertices, otherwise ear
// clipping into triangles, then neighbouring triangles joined while they stay convex.
void AddPathPieces(const Path& path, std::vector<ConvexPiece>& out);

// Every edge horizontal or vertical (within eps).
bool IsRectilinear(const Path& path, float eps);

// Unions rectilinear outlines on a compressed grid and covers the union greedily with
// maximal rectangles (a 2x2 square of cells gives one, an L of three cells two).
void MergeRectilinear(const std::vector<Path>& paths, std::vector<ConvexPiece>& out, float eps);

}  // namespace engine::physics_detail
