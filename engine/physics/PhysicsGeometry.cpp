/*
 * Turns polygon paths into convex pieces of at most kMaxPieceVertices points and maps shapes
 * between node, world and body coordinates. AddPathPieces cleans a path, makes it
 * counter-clockwise and, unless it is already a small convex polygon, runs EarClip and then
 * JoinConvex on it. MergeRectilinear takes another route: it marks the cells its outlines cover on
 * a grid and covers those with rectangles. The functions share no state; data passes through
 * arguments and results.
 */
#include "engine/physics/PhysicsGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine::physics_detail {

namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float DistSq(Vec2 a, Vec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

float SignedArea(const Path& p) {
    float s = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) s += Cross(p[i], p[(i + 1) % n]);
    return 0.5f * s;
}

// idx must not hold more than kMaxPieceVertices entries, the size of piece.v. AddPathPieces checks
// this for whole paths and JoinConvex caps its merges.
ConvexPiece PolygonOf(const Path& p, const std::vector<int>& idx) {
    ConvexPiece piece;
    piece.count = static_cast<int>(idx.size());
    for (int i = 0; i < piece.count; ++i) piece.v[i] = p[idx[i]];
    return piece;
}

// Looks only at the turn at each vertex, so the loop must not cross itself. Turns down to -eps
// pass, which lets collinear points stay.
bool ConvexCCW(const Path& p, const std::vector<int>& idx, float eps) {
    size_t n = idx.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[idx[(i + n - 1) % n]], b = p[idx[i]], c = p[idx[(i + 1) % n]];
        if (Cross(b - a, c - b) < -eps) return false;
    }
    return true;
}

// Expects a, b, c in counter-clockwise order. The tolerance counts points on an edge or just
// outside it as inside, so an ear that touches another vertex is refused.
bool InTriangle(Vec2 q, Vec2 a, Vec2 b, Vec2 c, float eps) {
    return Cross(b - a, q - a) >= -eps && Cross(c - b, q - b) >= -eps && Cross(a - c, q - c) >= -eps;
}

