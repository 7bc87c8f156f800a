// Building the hierarchy by median splits and walking it nearest-first for a swept ball.
#include "toolpath/search_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint32_t LeafSize = 4;
// Rounding slack for the lower bounds: a subtree is skipped only when its bound
// exceeds the best travel by more than this (mm in the model's frame).
constexpr double BoundSlack = 1e-6;

bool Finite(const TVector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Lower bounds of the travel at which the ball first touches something inside a
// region; +inf when it never does, or only behind Start.

// Region: the sphere of radius reach around centre.
double SphereBound(const TSweepQuery& q, const TVec3d& centre, double reach)
{
    const TVec3d m = centre - q.Start;
    const double a = Dot(m, q.Dir);
    const double lateral2 = std::max(0.0, Dot(m, m) - a * a);
    const double r = q.Radius + reach;
    if (lateral2 > r * r) return INFINITY;
    const double half = std::sqrt(r * r - lateral2);
    if (a + half < 0.0) return INFINITY;
    return a - half;
}

// Region: a box with the given centre and half extents. Its points lie at least
// lateral - |half| off the line of motion and at least a - (axial half extent)
// along it.
double BoxBound(const TSweepQuery& q, const TVec3d& centre, const TVec3d& half)
{
    const TVec3d m = centre - q.Start;
    const double a = Dot(m, q.Dir);
    const double axialHalf = std::abs(q.Dir.x) * half.x + std::abs(q.Dir.y) * half.y + std::abs(q.Dir.z) * half.z;
    const double reach = std::sqrt(Dot(half, half));
    const double lateral = std::max(0.0, std::sqrt(std::max(0.0, Dot(m, m) - a * a)) - reach);
    const double r = q.Radius;
    if (lateral > r) return INFINITY;
    const double depth = std::sqrt(std::max(0.0, r * r - lateral * lateral));
    if (a + axialHalf + depth < 0.0) return INFINITY;
    return std::max(a - axialHalf - depth, SphereBound(q, centre, reach));
}

}  // namespace

void TSearchTree::Clear()
{
    Nodes.clear();
    Nodes.shrink_to_fit();
    Triangles.clear();
    Triangles.shrink_to_fit();
}

void TSearchTree::Build(const TFreeForm& Model)
{
    Clear();
    std::vector<TTriangle> source;
    int64_t index = 0;
    ForEachTriangle(Model, [&](const TVector3f& p1, const TVector3f& p2, const TVector3f& p3) {
        const int64_t i = index++;
        // A triangle with a corner that is not finite never takes part in a
        // sweep (its normal is not a number), and it would spoil the boxes.
        if (!Finite(p1) || !Finite(p2) || !Finite(p3)) return;
        TTriangle t{};
        t.P[0] = p1;
        t.P[1] = p2;
        t.P[2] = p3;
        const float lo[3] = {std::min({p1.x, p2.x, p3.x}), std::min({p1.y, p2.y, p3.y}), std::min({p1.z, p2.z, p3.z})};
        const float hi[3] = {std::max({p1.x, p2.x, p3.x}), std::max({p1.y, p2.y, p3.y}), std::max({p1.z, p2.z, p3.z})};
        double reach2 = 0.0;
        for (int k = 0; k < 3; ++k) t.Centre[k] = lo[k] + (hi[k] - lo[k]) * 0.5f;
        for (const TVector3f& p : t.P) {
            const double dx = double(p.x) - t.Centre[0], dy = double(p.y) - t.Centre[1], dz = double(p.z) - t.Centre[2];
            reach2 = std::max(reach2, dx * dx + dy * dy + dz * dz);
        }
        // Rounded up so the sphere surely holds the triangle.
        t.Reach = static_cast<float>(std::sqrt(reach2) * (1.0 + 1e-6) + 1e-6);
        t.Index = i;
        source.push_back(t);
    });
    if (source.empty()) return;

    std::vector<uint32_t> order(source.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    Nodes.reserve(2 * (source.size() / LeafSize + 1));
    BuildRange(order, source, 0, static_cast<uint32_t>(source.size()));
    Triangles.resize(source.size());
    for (std::size_t i = 0; i < order.size(); ++i) Triangles[i] = source[order[i]];
}

int32_t TSearchTree::BuildRange(std::vector<uint32_t>& order, const std::vector<TTriangle>& source, uint32_t begin,
                                uint32_t end)
{
    const int32_t self = static_cast<int32_t>(Nodes.size());
    Nodes.push_back(TNode{});
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    float clo[3] = {INFINITY, INFINITY, INFINITY}, chi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t i = begin; i < end; ++i) {
        const TTriangle& t = source[order[i]];
        for (const TVector3f& p : t.P) {
            const float v[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], v[k]);
                hi[k] = std::max(hi[k], v[k]);
            }
        }
        for (int k = 0; k < 3; ++k) {
            clo[k] = std::min(clo[k], t.Centre[k]);
            chi[k] = std::max(chi[k], t.Centre[k]);
        }
    }
    TNode node{};
    for (int k = 0; k < 3; ++k) {
        node.Min[k] = lo[k];
        node.Max[k] = hi[k];
    }
    if (end - begin <= LeafSize) {
        node.First = static_cast<int32_t>(begin);
        node.Count = static_cast<int32_t>(end - begin);
        Nodes[self] = node;
        return self;
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (chi[k] - clo[k] > chi[axis] - clo[axis]) axis = k;
    const uint32_t mid = begin + (end - begin) / 2;
    std::nth_element(order.begin() + begin, order.begin() + mid, order.begin() + end,
                     [&](uint32_t a, uint32_t b) { return source[a].Centre[axis] < source[b].Centre[axis]; });
    BuildRange(order, source, begin, mid);
    node.First = BuildRange(order, source, mid, end);
    node.Count = 0;
    Nodes[self] = node;
    return self;
}

