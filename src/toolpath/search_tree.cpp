// Building the hierarchy by median splits and walking it nearest-first for a swept ball.
#include "toolpath/search_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace {

constexpr uint32_t LeafSize = 8;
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
    return a - axialHalf - depth;
}


// Triangles as the build sorts them: their boxes, and their place in the
// model's triangle order.
struct TBuildRecord {
    float Lo[3];
    float Hi[3];
    uint32_t Source;
};

int LongestCentreAxis(const std::vector<TBuildRecord>& records, uint32_t begin, uint32_t end)
{
    float clo[3] = {INFINITY, INFINITY, INFINITY}, chi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t i = begin; i < end; ++i)
        for (int k = 0; k < 3; ++k) {
            const float c = records[i].Lo[k] + records[i].Hi[k];
            clo[k] = std::min(clo[k], c);
            chi[k] = std::max(chi[k], c);
        }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (chi[k] - clo[k] > chi[axis] - clo[axis]) axis = k;
    return axis;
}

// Splits records[begin, end) at its median along the longest axis of the box centres.
uint32_t SplitAtMedian(std::vector<TBuildRecord>& records, uint32_t begin, uint32_t end)
{
    const int axis = LongestCentreAxis(records, begin, end);
    const uint32_t mid = begin + (end - begin) / 2;
    std::nth_element(records.begin() + begin, records.begin() + mid, records.begin() + end,
                     [axis](const TBuildRecord& a, const TBuildRecord& b) {
                         return a.Lo[axis] + a.Hi[axis] < b.Lo[axis] + b.Hi[axis];
                     });
    return mid;
}

TSearchTreeNode Union(const TSearchTreeNode& a, const TSearchTreeNode& b, int32_t second)
{
    TSearchTreeNode n;
    for (int k = 0; k < 3; ++k) {
        n.Min[k] = std::min(a.Min[k], b.Min[k]);
        n.Max[k] = std::max(a.Max[k], b.Max[k]);
    }
    n.First = second;
    n.Count = 0;
    return n;
}

