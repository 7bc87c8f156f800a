// Building the search tree: median splits, least-area splits near the leaves, two threads below the root, slabs for small patches.
#include "toolpath/search_tree.h"

#include <algorithm>
#include <cmath>

#include "base/two_threads.h"
#include "model/page_advice.h"

namespace {

constexpr uint32_t LeafSize = SearchTreeLeafSize;
// Node and triangle positions are int32_t, which bounds the size of a tree.
constexpr std::size_t MostTriangles = INT32_MAX;
// Above this many triangles the build shares its work with a second thread.
constexpr uint32_t ParallelLimit = 4096;

// Whether all of a corner's coordinates are finite, without branches.
bool FiniteCorner(const TVector3f& p) { return std::isfinite(p.x) & std::isfinite(p.y) & std::isfinite(p.z); }

// Triangles as the build sorts them: their boxes, and their place in the
// model's triangle order.
struct TBuildRecord {
    float Lo[3];
    float Hi[3];
    uint32_t Source;
};

// A box centre along axis k, doubled (Lo + Hi). In double, because two
// floats near the largest float would add up to an infinity, and the spread
// of centres only a few denormals apart would give an infinite bin scale.
double Centre(const TBuildRecord& r, int k) { return double(r.Lo[k]) + double(r.Hi[k]); }

// The extent of the box centres of records[begin, end) (stored doubled)
// and the axis along which it is longest.
struct TCentreSpan {
    double Lo[3] = {INFINITY, INFINITY, INFINITY};
    double Hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    int Axis = 0;
};

// Above this many triangles a split's axis is chosen from an even sample of
// their centres: a longest axis hardly differs from that of the whole, and
// measuring every centre at every level was a third of the build.
constexpr uint32_t SampledSpanLimit = 1024;

TCentreSpan CentreSpan(const std::vector<TBuildRecord>& records, uint32_t begin, uint32_t end)
{
    TCentreSpan span;
    const uint32_t step = end - begin > SampledSpanLimit ? (end - begin) / (SampledSpanLimit / 2) : 1;
    for (uint32_t i = begin; i < end; i += step)
        for (int k = 0; k < 3; ++k) {
            const double c = Centre(records[i], k);
            span.Lo[k] = std::min(span.Lo[k], c);
            span.Hi[k] = std::max(span.Hi[k], c);
        }
    for (int k = 1; k < 3; ++k)
        if (span.Hi[k] - span.Lo[k] > span.Hi[span.Axis] - span.Lo[span.Axis]) span.Axis = k;
    return span;
}

// Splits records[begin, end) at its median along Axis of the box centres.
uint32_t SplitAtMedian(std::vector<TBuildRecord>& records, uint32_t begin, uint32_t end, int axis)
{
    const uint32_t mid = begin + (end - begin) / 2;
    // Compared in floats, which only the tree's shape depends on: at worst
    // two centres near the largest float both come out infinite and tie.
    std::nth_element(records.begin() + begin, records.begin() + mid, records.begin() + end,
                     [axis](const TBuildRecord& a, const TBuildRecord& b) {
                         return a.Lo[axis] + a.Hi[axis] < b.Lo[axis] + b.Hi[axis];
                     });
    return mid;
}

// Splits records[begin, end) at its median along the longest axis of the box centres.
uint32_t SplitAtMedian(std::vector<TBuildRecord>& records, uint32_t begin, uint32_t end)
{
    return SplitAtMedian(records, begin, end, CentreSpan(records, begin, end).Axis);
}

// Below this many triangles a split looks for the least box area instead of
// the median: small, tight boxes near the leaves keep a sweep from opening
// what it does not touch, and higher up the median keeps the build fast.
constexpr uint32_t AreaSplitLimit = 256;

// A split by area leaves each half at least one in this many of the node's
// triangles: the least area may lie at a lopsided split, and a run of those
// would make the tree deep.
constexpr uint32_t AreaSplitLeastShare = 8;

// How many levels below the root a leaf can lie in a tree of at most Count
// triangles. Above AreaSplitLimit every split is at the median, so a level's
// parts hold at most half, rounded up, of the level above; below it a split
// by area may leave all but an eighth in one part, and there a subtree is the
// deeper the more triangles it holds, so AreaSplitLimit of them go deepest.
constexpr int32_t DepthBound(uint64_t Count)
{
    int32_t depth = 0;
    for (; Count > AreaSplitLimit; ++depth) Count -= Count / 2;
    for (Count = AreaSplitLimit; Count > LeafSize; ++depth) Count -= Count / AreaSplitLeastShare;
    return depth;
}
static_assert(DepthBound(MostTriangles) <= SearchTreeDepthLimit);

// Splits records[begin, end) where the summed surface areas of the two
// halves' boxes, each weighted by its number of triangles, are least, among
// the borders of equal bins of the box centres along their longest axis.
// Falls back to the median when all centres fall into one bin or a half would
// hold less than an eighth, which also bounds the depth of the tree.
// Span is that of the centres of records[begin, end). When Halves is given
// and the split is by area, it receives the spans of the two halves, which
// the bins collect on the way, and Collected turns true; a median split
// leaves both alone.
uint32_t SplitByArea(std::vector<TBuildRecord>& records, uint32_t begin, uint32_t end, const TCentreSpan& span,
                     TCentreSpan (*Halves)[2], bool& Collected)
{
    constexpr int Bins = 12;
    const double* clo = span.Lo;
    const double* chi = span.Hi;
    const int axis = span.Axis;
    struct TBin {
        float Lo[3] = {INFINITY, INFINITY, INFINITY};
        float Hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        uint32_t Count = 0;
        // Selects written out in full, so they compile to min and max
        // instructions rather than a branch around each store.
        void Add(const float* lo, const float* hi)
        {
            const float l0 = Lo[0], l1 = Lo[1], l2 = Lo[2], h0 = Hi[0], h1 = Hi[1], h2 = Hi[2];
            Lo[0] = lo[0] < l0 ? lo[0] : l0;
            Lo[1] = lo[1] < l1 ? lo[1] : l1;
            Lo[2] = lo[2] < l2 ? lo[2] : l2;
            Hi[0] = hi[0] > h0 ? hi[0] : h0;
            Hi[1] = hi[1] > h1 ? hi[1] : h1;
            Hi[2] = hi[2] > h2 ? hi[2] : h2;
        }
        float HalfArea() const
        {
            const float x = Hi[0] - Lo[0], y = Hi[1] - Lo[1], z = Hi[2] - Lo[2];
            return x * y + y * z + z * x;
        }
    };
    // Spread and scale are finite and positive here (the centres are finite
    // doubles), so the offset times the scale lies in [0, Bins].
    const auto binOf = [&](const TBuildRecord& r, int k, double scale) {
        return std::clamp(int((Centre(r, k) - clo[k]) * scale), 0, Bins - 1);
    };
    const uint32_t n = end - begin, least = n / AreaSplitLeastShare;
    if (!(chi[axis] > clo[axis])) return SplitAtMedian(records, begin, end, axis);
    const double scale = Bins / (chi[axis] - clo[axis]);
    TBin bins[Bins];
    TCentreSpan centres[Bins];
    for (uint32_t i = begin; i < end; ++i) {
        const int bin = binOf(records[i], axis, scale);
        TBin& b = bins[bin];
        ++b.Count;
        b.Add(records[i].Lo, records[i].Hi);
        if (Halves)
            for (int k = 0; k < 3; ++k) {
                const double c = Centre(records[i], k);
                centres[bin].Lo[k] = std::min(centres[bin].Lo[k], c);
                centres[bin].Hi[k] = std::max(centres[bin].Hi[k], c);
            }
    }
    float rightCost[Bins];
    TBin right;
    for (int b = Bins - 1; b > 0; --b) {
        right.Count += bins[b].Count;
        right.Add(bins[b].Lo, bins[b].Hi);
        rightCost[b] = right.HalfArea() * float(right.Count);
    }
    float bestCost = INFINITY;
    int bestBin = -1;
    TBin left;
    for (int b = 0; b + 1 < Bins; ++b) {
        left.Count += bins[b].Count;
        left.Add(bins[b].Lo, bins[b].Hi);
        if (left.Count < least || n - left.Count < least || left.Count == 0 || left.Count == n) continue;
        const float cost = left.HalfArea() * float(left.Count) + rightCost[b + 1];
        if (cost < bestCost) {
            bestCost = cost;
            bestBin = b;
        }
    }
    if (bestBin < 0) return SplitAtMedian(records, begin, end, axis);
    if (Halves) {
        for (int b = 0; b < Bins; ++b) {
            TCentreSpan& half = (*Halves)[b <= bestBin ? 0 : 1];
            for (int k = 0; k < 3; ++k) {
                half.Lo[k] = std::min(half.Lo[k], centres[b].Lo[k]);
                half.Hi[k] = std::max(half.Hi[k], centres[b].Hi[k]);
            }
        }
        for (TCentreSpan& half : *Halves)
            for (int k = 1; k < 3; ++k)
                if (half.Hi[k] - half.Lo[k] > half.Hi[half.Axis] - half.Lo[half.Axis]) half.Axis = k;
        Collected = true;
    }
    const auto middle = std::partition(records.begin() + begin, records.begin() + end,
                                       [&](const TBuildRecord& r) { return binOf(r, axis, scale) <= bestBin; });
    return uint32_t(middle - records.begin());
}

TSearchTreeNode Union(const TSearchTreeNode& a, const TSearchTreeNode& b, int32_t second)
{
    TSearchTreeNode n{};
    for (int k = 0; k < 3; ++k) {
        n.Box[k] = std::min(a.Box[k], b.Box[k]);
        n.Box[k + 3] = std::max(a.Box[k + 3], b.Box[k + 3]);
    }
    n.First = second;
    n.Count = 0;
    return n;
}

// Builds the subtree over records[begin, end) in depth-first order into nodes,
// with node indices counted from offset.
// Span, when given, is that of the centres of records[begin, end).
void BuildRange(std::vector<TBuildRecord>& records, uint32_t begin, uint32_t end, std::vector<TSearchTreeNode>& nodes,
                int32_t offset, const TCentreSpan* span = nullptr)
{
    const std::size_t self = nodes.size();
    nodes.push_back(TSearchTreeNode{});
    if (end - begin <= LeafSize) {
        TSearchTreeNode leaf{};
        for (int k = 0; k < 3; ++k) {
            leaf.Box[k] = INFINITY;
            leaf.Box[k + 3] = -INFINITY;
        }
        leaf.First = int32_t(begin);
        leaf.Count = int32_t(end - begin);
        for (uint32_t i = begin; i < end; ++i)
            for (int k = 0; k < 3; ++k) {
                leaf.Box[k] = std::min(leaf.Box[k], records[i].Lo[k]);
                leaf.Box[k + 3] = std::max(leaf.Box[k + 3], records[i].Hi[k]);
            }
        nodes[self] = leaf;
        return;
    }
    // Below the area limit the halves' spans come with the split, unless
    // they will be leaves and need none.
    TCentreSpan halves[2];
    bool known = false;
    uint32_t mid;
    if (end - begin <= AreaSplitLimit) {
        const bool collect = end - begin > 2 * LeafSize;
        mid = SplitByArea(records, begin, end, span ? *span : CentreSpan(records, begin, end),
                          collect ? &halves : nullptr, known);
    } else {
        mid = SplitAtMedian(records, begin, end);
    }
    BuildRange(records, begin, mid, nodes, offset, known ? &halves[0] : nullptr);
    const std::size_t second = nodes.size();
    BuildRange(records, mid, end, nodes, offset, known ? &halves[1] : nullptr);
    nodes[self] = Union(nodes[self + 1], nodes[second], int32_t(second) + offset);
}

// Slabs pay off for patches small enough to be nearly flat. Radial sweeps
// start from small subtrees (see TSweepFan), leaves or pairs of them on a
// fine mesh, and bound the nodes above those only rarely, so larger nodes
// are left without one: measuring every corner for each level above took a
// fifth of the build.
constexpr uint32_t SlabLimit = 2 * LeafSize;

struct TSlabSum {
    double Area[3];  // the sum of the corner-order cross products: twice the area-weighted normal
    uint32_t Begin, End;
};

void SetSlab(TSearchTreeNode& n, const TSlabSum& sum, const TCornerRows& rows)
{
    const double length =
        std::sqrt(sum.Area[0] * sum.Area[0] + sum.Area[1] * sum.Area[1] + sum.Area[2] * sum.Area[2]);
    if (!(length > 0.0) || !std::isfinite(length)) return;
    float axis[3];
    for (int k = 0; k < 3; ++k) axis[k] = float(sum.Area[k] / length);
    // Products of two floats are exact in double, so only the sums round.
    // Four lanes of their own, so that the loop runs as vector code.
    constexpr uint32_t Lanes = 4;
    double lows[Lanes], highs[Lanes];
    std::fill_n(lows, Lanes, INFINITY);
    std::fill_n(highs, Lanes, -INFINITY);
    const double ax = axis[0], ay = axis[1], az = axis[2];
    for (std::size_t k = 0; k < 3; ++k) {
        const float* x = rows.Data + 3 * k * rows.Stride;
        const float* y = x + rows.Stride;
        const float* z = y + rows.Stride;
        uint32_t i = sum.Begin;
        for (; i + Lanes <= sum.End; i += Lanes)
            for (uint32_t j = 0; j < Lanes; ++j) {
                const double v = ax * x[i + j] + ay * y[i + j] + az * z[i + j];
                lows[j] = std::min(lows[j], v);
                highs[j] = std::max(highs[j], v);
            }
        for (; i < sum.End; ++i) {
            const double v = ax * x[i] + ay * y[i] + az * z[i];
            lows[0] = std::min(lows[0], v);
            highs[0] = std::max(highs[0], v);
        }
    }
    const double low = std::min({lows[0], lows[1], lows[2], lows[3]}),
                 high = std::max({highs[0], highs[1], highs[2], highs[3]});
    // Widened by a few units of the last place, then rounded outwards to floats.
    const double margin = 1e-12 * std::max(std::abs(low), std::abs(high));
    float lo = float(low - margin), hi = float(high + margin);
    if (double(lo) > low - margin) lo = std::nextafter(lo, -INFINITY);
    if (double(hi) < high + margin) hi = std::nextafter(hi, INFINITY);
    for (int k = 0; k < 3; ++k) n.Axis[k] = axis[k];
    n.Low = lo;
    n.High = hi;
}

TSlabSum FillSlabs(std::vector<TSearchTreeNode>& nodes, const TCornerRows& rows, int32_t index)
{
    TSearchTreeNode& n = nodes[std::size_t(index)];
    TSlabSum sum{};
    if (n.Count > 0) {
        sum.Begin = uint32_t(n.First);
        sum.End = uint32_t(n.First + n.Count);
        for (uint32_t i = sum.Begin; i < sum.End; ++i) {
            const TVec3d a = ToVec3d(rows.At(i, 0));
            const TVec3d c = Cross(ToVec3d(rows.At(i, 1)) - a, ToVec3d(rows.At(i, 2)) - a);
            sum.Area[0] += c.x;
            sum.Area[1] += c.y;
            sum.Area[2] += c.z;
        }
    } else {
        const TSlabSum l = FillSlabs(nodes, rows, index + 1), r = FillSlabs(nodes, rows, n.First);
        sum.Begin = l.Begin;
        sum.End = r.End;
        for (int k = 0; k < 3; ++k) sum.Area[k] = l.Area[k] + r.Area[k];
    }
    if (sum.End - sum.Begin <= SlabLimit) SetSlab(nodes[std::size_t(index)], sum, rows);
    return sum;
}

}  // namespace

