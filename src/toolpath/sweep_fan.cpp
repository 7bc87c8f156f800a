// Cutting the search tree into small subtrees and listing them by angle about the rotary axis and place along it.
#include "toolpath/sweep_fan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/two_threads.h"
#include "model/page_advice.h"
#include "toolpath/search_tree.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double BucketWidth = 2.0 * Pi / TSweepFan::Buckets;
constexpr int32_t MaxSlices = 1024;
// The slices along the axis are at least this many reaches wide: narrower
// ones would only add slices for a sweep to read.
constexpr double SliceSize = 0.5;

// The bucket of an angle in [-pi, pi]; an index outside 0 .. Buckets - 1
// stands for the bucket it meets after wrapping round.
int32_t BucketIndex(double Angle) { return static_cast<int32_t>(std::floor((Angle + Pi) / BucketWidth)); }

int32_t Wrap(int32_t Index) { return ((Index % TSweepFan::Buckets) + TSweepFan::Buckets) % TSweepFan::Buckets; }

// A tree of more nodes than this is sorted on two threads.
constexpr std::size_t ParallelNodes = 4096;

double HalfDiagonal(const TSearchTreeNode& n)
{
    const TVec3d half = BoxHalf(n.Box);
    return std::sqrt(Dot(half, half)) * (1.0 + 1e-12);
}

// A subtree with the cells it is listed in: its slice's first cell and the
// buckets on either side of the axis (by default every bucket, near side only).
struct TPlacedPart {
    std::size_t Row = 0;
    int32_t NearLo = 0, NearHi = TSweepFan::Buckets - 1, FarLo = 0, FarHi = -1;
    double FarOutward = -INFINITY;
};

// Calls f for every bucket of lo .. hi, wrapping round, each once.
template <class F>
void ForBuckets(int32_t lo, int32_t hi, F&& f)
{
    if (hi < lo) return;
    if (hi - lo + 1 >= TSweepFan::Buckets) {
        for (int32_t b = 0; b < TSweepFan::Buckets; ++b) f(b);
        return;
    }
    for (int32_t b = lo; b <= hi; ++b) f(Wrap(b));
}

// How far out a subtree's box reaches in the directions of one bucket: the
// directions e across the axis at angles mid + x, |x| <= half (the bucket
// widened a little for rounding), make e = cos x M + sin x P with M and P the
// unit vectors across the axis at mid and a quarter turn on. So for a point X
// (X - axis) . e <= max(m, m cos half) + |p| sin half, where m and p are its
// parts along M and P, and over a box both are bounded through its centre and
// half sizes.
class TBucketDirections {
public:
    TBucketDirections(const TVec3d& E1, const TVec3d& E2)
    {
        for (int32_t b = 0; b < TSweepFan::Buckets; ++b) {
            const double mid = -Pi + (b + 0.5) * BucketWidth;
            Mid[b] = E1 * std::sin(mid) + E2 * std::cos(mid);
            Side[b] = E1 * std::cos(mid) - E2 * std::sin(mid);
        }
        const double half = 0.5 * BucketWidth + 1e-9;
        CosHalf = std::cos(half);
        SinHalf = std::sin(half) * (1.0 + 1e-12);
    }

    // For a box with centre c (from a point of the axis) and half sizes h.
    double Outward(int32_t Bucket, const TVec3d& c, const TVec3d& h) const
    {
        const TVec3d& m = Mid[Bucket];
        const TVec3d& p = Side[Bucket];
        const double along = Dot(c, m) + BoxReach(m, h), aside = std::abs(Dot(c, p)) + BoxReach(p, h);
        return std::max(along, along * CosHalf) + aside * SinHalf;
    }

private:
    TVec3d Mid[TSweepFan::Buckets], Side[TSweepFan::Buckets];
    double CosHalf = 1.0, SinHalf = 0.0;
};

}  // namespace

void TSweepFan::Clear()
{
    Tree = nullptr;
    FirstTriangles.clear();
    Parts.clear();
    Order.clear();
    Cells.clear();
    Spans.clear();
    Slices = 0;
}