// Ear clipping of a simple counter-clockwise polygon.
std::vector<std::vector<int>> EarClip(const Path& p, float eps) {
    std::vector<std::vector<int>> tris;
    std::vector<int> idx(p.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    size_t guard = 0;
    while (idx.size() > 3 && guard++ < 4 * p.size()) {
        size_t m = idx.size();
        bool clipped = false;
        for (size_t i = 0; i < m && !clipped; ++i) {
            int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
            // Only a left turn larger than eps can be an ear. Reflex and nearly flat corners wait
            // for a later pass, when clipping may have changed their neighbours.
            if (Cross(p[b] - p[a], p[c] - p[b]) <= eps) continue;
            bool blocked = false;
            for (int k : idx) {
                if (k == a || k == b || k == c) continue;
                if (InTriangle(p[k], p[a], p[b], p[c], eps)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            tris.push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped) break;  // self-intersecting or numerically stuck: keep what we have
    }
    // The loop stops at three points without testing them, so a flat remainder is dropped here.
    if (idx.size() == 3 && Cross(p[idx[1]] - p[idx[0]], p[idx[2]] - p[idx[1]]) > eps) tris.push_back(idx);
    return tris;
}

// Joins pieces across shared diagonals while the result stays convex and small enough for Box2D.
void JoinConvex(const Path& p, std::vector<std::vector<int>>& polys, float eps) {
    bool joined = true;
    while (joined) {
        joined = false;
        for (size_t i = 0; i < polys.size() && !joined; ++i) {
            for (size_t j = i + 1; j < polys.size() && !joined; ++j) {
                auto& A = polys[i];
                auto& B = polys[j];
                size_t na = A.size(), nb = B.size();
                // The two shared vertices count once: two triangles make 3 + 3 - 2 = 4 points.
                if (na + nb - 2 > static_cast<size_t>(kMaxPieceVertices)) continue;
                for (size_t pa = 0; pa < na && !joined; ++pa) {
                    int u = A[pa], v = A[(pa + 1) % na];
                    for (size_t qb = 0; qb < nb; ++qb) {
                        // Both pieces run counter-clockwise, so an edge u to v in A appears as v
                        // to u in B. With A = {0, 1, 2} and B = {0, 2, 3}, u is 2 and v is 0, and
                        // the join gives {0, 1, 2, 3}.
                        if (B[qb] != v || B[(qb + 1) % nb] != u) continue;
                        std::vector<int> m;
                        for (size_t k = 0; k < na; ++k) m.push_back(A[(pa + 1 + k) % na]);  // v ... u
                        for (size_t k = 2; k < nb; ++k) m.push_back(B[(qb + k) % nb]);      // after u, before v
                        if (ConvexCCW(p, m, eps)) {
                            A = std::move(m);
                            // j is greater than i, so the erase leaves A in place. The search then
                            // starts over, since the indices and sizes have changed.
                            polys.erase(polys.begin() + static_cast<long>(j));
                            joined = true;
                        }
                        break;
                    }
                }
            }
        }
    }
}

// Even-odd test that counts the edges crossed to the right of q. The half-open y comparison counts
// a vertex passed between two edges once and keeps horizontal edges away from the division.
bool PointInPath(Vec2 q, const Path& path) {
    bool inside = false;
    for (size_t i = 0, n = path.size(), j = n - 1; i < n; j = i++) {
        Vec2 a = path[i], b = path[j];
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Kept values are more than eps apart, and a dropped one lies within eps above a kept one. Snap
// relies on both.
std::vector<float> Cluster(std::vector<float> v, float eps) {
    std::sort(v.begin(), v.end());
    std::vector<float> out;
    for (float x : v)
        if (out.empty() || x - out.back() > eps) out.push_back(x);
    return out;
}

int Snap(const std::vector<float>& axis, float v, float eps) {
    auto it = std::lower_bound(axis.begin(), axis.end(), v - eps);
    if (it == axis.end()) return static_cast<int>(axis.size()) - 1;
    return static_cast<int>(it - axis.begin());
}

}  // namespace

Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

bool Affine2::Singular() const { return std::fabs(Det()) < 1e-12f; }

Affine2 Affine2::Inverse() const {
    float det = Det();
    if (std::fabs(det) < 1e-12f) return {};
    Affine2 r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // The inverse shift is the original one sent through the inverted linear part and negated, so
    // r.a to r.d must be set first.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

float Affine2::MaxAxisScale() const { return std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)); }

Affine2 NodeToWorld(const Node& n) {
    Vec3 p = n.position();
    Vec3 s = n.lossyScale();
    float r = n.rotationZ() * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    // Scale applies before rotation: at 90 degrees and scale (2, 1), the local point (1, 0) lands
    // at (0, 2) from the node's position.
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

// Undoes the move and then the turn. There is no scale in it, so a node's scale stays in the
// resulting points.
Affine2 WorldToFrame(Vec2 pos, float angle) {
    float cs = std::cos(angle), sn = std::sin(angle);
    return {cs, -sn, sn, cs, -(cs * pos.x + sn * pos.y), sn * pos.x - cs * pos.y};
}

ConvexPiece Transformed(const ConvexPiece& p, const Affine2& m) {
    ConvexPiece r = p;
    for (int i = 0; i < (p.circle ? 1 : p.count); ++i) r.v[i] = m(p.v[i]);
    // A circle stays a circle under uneven scale and takes the larger axis: radius 0.5 under scale
    // (2, 1) becomes 1.
    if (p.circle) r.radius = p.radius * m.MaxAxisScale();
    return r;
}

ConvexPiece MakeCircle(Vec2 centre, float radius) {
    ConvexPiece p;
    p.circle = true;
    p.count = 1;
    p.v[0] = centre;
    p.radius = radius;
    return p;
}

ConvexPiece MakeRect(Vec2 mn, Vec2 mx) {
    ConvexPiece p;
    p.count = 4;
    p.v[0] = mn;
    p.v[1] = {mx.x, mn.y};
    p.v[2] = mx;
    p.v[3] = {mn.x, mx.y};
    return p;
}

// The caller carries any over several calls: the first extent replaces r, later ones widen it. The
// return value speaks for this call alone.
bool AddBounds(const std::vector<ConvexPiece>& pieces, const Affine2& m, Rect2& r, bool& any) {
    auto grow = [&](Vec2 lo, Vec2 hi) {
        if (!any) {
            r = {lo, hi};
            any = true;
            return;
        }
        r.min = {std::min(r.min.x, lo.x), std::min(r.min.y, lo.y)};
        r.max = {std::max(r.max.x, hi.x), std::max(r.max.y, hi.y)};
    };
    bool added = false;
    for (auto& p : pieces) {
        if (p.circle) {
            Vec2 c = m(p.v[0]);
            float rad = p.radius * m.MaxAxisScale();
            grow({c.x - rad, c.y - rad}, {c.x + rad, c.y + rad});
        } else {
            for (int i = 0; i < p.count; ++i) {
                Vec2 w = m(p.v[i]);
                grow(w, w);
            }
        }
        added = true;
    }
    return added;
}

void AddPathPieces(const Path& in, std::vector<ConvexPiece>& out) {
    if (in.size() < 3) return;
    Vec2 lo = in[0], hi = in[0];
    for (Vec2 q : in) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    float ext = std::max(hi.x - lo.x, hi.y - lo.y);
    if (!(ext > 0) || !std::isfinite(ext)) return;
    // tiny is compared with squared distances and eps with cross products, so both grow with the
    // square of the extent. At ext = 10, points within 0.00001 of each other merge, and eps is
    // 0.00001.
    const float tiny = (1e-6f * ext) * (1e-6f * ext);
    const float eps = 1e-7f * ext * ext;

    Path p;
    for (Vec2 q : in)
        if (p.empty() || DistSq(q, p.back()) > tiny) p.push_back(q);
    while (p.size() > 1 && DistSq(p.front(), p.back()) <= tiny) p.pop_back();
    // Drop collinear points and spikes; they only confuse the clipper.
    for (bool changed = true; changed && p.size() >= 3;) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            size_t n = p.size();
            Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            if (std::fabs(Cross(b - a, c - b)) <= eps) {
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
                // The removal gives the neighbouring points new corners, so the scan starts over.
                break;
            }
        }
    }
    if (p.size() < 3) return;
    float area = SignedArea(p);
    if (std::fabs(area) <= eps) return;
    // The convexity and ear tests take a left turn as convex, so a clockwise path has to be
    // reversed first.
    if (area < 0) std::reverse(p.begin(), p.end());

    std::vector<int> all(p.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    if (p.size() <= static_cast<size_t>(kMaxPieceVertices) && ConvexCCW(p, all, eps)) {
        out.push_back(PolygonOf(p, all));
        return;
    }
    auto polys = EarClip(p, eps);
    JoinConvex(p, polys, eps);
    for (auto& poly : polys) out.push_back(PolygonOf(p, poly));
}

bool IsRectilinear(const Path& path, float eps) {
    if (path.size() < 4) return false;
    for (size_t i = 0, n = path.size(); i < n; ++i) {
        Vec2 a = path[i], b = path[(i + 1) % n];
        if (std::fabs(a.x - b.x) > eps && std::fabs(a.y - b.y) > eps) return false;
    }
    return true;
}

void MergeRectilinear(const std::vector<Path>& paths, std::vector<ConvexPiece>& out, float eps) {
    std::vector<float> xs, ys;
    for (auto& p : paths)
        for (Vec2 q : p) {
            xs.push_back(q.x);
            ys.push_back(q.y);
        }
    std::vector<float> X = Cluster(std::move(xs), eps), Y = Cluster(std::move(ys), eps);
    if (X.size() < 2 || Y.size() < 2) return;
    const int W = static_cast<int>(X.size()) - 1, H = static_cast<int>(Y.size()) - 1;
    std::vector<uint8_t> covered(static_cast<size_t>(W) * H, 0), used(covered.size(), 0);

    for (auto& p : paths) {
        Vec2 lo = p[0], hi = p[0];
        for (Vec2 q : p) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
        int ix0 = Snap(X, lo.x, eps), ix1 = Snap(X, hi.x, eps);
        int iy0 = Snap(Y, lo.y, eps), iy1 = Snap(Y, hi.y, eps);
        // A four-point path fills its whole bounding range without an inside test. Longer outlines
        // test the centre of each cell, which lies between the grid lines.
        bool box = p.size() == 4;
        for (int iy = iy0; iy < iy1; ++iy)
            for (int ix = ix0; ix < ix1; ++ix) {
                Vec2 c{(X[ix] + X[ix + 1]) * 0.5f, (Y[iy] + Y[iy + 1]) * 0.5f};
                if (box || PointInPath(c, p)) covered[static_cast<size_t>(iy) * W + ix] = 1;
            }
    }

    auto isFree = [&](int ix, int iy) {
        size_t k = static_cast<size_t>(iy) * W + ix;
        // Leaving out used cells keeps the rectangles from overlapping.
        return covered[k] && !used[k];
    };
    for (int iy = 0; iy < H; ++iy) {
        for (int ix = 0; ix < W; ++ix) {
            if (!isFree(ix, iy)) continue;
            // Two greedy growths (row first, column first); keep the larger rectangle.
            int wA = 0;
            while (ix + wA < W && isFree(ix + wA, iy)) ++wA;
            int hA = 1;
            for (; iy + hA < H; ++hA) {
                bool ok = true;
                for (int k = 0; k < wA && ok; ++k) ok = isFree(ix + k, iy + hA);
                if (!ok) break;
            }
            int hB = 0;
            while (iy + hB < H && isFree(ix, iy + hB)) ++hB;
            int wB = 1;
            for (; ix + wB < W; ++wB) {
                bool ok = true;
                for (int k = 0; k < hB && ok; ++k) ok = isFree(ix + wB, iy + k);
                if (!ok) break;
            }
            float areaA = (X[ix + wA] - X[ix]) * (Y[iy + hA] - Y[iy]);
            float areaB = (X[ix + wB] - X[ix]) * (Y[iy + hB] - Y[iy]);
            int w = wA, h = hA;
            // Real areas are compared because cells differ in size. For an L of cells (0,0), (1,0)
            // and (0,1) with widths 1, 1 and heights 1, 3, row first gives 2 and column first 4,
            // so the column wins. A tie keeps the row-first one.
            if (areaB > areaA) {
                w = wB;
                h = hB;
            }
            for (int y = iy; y < iy + h; ++y)
                for (int x = ix; x < ix + w; ++x) used[static_cast<size_t>(y) * W + x] = 1;
            out.push_back(MakeRect({X[ix], Y[iy]}, {X[ix + w], Y[iy + h]}));
        }
    }
}

}  // namespace engine::physics_detail