void TSearchTree::Build(const TFreeForm& Model)
{
    Clear();
    const TMeshObject* soup =
        Model.MeshObjects.size() == 1 && Model.MeshObjects[0].Mode == momTriangles ? &Model.MeshObjects[0] : nullptr;
    std::size_t total = soup ? soup->Vertices.size() / 3 : 0;
    if (!soup) ForEachTriangle(Model, [&](const TVector3f&, const TVector3f&, const TVector3f&) { ++total; });
    if (total == 0 || total > MostTriangles) return;

    // A triangle with a corner that is not finite never takes part in a
    // sweep (its normal is not a number), and it would spoil the boxes.
    const auto usable = [](const TVector3f& p1, const TVector3f& p2, const TVector3f& p3) {
        return FiniteCorner(p1) & FiniteCorner(p2) & FiniteCorner(p3);
    };
    const auto recordOf = [](const TVector3f& p1, const TVector3f& p2, const TVector3f& p3, uint32_t i) {
        return TBuildRecord{
            {std::min({p1.x, p2.x, p3.x}), std::min({p1.y, p2.y, p3.y}), std::min({p1.z, p2.z, p3.z})},
            {std::max({p1.x, p2.x, p3.x}), std::max({p1.y, p2.y, p3.y}), std::max({p1.z, p2.z, p3.z})},
            i};
    };
    std::vector<TBuildRecord> records;
    ReserveWhole(records, total);
    if (soup && total > ParallelLimit) {
        // One triangle list, as a file gives it: the records are made on two
        // threads, those of unusable triangles marked and dropped after.
        records.resize(total);
        bool dropped = false;
        const auto fill = [&](uint32_t from, uint32_t to, bool& Dropped) {
            const TVector3f* v = soup->Vertices.data();
            for (uint32_t i = from; i < to; ++i) {
                const TVector3f& p1 = v[3 * std::size_t(i)];
                const TVector3f& p2 = v[3 * std::size_t(i) + 1];
                const TVector3f& p3 = v[3 * std::size_t(i) + 2];
                records[i] = recordOf(p1, p2, p3, usable(p1, p2, p3) ? i : UINT32_MAX);
                Dropped |= records[i].Source == UINT32_MAX;
            }
        };
        bool droppedHere = false;
        const uint32_t half = uint32_t(total / 2);
        OnTwoThreads([&](int Share) {
            if (Share == 0) fill(0, half, dropped);
            else fill(half, uint32_t(total), droppedHere);
        });
        if (dropped || droppedHere)
            records.erase(std::remove_if(records.begin(), records.end(),
                                         [](const TBuildRecord& r) { return r.Source == UINT32_MAX; }),
                          records.end());
    } else {
        uint32_t next = 0;
        ForEachTriangle(Model, [&](const TVector3f& p1, const TVector3f& p2, const TVector3f& p3) {
            const uint32_t i = next++;
            if (usable(p1, p2, p3)) records.push_back(recordOf(p1, p2, p3, i));
        });
    }
    if (records.empty()) return;

    // Big trees build the two halves below the root on two threads.
    const uint32_t n = uint32_t(records.size());
    if (n <= ParallelLimit) {
        BuildRange(records, 0, n, Nodes, 0);
    } else {
        const uint32_t mid = SplitAtMedian(records, 0, n);
        std::vector<TSearchTreeNode> right;
        ReserveLarge(Nodes, 2 * (n / LeafSize + 2));
        right.reserve(2 * ((n - mid) / LeafSize + 2));
        Nodes.push_back(TSearchTreeNode{});
        // The second half's indices are known only once the first is done,
        // so it is built from 0 and shifted afterwards.
        OnTwoThreads([&](int Share) {
            if (Share == 0) BuildRange(records, 0, mid, Nodes, 0);
            else BuildRange(records, mid, n, right, 0);
        });
        const int32_t shift = int32_t(Nodes.size());
        for (TSearchTreeNode& b : right)
            if (b.Count == 0) b.First += shift;
        Nodes[0] = Union(Nodes[1], right[0], shift);
        Nodes.insert(Nodes.end(), right.begin(), right.end());
    }

    // The corners go straight from the model to their places in the tree,
    // without a copy in the model's order. Each row's padding is zero; the
    // rest is written once.
    CornerStride = n + LeafSize;
    Corners.reset(new float[9 * CornerStride]);
    AdviseHugePages(Corners.get(), 9 * CornerStride * sizeof(float));
    PopulatePages(Corners.get(), 9 * CornerStride * sizeof(float));
    for (std::size_t row = 0; row < 9; ++row)
        std::fill_n(Corners.get() + row * CornerStride + n, LeafSize, 0.0f);
    ReserveWhole(Sources, n);
    Sources.resize(n);
    if (soup) {
        // One triangle list: triangle s is corners 3 s ... 3 s + 2, so each
        // place in the tree fetches its own, both halves at once.
        const auto gather = [&](uint32_t from, uint32_t to) {
            float* c = Corners.get();
            const std::size_t stride = CornerStride;
            for (uint32_t i = from; i < to; ++i) {
                const uint32_t source = records[i].Source;
                Sources[i] = int32_t(source);
                const TVector3f* p = soup->Vertices.data() + 3 * std::size_t(source);
                for (std::size_t k = 0; k < 3; ++k) {
                    c[(3 * k + 0) * stride + i] = p[k].x;
                    c[(3 * k + 1) * stride + i] = p[k].y;
                    c[(3 * k + 2) * stride + i] = p[k].z;
                }
            }
        };
        if (n <= ParallelLimit) {
            gather(0, n);
        } else {
            OnTwoThreads([&](int Share) {
                if (Share == 0) gather(0, n / 2);
                else gather(n / 2, n);
            });
        }
    } else {
        std::vector<uint32_t> place(total, UINT32_MAX);
        for (uint32_t i = 0; i < n; ++i) {
            place[records[i].Source] = i;
            Sources[i] = int32_t(records[i].Source);
        }
        uint32_t source = 0;
        ForEachTriangle(Model, [&](const TVector3f& p1, const TVector3f& p2, const TVector3f& p3) {
            const uint32_t i = place[source++];
            if (i == UINT32_MAX) return;
            const TVector3f* corner[3] = {&p1, &p2, &p3};
            for (std::size_t k = 0; k < 3; ++k) {
                Corners[(3 * k + 0) * CornerStride + i] = corner[k]->x;
                Corners[(3 * k + 1) * CornerStride + i] = corner[k]->y;
                Corners[(3 * k + 2) * CornerStride + i] = corner[k]->z;
            }
        });
    }
    std::vector<TBuildRecord>().swap(records);
    Extent = 0.0;
    for (const float v : Nodes[0].Box) Extent = std::max(Extent, std::abs(double(v)));

    // The two subtrees below the root are independent.
    if (Nodes[0].Count > 0) {
        FillSlabs(Nodes, Rows(), 0);
    } else {
        const int32_t second = Nodes[0].First;
        OnTwoThreads([&](int Share) { FillSlabs(Nodes, Rows(), Share == 0 ? 1 : second); });
    }
}