bool TSweepFan::Build(const TSearchTree& Tree_, const TVec3d& Origin_, const TVec3d& Axis_, const TVec3d& Across,
                      double Reach_, double MaxTravel_)
{
    Clear();
    Origin = Origin_;
    Reach = Reach_;
    MaxTravel = MaxTravel_;
    const double axisLength = std::sqrt(Dot(Axis_, Axis_));
    if (Tree_.Empty() || !Finite(Origin) || !(axisLength > 0.0) || !std::isfinite(axisLength) || !(Reach > 0.0) ||
        !std::isfinite(Reach) || !(MaxTravel >= 0.0) || !std::isfinite(MaxTravel))
        return false;
    Axis = Axis_ * (1.0 / axisLength);
    E2 = Across - Axis * Dot(Across, Axis);
    const double across = std::sqrt(Dot(E2, E2));
    if (!(across > 1e-3) || !std::isfinite(across)) return false;
    E2 = E2 * (1.0 / across);
    E1 = Cross(E2, Axis);
    // Far more than the rounding of the sweeps' own mapping into the tree's
    // frame, single-precision orientation vectors included.
    Margin = 1e-5 * (Tree_.Extent + std::sqrt(Dot(Origin, Origin)) + MaxTravel + Reach);

    // The subtrees: the highest nodes no larger than a sixth of the reach, or
    // leaves. Bounding a node on the way down costs about as much as looking
    // at a subtree in a cell's list, and a small subtree is bounded more
    // closely by its own ball, so on a fine mesh the walk is cheaper from
    // the leaves or pairs of them than from larger subtrees.
    const double partSize = Reach / 6.0;
    std::vector<TPlacedPart> placed;
    // At most one subtree per leaf, and a leaf has a node above it but for
    // the root. Fresh memory is slow to touch page by page, so the lists ask
    // for huge pages.
    const std::size_t most = Tree_.Nodes.size() / 2 + 1;
    ReserveLarge(Parts, most);
    ReserveLarge(placed, most);
    // The subtrees below Root in depth-first order, nearer child first, into
    // parts and places; false when a value is not usable.
    const auto collect = [&](int32_t Root, std::vector<TPart>& parts, std::vector<TPlacedPart>& places, double& maxH) {
        int32_t stack[128];
        int top = 0;
        stack[top++] = Root;
        while (top > 0) {
            const int32_t n = stack[--top];
            const TSearchTreeNode& node = Tree_.Nodes[static_cast<std::size_t>(n)];
            const double h = HalfDiagonal(node);
            if (node.Count == 0 && !(h <= partSize)) {
                stack[top++] = node.First;
                stack[top++] = n + 1;
                continue;
            }
            const TVec3d d = BoxCentre(node.Box) - Origin;
            const double depth = BoxReach(Axis, BoxHalf(node.Box));
            TPart part{0.0, Dot(d, Axis), Dot(d, E1), Dot(d, E2), h + Margin, std::min(h, depth) + Margin, n};
            if (!std::isfinite(part.W) || !std::isfinite(part.U) || !std::isfinite(part.V) || !std::isfinite(h))
                return false;
            // (Margin covers far more than the rounding of a plain square root.)
            const double rho = std::sqrt(part.U * part.U + part.V * part.V);
            part.Outward = rho + h;
            // Lines through the axis at angle theta pass within h + Reach of the
            // centre when rho |sin(phi - theta)| <= h + Reach: near phi, and near
            // phi + pi across the axis. One seen from (nearly) every angle keeps
            // the default: every bucket, near side only.
            TPlacedPart p;
            const double s = (h + Reach + Margin) / rho;
            const double alpha = std::asin(std::min(1.0, s)) + 1e-9;
            if (s < 1.0 && alpha + BucketWidth < 0.5 * Pi) {
                const double phi = std::atan2(part.U, part.V);
                const double opposite = phi > 0.0 ? phi - Pi : phi + Pi;
                p.NearLo = BucketIndex(phi - alpha);
                p.NearHi = BucketIndex(phi + alpha);
                p.FarLo = BucketIndex(opposite - alpha);
                p.FarHi = BucketIndex(opposite + alpha);
                // Across the axis a line of the bucket makes an angle of at least
                // pi - (alpha + bucket width) with the centre's direction.
                p.FarOutward = h - rho * std::cos(alpha + BucketWidth) + 1e-12 * rho;
            }
            maxH = std::max(maxH, h);
            parts.push_back(part);
            places.push_back(p);
        }
        return true;
    };
    MaxH = 0.0;
    const TSearchTreeNode& root = Tree_.Nodes[0];
    const bool split = Tree_.Nodes.size() > ParallelNodes && root.Count == 0 && !(HalfDiagonal(root) <= partSize);
    if (!split) {
        if (!collect(0, Parts, placed, MaxH)) {
            Clear();
            return false;
        }
    } else {
        // The root's two subtrees on two threads, the second into lists of
        // its own that are appended after the first's, as a single walk
        // would have them.
        std::vector<TPart> secondParts;
        std::vector<TPlacedPart> secondPlaced;
        ReserveLarge(secondParts, most);
        ReserveLarge(secondPlaced, most);
        double secondH = 0.0;
        bool ok[2] = {true, true};
        OnTwoThreads([&](int share) {
            ok[share] = share == 0 ? collect(1, Parts, placed, MaxH)
                                   : collect(root.First, secondParts, secondPlaced, secondH);
        });
        if (!ok[0] || !ok[1]) {
            Clear();
            return false;
        }
        Parts.insert(Parts.end(), secondParts.begin(), secondParts.end());
        placed.insert(placed.end(), secondPlaced.begin(), secondPlaced.end());
        MaxH = std::max(MaxH, secondH);
    }
    TiltReach = 2.0 * (MaxH + Margin) + Reach;

    double wLow = INFINITY, wHigh = -INFINITY;
    for (const TPart& p : Parts) {
        wLow = std::min(wLow, p.W);
        wHigh = std::max(wHigh, p.W);
    }
    SliceLow = wLow;
    SliceWidth = std::max({SliceSize * Reach, (wHigh - wLow) / (MaxSlices - 1), 1e-9 * (std::abs(wLow) + std::abs(wHigh) + 1.0)});
    Slices = std::min(MaxSlices, static_cast<int32_t>(std::floor((wHigh - wLow) / SliceWidth)) + 1);
    // A subtree further from a sweep's plane than its Depth and the reach
    // cannot be touched; two margins more cover rounding.
    Spans.assign(std::size_t(Slices), TSpan{});
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        const int32_t slice = std::clamp(static_cast<int32_t>(std::floor((Parts[i].W - SliceLow) / SliceWidth)), 0,
                                         Slices - 1);
        placed[i].Row = std::size_t(slice) * Buckets;
        TSpan& span = Spans[std::size_t(slice)];
        const double reach = Parts[i].Depth + Reach + 2.0 * Margin;
        span.Low = std::min(span.Low, Parts[i].W - reach);
        span.High = std::max(span.High, Parts[i].W + reach);
    }
    const auto forCells = [](const TPlacedPart& p, auto&& near, auto&& far) {
        ForBuckets(p.NearLo, p.NearHi, [&](int32_t b) { near(p.Row + b); });
        ForBuckets(p.FarLo, p.FarHi, [&](int32_t b) { far(p.Row + b); });
    };

    Cells.assign(std::size_t(Slices) * Buckets, TCell{0, 0, 0, 0, -INFINITY});
    std::vector<uint32_t> nearCount(Cells.size(), 0), farCount(Cells.size(), 0);
    for (const TPlacedPart& p : placed)
        forCells(p, [&](std::size_t c) { ++nearCount[c]; },
                 [&](std::size_t c) {
                     ++farCount[c];
                     Cells[c].FarOutward = std::max(Cells[c].FarOutward, p.FarOutward);
                 });
    uint32_t next = 0;
    for (std::size_t c = 0; c < Cells.size(); ++c) {
        Cells[c].NearBegin = Cells[c].NearEnd = next;
        next += nearCount[c];
        Cells[c].FarBegin = Cells[c].FarEnd = next;
        next += farCount[c];
    }
    // Fill the cells, then put each near list outermost first for its own
    // angles (equal values by subtree, so the order does not depend on the
    // sort).
    ReserveLarge(Order, next);
    Order.resize(next);
    const TBucketDirections directions(E1, E2);
    // Each thread fills the cells of its own slices, in the order of the
    // subtrees, and sorts its own share of the cells.
    const std::size_t splitRow = std::size_t(Slices / 2) * Buckets;
    const bool parallel = split && Slices > 1;
    const auto fill = [&](int share) {
        for (uint32_t i = 0; i < Parts.size(); ++i) {
            if (parallel && (placed[i].Row < splitRow) != (share == 0)) continue;
            const TSearchTreeNode& node = Tree_.Nodes[static_cast<std::size_t>(Parts[i].Node)];
            const TVec3d centre = BoxCentre(node.Box) - Origin;
            const TVec3d half = BoxHalf(node.Box);
            forCells(placed[i],
                     [&](std::size_t c) {
                         const double outward = directions.Outward(int32_t(c % Buckets), centre, half) + Margin;
                         Order[Cells[c].NearEnd++] = {RoundUp(std::min(Parts[i].Outward, outward)), i};
                     },
                     [&](std::size_t c) { Order[Cells[c].FarEnd++] = {RoundUp(Parts[i].Outward), i}; });
        }
        const std::size_t from = parallel && share == 1 ? splitRow : 0,
                          to = parallel && share == 0 ? splitRow : Cells.size();
        for (std::size_t c = from; c < to; ++c)
            std::sort(Order.begin() + Cells[c].NearBegin, Order.begin() + Cells[c].NearEnd,
                      [](const TEntry& a, const TEntry& b) {
                          return a.Outward > b.Outward || (a.Outward == b.Outward && a.Part < b.Part);
                      });
    };
    if (parallel) OnTwoThreads(fill);
    else fill(0);
    OrderFirstTriangles(Tree_);
    Tree = &Tree_;
    return true;
}

