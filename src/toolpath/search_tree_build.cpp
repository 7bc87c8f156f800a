// Building the search tree: median splits along the longest axis, the two halves below the root on two threads.
#include "toolpath/search_tree.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

constexpr uint32_t LeafSize = SearchTreeLeafSize;

bool Finite(const TVector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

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

    Triangles.resize(records.size());
    double extent = 0.0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TBuildRecord& r = records[i];
        const TVector3f* p = &corners[std::size_t(r.Source) * 3];
        TSearchTreeTriangle& t = Triangles[i];
        t.P[0] = p[0];
        t.P[1] = p[1];
        t.P[2] = p[2];
        t.Index = int32_t(r.Source);
        t.Normal = TriangleNormal(p[0], p[1], p[2]);
        for (int k = 0; k < 3; ++k) extent = std::max({extent, std::abs(double(r.Lo[k])), std::abs(double(r.Hi[k]))});
    }
    Extent = extent;
}