// Builds the subtree over records[begin, end) in depth-first order into nodes,
// with node indices counted from offset.
void BuildRange(std::vector<TBuildRecord>& records, uint32_t begin, uint32_t end, std::vector<TSearchTreeNode>& nodes,
                int32_t offset)
{
    const std::size_t self = nodes.size();
    nodes.push_back(TSearchTreeNode{});
    if (end - begin <= LeafSize) {
        TSearchTreeNode leaf{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}, int32_t(begin),
                             int32_t(end - begin)};
        for (uint32_t i = begin; i < end; ++i)
            for (int k = 0; k < 3; ++k) {
                leaf.Min[k] = std::min(leaf.Min[k], records[i].Lo[k]);
                leaf.Max[k] = std::max(leaf.Max[k], records[i].Hi[k]);
            }
        nodes[self] = leaf;
        return;
    }
    const uint32_t mid = SplitAtMedian(records, begin, end);
    BuildRange(records, begin, mid, nodes, offset);
    const std::size_t second = nodes.size();
    BuildRange(records, mid, end, nodes, offset);
    nodes[self] = Union(nodes[self + 1], nodes[second], int32_t(second) + offset);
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
    std::size_t total = 0;
    ForEachTriangle(Model, [&](const TVector3f&, const TVector3f&, const TVector3f&) { ++total; });
    if (total == 0 || total > std::size_t(INT32_MAX)) return;

    std::vector<TVector3f> corners;
    corners.reserve(3 * total);
    std::vector<TBuildRecord> records;
    records.reserve(total);
    ForEachTriangle(Model, [&](const TVector3f& p1, const TVector3f& p2, const TVector3f& p3) {
        const uint32_t i = uint32_t(corners.size() / 3);
        corners.insert(corners.end(), {p1, p2, p3});
        // A triangle with a corner that is not finite never takes part in a
        // sweep (its normal is not a number), and it would spoil the boxes.
        if (!Finite(p1) || !Finite(p2) || !Finite(p3)) return;
        records.push_back({{std::min({p1.x, p2.x, p3.x}), std::min({p1.y, p2.y, p3.y}), std::min({p1.z, p2.z, p3.z})},
                           {std::max({p1.x, p2.x, p3.x}), std::max({p1.y, p2.y, p3.y}), std::max({p1.z, p2.z, p3.z})},
                           i});
    });
    if (records.empty()) return;

    // Big trees build the two halves below the root on two threads.
    const uint32_t n = uint32_t(records.size());
    if (n <= 4096) {
        BuildRange(records, 0, n, Nodes, 0);
    } else {
        const uint32_t mid = SplitAtMedian(records, 0, n);
        std::vector<TSearchTreeNode> right;
        Nodes.reserve(2 * (n / LeafSize + 2));
        Nodes.push_back(TSearchTreeNode{});
        std::thread worker([&] { BuildRange(records, 0, mid, Nodes, 0); });
        // The second half's indices are known only once the first is done,
        // so it is built from 0 and shifted afterwards.
        BuildRange(records, mid, n, right, 0);
        worker.join();
        const int32_t shift = int32_t(Nodes.size());
        for (TSearchTreeNode& b : right)
            if (b.Count == 0) b.First += shift;
        Nodes[0] = Union(Nodes[1], right[0], shift);
        Nodes.insert(Nodes.end(), right.begin(), right.end());
    }

    Triangles.reserve(records.size());
    for (const TBuildRecord& r : records) {
        const TVector3f* p = &corners[std::size_t(r.Source) * 3];
        TTriangle t;
        t.Normal = TriangleNormal(p[0], p[1], p[2]);
        t.P[0] = p[0];
        t.P[1] = p[1];
        t.P[2] = p[2];
        for (int k = 0; k < 3; ++k) t.Centre[k] = r.Lo[k] + (r.Hi[k] - r.Lo[k]) * 0.5f;
        double reach2 = 0.0;
        for (int c = 0; c < 3; ++c) {
            const double dx = double(p[c].x) - t.Centre[0], dy = double(p[c].y) - t.Centre[1],
                         dz = double(p[c].z) - t.Centre[2];
            reach2 = std::max(reach2, dx * dx + dy * dy + dz * dz);
        }
        // Rounded up so the sphere surely holds the triangle.
        t.Reach = static_cast<float>(std::sqrt(reach2) * (1.0 + 1e-6) + 1e-6);
        t.Index = int32_t(r.Source);
        Triangles.push_back(t);
    }
}