bool TSearchTree::SphereSweepIntersect(const TSweepQuery& q, TSweepHit& Hit) const
{
    if (Nodes.empty()) return false;
    if (!(q.Radius >= 0.0) || !(q.MaxTravel >= 0.0)) return false;

    double best = INFINITY;
    int64_t bestIndex = std::numeric_limits<int64_t>::max();
    TVec3d bestPoint;
    const double limit = q.MaxTravel + BoundSlack;

    const auto nodeBound = [&](const TNode& n) {
        const TVec3d centre{0.5 * (double(n.Min[0]) + n.Max[0]), 0.5 * (double(n.Min[1]) + n.Max[1]),
                            0.5 * (double(n.Min[2]) + n.Max[2])};
        const TVec3d half{0.5 * (double(n.Max[0]) - n.Min[0]), 0.5 * (double(n.Max[1]) - n.Min[1]),
                          0.5 * (double(n.Max[2]) - n.Min[2])};
        const double bound = BoxBound(q, centre, half);
        // The box grown by the radius must also meet the line of motion.
        double enter = 0.0, leave = INFINITY;
        const double s[3] = {q.Start.x, q.Start.y, q.Start.z}, d[3] = {q.Dir.x, q.Dir.y, q.Dir.z};
        for (int k = 0; k < 3; ++k) {
            const double lo = n.Min[k] - q.Radius, hi = n.Max[k] + q.Radius;
            if (d[k] == 0.0) {
                if (s[k] < lo || s[k] > hi) return double(INFINITY);
                continue;
            }
            double t0 = (lo - s[k]) / d[k], t1 = (hi - s[k]) / d[k];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        if (enter > leave + BoundSlack) return double(INFINITY);
        return std::max(bound, enter);
    };

    struct TEntry {
        int32_t Node;
        double Bound;
    };
    TEntry stack[128];
    int top = 0;
    const double rootBound = nodeBound(Nodes[0]);
    if (!(rootBound <= limit)) return false;
    stack[top++] = {0, rootBound};

    while (top > 0) {
        const TEntry e = stack[--top];
        if (e.Bound > best + BoundSlack || e.Bound > limit) continue;
        const TNode& n = Nodes[static_cast<std::size_t>(e.Node)];
        if (n.Count > 0) {
            for (int32_t i = n.First; i < n.First + n.Count; ++i) {
                const TTriangle& t = Triangles[static_cast<std::size_t>(i)];
                const TVec3d c{t.Centre[0], t.Centre[1], t.Centre[2]};
                const double b = SphereBound(q, c, t.Reach);
                if (b > best + BoundSlack || b > limit) continue;
                double travel;
                TVec3d point;
                if (!SweepTriangle(q, t.P[0], t.P[1], t.P[2], travel, point)) continue;
                if (travel < best || (travel == best && t.Index < bestIndex)) {
                    best = travel;
                    bestIndex = t.Index;
                    bestPoint = point;
                }
            }
            continue;
        }
        const int32_t left = e.Node + 1, right = n.First;
        const double bl = nodeBound(Nodes[static_cast<std::size_t>(left)]);
        const double br = nodeBound(Nodes[static_cast<std::size_t>(right)]);
        // Nearer child on top so that a good contact is found early.
        const TEntry el{left, bl}, er{right, br};
        const TEntry& nearer = bl <= br ? el : er;
        const TEntry& farther = bl <= br ? er : el;
        if (farther.Bound <= limit && farther.Bound <= best + BoundSlack && top < 128) stack[top++] = farther;
        if (nearer.Bound <= limit && nearer.Bound <= best + BoundSlack && top < 128) stack[top++] = nearer;
    }
    if (bestIndex == std::numeric_limits<int64_t>::max()) return false;
    Hit.Travel = best;
    Hit.Point = bestPoint;
    Hit.Triangle = bestIndex;
    return true;
}