void TSweepFan::OrderFirstTriangles(const TSearchTree& Tree_)
{
    // Children follow their parent in the node list, so going backwards
    // meets both children before their parent.
    const std::vector<TSearchTreeNode>& nodes = Tree_.Nodes;
    FirstTriangles.resize(nodes.size());
    for (std::size_t i = nodes.size(); i-- > 0;) {
        const TSearchTreeNode& n = nodes[i];
        int32_t first = std::numeric_limits<int32_t>::max();
        if (n.Count > 0) {
            for (int32_t k = 0; k < n.Count; ++k) first = std::min(first, Tree_.Sources[std::size_t(n.First + k)]);
        } else {
            first = std::min(FirstTriangles[i + 1], FirstTriangles[std::size_t(n.First)]);
        }
        FirstTriangles[i] = first;
    }
}

bool TSweepFan::Covers(const TSweepBounds& B, double MaxTravel_, TSweep& S) const
{
    if (!Tree || !(B.Reach <= Reach) || !(MaxTravel_ <= MaxTravel)) return false;
    const TVec3d d = B.Start - Origin;
    const double w = Dot(d, Axis), slope = Dot(B.Unit, Axis), tilt = std::abs(slope);
    // The line keeps to its plane across the axis over the whole travel...
    const double distance = (MaxTravel_ + B.Slack) / B.UnitToTravel;
    if (!(distance * tilt <= Margin)) return false;
    // ... and passes the axis within Margin.
    const double uu = Dot(B.Unit, E1), uv = Dot(B.Unit, E2);
    const double across = std::sqrt(uu * uu + uv * uv);  // both parts of a unit vector
    if (!(across > 0.5)) return false;
    const double su = Dot(d, E1), sv = Dot(d, E2);
    if (!(std::abs(su * uv - sv * uu) <= Margin * across)) return false;

    S.W = w;
    S.Across = across;
    S.Eu = -uu / across;
    S.Ev = -uv / across;
    S.Bucket = Wrap(BucketIndex(std::atan2(S.Eu, S.Ev)));
    S.Margin = Margin;
    S.Base = w * slope - Dot(d, B.Unit) - tilt * TiltReach;
    const double reachOut = MaxH + Reach + 2.0 * Margin;
    const double first = std::floor((w - reachOut - SliceLow) / SliceWidth),
                 last = std::floor((w + reachOut - SliceLow) / SliceWidth);
    if (!(last >= 0.0) || !(first < Slices)) {
        S.FirstSlice = 0;
        S.LastSlice = -1;
    } else {
        S.FirstSlice = static_cast<int32_t>(std::max(0.0, first));
        S.LastSlice = static_cast<int32_t>(std::min(double(Slices - 1), last));
    }
    return true;
}