bool TSearchTree::SphereSweepIntersect(const TSweepQuery& q, TSweepHit& Hit) const
{
    if (Nodes.empty()) return false;
    if (!(q.Radius >= 0.0) || !(q.MaxTravel >= 0.0)) return false;

    double best = INFINITY;
    int32_t bestIndex = std::numeric_limits<int32_t>::max();
    TVec3d bestPoint;
    const double limit = q.MaxTravel + BoundSlack;
    const double s[3] = {q.Start.x, q.Start.y, q.Start.z}, d[3] = {q.Dir.x, q.Dir.y, q.Dir.z};
    const double inv[3] = {1.0 / d[0], 1.0 / d[1], 1.0 / d[2]};

    const auto nodeBound = [&](const TNode& n) {
        const TVec3d centre{0.5 * (double(n.Min[0]) + n.Max[0]), 0.5 * (double(n.Min[1]) + n.Max[1]),
                            0.5 * (double(n.Min[2]) + n.Max[2])};
        const TVec3d half{0.5 * (double(n.Max[0]) - n.Min[0]), 0.5 * (double(n.Max[1]) - n.Min[1]),
                          0.5 * (double(n.Max[2]) - n.Min[2])};
        // Cheapest first: a box lying wholly beyond the best travel so far.
        const double axialHalf = std::abs(d[0]) * half.x + std::abs(d[1]) * half.y + std::abs(d[2]) * half.z;
        const double near = Dot(centre - q.Start, q.Dir) - axialHalf - q.Radius;
        if (near > best + BoundSlack) return near;
        // The box grown by the radius must meet the line of motion ahead of Start.
        double enter = 0.0, leave = INFINITY;
        for (int k = 0; k < 3; ++k) {
            const double lo = n.Min[k] - q.Radius, hi = n.Max[k] + q.Radius;
            if (d[k] == 0.0) {
                if (s[k] < lo || s[k] > hi) return double(INFINITY);
                continue;
            }
            double t0 = (lo - s[k]) * inv[k], t1 = (hi - s[k]) * inv[k];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        if (enter > leave + BoundSlack) return double(INFINITY);
        return std::max(BoxBound(q, centre, half), enter);
    };

    // Depth first, nearer child first. The tree is balanced, so the stack
    // never holds more than one entry per level.
    struct TEntry {
        double Bound;
        int32_t Node;
    };
    TEntry stack[64];
    int top = 0;

    // Neighbouring probes mostly touch the same triangle, so the last winner
    // on this thread gives a travel to beat from the start. Any contact is a
    // fair start: the search below still opens everything that could match
    // or beat it, so the answer does not depend on the hint.
    thread_local const TSearchTree* hintTree = nullptr;
    thread_local std::size_t hint = 0;
    const auto test = [&](std::size_t i) {
        const TTriangle& t = Triangles[i];
        double travel;
        TVec3d point;
        // Only a travel up to the best so far can matter (equal ones for the
        // order rule), which lets the test give up early.
        TSweepQuery near = q;
        near.MaxTravel = std::min(q.MaxTravel, best + BoundSlack);
        if (!SweepTriangle(near, t.P[0], t.P[1], t.P[2], t.Normal, travel, point)) return;
        if (!(travel <= q.MaxTravel)) return;
        if (travel < best || (travel == best && t.Index < bestIndex)) {
            best = travel;
            bestIndex = t.Index;
            bestPoint = point;
            hint = i;
        }
    };
    if (hintTree == this && hint < Triangles.size()) test(hint);
    hintTree = this;
    const double rootBound = nodeBound(Nodes[0]);
    if (!(rootBound <= limit)) return false;
    stack[top++] = {rootBound, 0};

    while (top > 0) {
        const TEntry e = stack[--top];
        if (e.Bound > best + BoundSlack) continue;
        const TNode& n = Nodes[static_cast<std::size_t>(e.Node)];
        if (n.Count > 0) {
            for (int32_t i = n.First; i < n.First + n.Count; ++i) {
                const TTriangle& t = Triangles[static_cast<std::size_t>(i)];
                const TVec3d c{t.Centre[0], t.Centre[1], t.Centre[2]};
                if (Dot(c - q.Start, q.Dir) - t.Reach - q.Radius > best + BoundSlack) continue;
                const double b = SphereBound(q, c, t.Reach);
                if (b > best + BoundSlack || b > limit) continue;
                test(static_cast<std::size_t>(i));
            }
            continue;
        }
        const TEntry first{nodeBound(Nodes[static_cast<std::size_t>(e.Node) + 1]), e.Node + 1};
        const TEntry second{nodeBound(Nodes[static_cast<std::size_t>(n.First)]), n.First};
        const bool firstNearer = first.Bound <= second.Bound;
        const TEntry& nearer = firstNearer ? first : second;
        const TEntry& farther = firstNearer ? second : first;
        if (farther.Bound <= limit && farther.Bound <= best + BoundSlack) stack[top++] = farther;
        if (nearer.Bound <= limit && nearer.Bound <= best + BoundSlack) stack[top++] = nearer;
    }
    if (bestIndex == std::numeric_limits<int32_t>::max()) return false;
    Hit.Travel = best;
    Hit.Point = bestPoint;
    Hit.Triangle = bestIndex;
    return true;
}
