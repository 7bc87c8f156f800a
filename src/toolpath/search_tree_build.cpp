// Building the search tree: exact copies of triangles left out, median splits, least-area splits near the leaves, two threads below the root, slabs for small patches.
#include "toolpath/search_tree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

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

// Exact copies of a triangle: the same nine coordinates, bit for bit, in the
// same corner order. A sweep meets a copy exactly as it meets the first (the
// same travel and point, and equal travels go to the first in the model's
// order), so a copy only costs time: a mesh of many copies made each sweep
// test every one of them. The same corners in another order are kept. The
// other way round the triangle faces the other way, and a sweep passes
// through a triangle that faces away; turned round, it is the same face, but
// its normal and contact are worked out from another first corner and round
// differently.
//
// The hash of a triangle's nine coordinates, by their bits; never 0, which
// marks a triangle left out for its corners.
uint32_t CornerHash(const TVector3f* Corners)
{
    uint32_t words[9];
    static_assert(sizeof words == 3 * sizeof(TVector3f));
    std::memcpy(words, Corners, sizeof words);
    // Independent products, so the nine words are taken side by side; the
    // last steps mix every bit into the top ones, which pick the bucket.
    constexpr uint64_t Factors[9] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                     0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull,
                                     0xA0761D6478BD642Full, 0xE7037ED1A0B428DBull, 0x8EBC6AF09C88C6E3ull};
    uint64_t h = 0;
    for (int k = 0; k < 9; ++k) h += (words[k] + 1ull) * Factors[k];
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    const uint32_t top = uint32_t(h >> 32);
    return top == 0 ? 1 : top;
}

// A bucket of the copy search holds about this many triangles, so that its
// table stays in the cache.
constexpr uint32_t CopyBucketSize = 2048;

// Marks every triangle that is an exact copy of one before it in the
// model's order: its record's Source becomes UINT32_MAX. Records, Corners
// (three each) and Hashes (CornerHash, or 0 for a triangle left out) are all
// by the model's order. Returns how many were marked. The triangles go into
// buckets by their hash, keeping their order, and each bucket is searched
// with a table of its own; large lists on two threads.
std::size_t MarkCopies(std::vector<TBuildRecord>& Records, const TVector3f* Corners,
                       const std::vector<uint32_t>& Hashes)
{
    const uint32_t n = uint32_t(Hashes.size());
    if (n < 2) return 0;
    int bits = 0;
    while (bits < 16 && (n >> bits) > CopyBucketSize) ++bits;
    const uint32_t buckets = 1u << bits;
    const auto bucketOf = [bits](uint32_t h) { return bits == 0 ? 0u : h >> (32 - bits); };
    const auto cornersOf = [Corners](uint32_t i) { return Corners + 3 * std::size_t(i); };
    const bool two = n > ParallelLimit;
    const uint32_t half = two ? n / 2 : n;
    const auto onShares = [two](auto&& f) {
        if (two) {
            OnTwoThreads(f);
        } else {
            f(0);
            f(1);
        }
    };

    // Per share, then per bucket: how many, then where the next one goes.
    std::vector<uint32_t> counts(2 * std::size_t(buckets), 0);
    onShares([&](int Share) {
        uint32_t* count = counts.data() + std::size_t(Share) * buckets;
        for (uint32_t i = Share == 0 ? 0 : half, end = Share == 0 ? half : n; i < end; ++i)
            if (Hashes[i] != 0) ++count[bucketOf(Hashes[i])];
    });
    // Within a bucket the first share's triangles come first, so a bucket
    // holds its triangles in the model's order.
    std::vector<uint32_t> starts(std::size_t(buckets) + 1, 0);
    uint32_t largest = 0;
    for (uint32_t b = 0; b < buckets; ++b) {
        const uint32_t first = counts[b], second = counts[buckets + b];
        starts[b + 1] = starts[b] + first + second;
        largest = std::max(largest, first + second);
        counts[b] = starts[b];
        counts[buckets + b] = starts[b] + first;
    }
    // Each triangle's hash beside it, so that a bucket's search reads only
    // its own part of this list.
    struct TEntry {
        uint32_t Hash, Triangle;
    };
    std::vector<TEntry> order;
    ReserveWhole(order, starts[buckets]);
    order.resize(starts[buckets]);
    onShares([&](int Share) {
        uint32_t* next = counts.data() + std::size_t(Share) * buckets;
        for (uint32_t i = Share == 0 ? 0 : half, end = Share == 0 ? half : n; i < end; ++i)
            if (Hashes[i] != 0) order[next[bucketOf(Hashes[i])]++] = {Hashes[i], i};
    });

    std::size_t marked[2] = {0, 0};
    onShares([&](int Share) {
        // At most half full, so a search ends soon at an empty slot.
        std::vector<uint32_t> table(std::bit_ceil(2 * uint64_t(largest)));
        const uint32_t from = Share == 0 ? 0 : (buckets + 1) / 2, to = Share == 0 ? (buckets + 1) / 2 : buckets;
        for (uint32_t b = from; b < to; ++b) {
            const TEntry* entries = order.data() + starts[b];
            const uint32_t count = starts[b + 1] - starts[b];
            const uint64_t mask = std::bit_ceil(2 * uint64_t(count)) - 1;
            std::fill_n(table.begin(), mask + 1, UINT32_MAX);
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t h = entries[k].Hash, i = entries[k].Triangle;
                for (uint64_t slot = h & mask;; slot = (slot + 1) & mask) {
                    const uint32_t j = table[slot];
                    if (j == UINT32_MAX) {
                        table[slot] = k;
                        break;
                    }
                    if (entries[j].Hash == h &&
                        std::memcmp(cornersOf(i), cornersOf(entries[j].Triangle), 3 * sizeof(TVector3f)) == 0) {
                        // The two shares' buckets hold different triangles.
                        Records[i].Source = UINT32_MAX;
                        ++marked[Share];
                        break;
                    }
                }
            }
        }
    });
    return marked[0] + marked[1];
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
    // The record of triangle i in the model's order and its CornerHash;
    // Source UINT32_MAX and hash 0 for a triangle left out.
    const auto make = [&](const TVector3f* p, uint32_t i, TBuildRecord& Record, uint32_t& Hash) {
        const bool use = usable(p[0], p[1], p[2]);
        Record = TBuildRecord{{std::min({p[0].x, p[1].x, p[2].x}), std::min({p[0].y, p[1].y, p[2].y}),
                               std::min({p[0].z, p[1].z, p[2].z})},
                              {std::max({p[0].x, p[1].x, p[2].x}), std::max({p[0].y, p[1].y, p[2].y}),
                               std::max({p[0].z, p[1].z, p[2].z})},
                              use ? i : UINT32_MAX};
        Hash = use ? CornerHash(p) : 0;
        return use;
    };
    // The corners by the model's triangle order: a triangle list's own, or
    // those of the face groups, copied out once.
    std::vector<TVector3f> gathered;
    if (!soup) {
        ReserveWhole(gathered, 3 * total);
        ForEachTriangle(Model, [&](const TVector3f& p1, const TVector3f& p2, const TVector3f& p3) {
            gathered.insert(gathered.end(), {p1, p2, p3});
        });
    }
    const TVector3f* const corners = soup ? soup->Vertices.data() : gathered.data();

    // The records in the model's order, made on two threads for a large
    // model; those of triangles left out are marked and dropped after, with
    // the copies.
    std::vector<TBuildRecord> records;
    ReserveWhole(records, total);
    records.resize(total);
    std::vector<uint32_t> hashes;
    ReserveWhole(hashes, total);
    hashes.resize(total);
    bool leftOut[2] = {false, false};
    const auto fill = [&](uint32_t from, uint32_t to, bool& LeftOut) {
        for (uint32_t i = from; i < to; ++i) LeftOut |= !make(corners + 3 * std::size_t(i), i, records[i], hashes[i]);
    };
    if (total <= ParallelLimit) {
        fill(0, uint32_t(total), leftOut[0]);
    } else {
        const uint32_t half = uint32_t(total / 2);
        OnTwoThreads([&](int Share) {
            if (Share == 0) fill(0, half, leftOut[0]);
            else fill(half, uint32_t(total), leftOut[1]);
        });
    }
    Copies = MarkCopies(records, corners, hashes);
    std::vector<uint32_t>().swap(hashes);
    if (leftOut[0] || leftOut[1] || Copies > 0)
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [](const TBuildRecord& r) { return r.Source == UINT32_MAX; }),
                      records.end());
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

    // The corners go from the model's order straight to their places in the
    // tree. Each row's padding is zero; the rest is written once.
    CornerStride = n + LeafSize;
    Corners.reset(new float[9 * CornerStride]);
    AdviseHugePages(Corners.get(), 9 * CornerStride * sizeof(float));
    PopulatePages(Corners.get(), 9 * CornerStride * sizeof(float));
    for (std::size_t row = 0; row < 9; ++row)
        std::fill_n(Corners.get() + row * CornerStride + n, LeafSize, 0.0f);
    ReserveWhole(Sources, n);
    Sources.resize(n);
    // Triangle s is corners 3 s ... 3 s + 2, so each place in the tree
    // fetches its own, both halves at once.
    const auto gather = [&](uint32_t from, uint32_t to) {
        float* c = Corners.get();
        const std::size_t stride = CornerStride;
        for (uint32_t i = from; i < to; ++i) {
            const uint32_t source = records[i].Source;
            Sources[i] = int32_t(source);
            const TVector3f* p = corners + 3 * std::size_t(source);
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
    std::vector<TBuildRecord>().swap(records);
    std::vector<TVector3f>().swap(gathered);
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

