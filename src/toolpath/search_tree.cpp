// Walking the search tree nearest-first for a swept ball.
#include "toolpath/search_tree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "toolpath/sweep_bounds.h"
#include "toolpath/sweep_fan.h"
#include "toolpath/wide_vectors.h"

namespace {

// A leaf's set of triangles, one bit each.
using TLeafSet = std::conditional_t<(SearchTreeLeafSize > 32), uint64_t, uint32_t>;
static_assert(SearchTreeLeafSize <= 64 && SearchTreeLeafSize % 8 == 0);

// Bit j of a leaf's set of triangles.
constexpr std::array<TLeafSet, SearchTreeLeafSize> LaneBits = [] {
    std::array<TLeafSet, SearchTreeLeafSize> bits{};
    for (std::size_t j = 0; j < bits.size(); ++j) bits[j] = TLeafSet(1) << j;
    return bits;
}();

// A leaf's triangles whose least corner value under the direction G lies not
// above Beyond, as bits. C points at the leaf's first x of corner 0 in rows
// Row apart (see TCornerRows). Every lane of a full leaf, whatever the
// leaf's count, so the loops have a fixed length and run several lanes at a
// time (eight floats where the processor has 256-bit vectors); the caller
// drops the lanes past the count.
VELMORA_WIDE_VECTORS TLeafSet LanesUnder(const float* C, std::size_t Row, float Gx, float Gy, float Gz, float Beyond)
{
    TLeafSet kept[SearchTreeLeafSize];
    for (std::size_t j = 0; j < SearchTreeLeafSize; ++j) {
        const float low = std::min(C[j] * Gx + C[Row + j] * Gy + C[2 * Row + j] * Gz,
                                   std::min(C[3 * Row + j] * Gx + C[4 * Row + j] * Gy + C[5 * Row + j] * Gz,
                                            C[6 * Row + j] * Gx + C[7 * Row + j] * Gy + C[8 * Row + j] * Gz));
        kept[j] = low > Beyond ? 0 : LaneBits[j];
    }
    TLeafSet left = 0;
    for (std::size_t j = 0; j < SearchTreeLeafSize; ++j) left |= kept[j];
    return left;
}

// Four of a leaf's triangles at once, At giving their places in the leaf
// (see LanesUnder for C and Row): for each the largest of the lower bounds
// of its travel that a single triangle has (its own tangent plane, the plane
// at the best contact when Contact is set, and the triangle's own plane),
// its normal as TriangleNormal gives it, and whether it takes part in the
// sweep at all (it faces the ball, and Start lies in front of it).
struct TLeafLanes {
    double Bound[Lanes];
    double Nx[Lanes], Ny[Lanes], Nz[Lanes];
    int64_t Facing[Lanes];  // all ones or zero
};

VELMORA_WIDE_VECTORS void BoundLeafTriangles(const float* C, std::size_t Row, const std::size_t* At,
                                             const TSweepBounds& B, const TSweepBounds::TContactBound& Contact,
                                             TLeafLanes& Out)
{
    TLanes p[3][3];  // corner, coordinate
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) {
            const float* r = C + std::size_t(3 * k + c) * Row;
            p[k][c] = TLanes{r[At[0]], r[At[1]], r[At[2]], r[At[3]]};
        }
    TOffsetLanes m;
    for (int k = 0; k < 3; ++k) {
        m.X[k] = p[k][0] - B.Start.x;
        m.Y[k] = p[k][1] - B.Start.y;
        m.Z[k] = p[k][2] - B.Start.z;
    }
    // A NaN bound skips nothing.
    TLanes bound = TLanes{} - INFINITY, own;
    B.TriangleLanes(m, own);
    bound = own > bound ? own : bound;
    if (Contact.Set) {
        B.TriangleLanes(Contact, m, own);
        bound = own > bound ? own : bound;
    }
    // The normal, with TriangleNormal's steps.
    const TLanes ux = p[1][0] - p[0][0], uy = p[1][1] - p[0][1], uz = p[1][2] - p[0][2];
    const TLanes vx = p[2][0] - p[0][0], vy = p[2][1] - p[0][1], vz = p[2][2] - p[0][2];
    const TLanes cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    TLanes length = cx * cx + cy * cy + cz * cz;
    TakeRoots(length);
    const TLanes inv = 1.0 / length;
    const TLanes nx = cx * inv, ny = cy * inv, nz = cz * inv;
    const TLanes nd = nx * B.Dir.x + ny * B.Dir.y + nz * B.Dir.z;
    const TLanes s0 = (B.Start.x - p[0][0]) * nx + (B.Start.y - p[0][1]) * ny + (B.Start.z - p[0][2]) * nz;
    // The ball touches nothing of a triangle before it touches its plane (a
    // parallel plane out of reach gives +inf, one within reach 0 or a NaN).
    const TLanes plane = (s0 - B.Reach) / -nd;
    bound = plane > bound ? plane : bound;
    const TLaneMask facing = (nd <= 0.0) & (s0 > 0.0);
    std::memcpy(Out.Bound, &bound, sizeof bound);
    std::memcpy(Out.Nx, &nx, sizeof nx);
    std::memcpy(Out.Ny, &ny, sizeof ny);
    std::memcpy(Out.Nz, &nz, sizeof nz);
    std::memcpy(Out.Facing, &facing, sizeof facing);
}

}  // namespace

void TSearchTree::Clear()
{
    Nodes.clear();
    Nodes.shrink_to_fit();
    Sources.clear();
    Sources.shrink_to_fit();
    Corners.reset();
    CornerStride = 0;
    Extent = 0.0;
}

bool TSearchTree::SphereSweepIntersect(const TSweepQuery& q, TSweepHit& Hit, const TSweepFan* Fan) const
{
    if (Nodes.empty()) return false;
    if (!(q.Radius >= 0.0) || !(q.MaxTravel >= 0.0)) return false;
    // A start or direction that is not finite makes every triangle's test
    // fail (its distances are not numbers or infinite).
    if (!std::isfinite(Dot(q.Start, q.Start)) || !std::isfinite(Dot(q.Dir, q.Dir))) return false;

    TSweepBounds bounds(q, Extent + std::abs(q.Start.x) + std::abs(q.Start.y) + std::abs(q.Start.z) +
                                     q.MaxTravel + q.Radius);
    const double slack = bounds.Slack;
    const double limit = q.MaxTravel + slack;

    double best = INFINITY;
    int32_t bestIndex = std::numeric_limits<int32_t>::max();
    TVec3d bestPoint;
    double cutoff = limit;  // a region whose bound exceeds this cannot matter
    double cutoffDistance = cutoff / bounds.UnitToTravel;  // the same as a distance along the motion

    // Neighbouring probes mostly touch the same triangle, so the last winner
    // on this thread gives a travel to beat from the start. Any contact is a
    // fair start: the search below still opens everything that could match
    // or beat it, so the answer does not depend on the hint.
    thread_local const TSearchTree* hintTree = nullptr;
    thread_local std::size_t hint = 0;

    // The tangent plane at the best contact so far, for the triangles
    // around it (see TSweepBounds::TContactBound).
    TSweepBounds::TContactBound contact;

    // The exact test, for a triangle that passed the cheap ones. It gets the
    // whole query: the test's own shortcuts are not exact to the last digit
    // against its own result, so a shorter reach could drop a contact that a
    // test over every triangle finds.
    const auto test = [&](std::size_t i, const TSearchTreeTriangle& t, const TVec3d& normal) {
        double travel;
        TVec3d point;
        if (!SweepTriangle(q, t.P[0], t.P[1], t.P[2], normal, travel, point)) return;
        if (!(travel <= q.MaxTravel)) return;
        if (travel < best || (travel == best && t.Index < bestIndex)) {
            best = travel;
            bestIndex = t.Index;
            bestPoint = point;
            cutoff = std::min(limit, best + slack);
            cutoffDistance = cutoff / bounds.UnitToTravel;
            bounds.SetCutoff(cutoff);
            bounds.ContactPlane(point - q.Start, contact);
            hint = i;
        }
    };

    // The hint's triangle is tested before the search; its leaf need not
    // test it again.
    std::size_t hinted = SIZE_MAX;

    // A tangent plane for the leaf test, in floats: its direction, and the
    // corner value above which a point lies beyond the travel to beat
    // (measured from Start, less the lift; the slack in the cutoff covers
    // the double rounding). Rounding the direction and the three products
    // and two sums of a corner value each move it by at most 2^-24 of the
    // sum of the products' sizes, which the box bounds. Coordinates so large
    // that a float product could overflow skip nothing.
    struct TLeafPlane {
        float X, Y, Z, Beyond;
    };
    const auto planeFor = [&](const TSearchTreeNode& n, const TVec3d& G, double lift) {
        const TVec3d largest{std::max(std::abs(double(n.Box[0])), std::abs(double(n.Box[3]))),
                             std::max(std::abs(double(n.Box[1])), std::abs(double(n.Box[4]))),
                             std::max(std::abs(double(n.Box[2])), std::abs(double(n.Box[5])))};
        const double size = BoxReach(G, largest);
        const double beyond =
            size < 1e30 ? cutoffDistance + Dot(q.Start, G) + lift + 0x1p-21 * size : INFINITY;
        return TLeafPlane{float(G.x), float(G.y), float(G.z), RoundUp(beyond)};
    };
    const auto leafPlane = [&](const TSearchTreeNode& n, const TVec3d& offset) {
        TVec3d G;
        double lift;
        bounds.Tangent(offset, G, lift);
        return planeFor(n, G, lift);
    };
    // The plane at the best contact, raised over the whole leaf by the
    // curvature term for the gap between the contact and the leaf's shadow
    // across the motion (from the box's extent along the two directions).
    const auto contactPlane = [&](const TSearchTreeNode& n, const TVec3d& centre) {
        const TVec3d half = BoxHalf(n.Box);
        const double g1 = std::abs(Dot(centre, contact.E1) - contact.L1) - BoxReach(contact.E1, half),
                     g2 = std::abs(Dot(centre, contact.E2) - contact.L2) - BoxReach(contact.E2, half);
        const double gap2 = (g1 > 0.0 ? g1 * g1 : 0.0) + (g2 > 0.0 ? g2 * g2 : 0.0);
        return planeFor(n, contact.G, contact.Lift - gap2 * contact.Curve);
    };

    // A leaf's triangles under tangent planes, each a bound for the whole
    // leaf: first one taken near the leaf's point nearest the line of
    // motion, where the contact is to be expected and which often leaves
    // nothing, then the one at the best contact so far with its curvature
    // term, then one at its centre, which suits the triangles across it.
    // A triangle whose least corner value lies beyond any of them is skipped.
    // The rest are bounded four at a time by the bounds of single triangles
    // (see BoundLeafTriangles), which the sweep's own rule for which
    // triangles take part follows, and tested one by one in their order;
    // a bound is held against the travel to beat as it stands at its test.
    const auto openLeaf = [&](const TSearchTreeNode& n) {
        const std::size_t first = static_cast<std::size_t>(n.First), count = static_cast<std::size_t>(n.Count);
        const float* c = Corners.get() + first;
        const std::size_t row = CornerStride;
        // The triangles left, as bits, so the loop below does not branch on
        // each one.
        const auto lanesUnder = [&](const TLeafPlane& g) { return LanesUnder(c, row, g.X, g.Y, g.Z, g.Beyond); };
        const TVec3d centre = BoxCentre(n.Box) - q.Start;
        const TLeafSet filled = count < SearchTreeLeafSize ? (TLeafSet(1) << count) - 1 : ~TLeafSet(0);
        // The plane near the line of motion, first over the leaf's box: a
        // leaf that lies wholly beyond it needs none of its corners read.
        TVec3d G;
        double lift;
        bounds.Tangent(bounds.NearestOffset(n.Box, centre), G, lift);
        if (Dot(centre, G) - BoxReach(G, BoxHalf(n.Box)) > cutoffDistance + lift) return;
        TLeafSet left = lanesUnder(planeFor(n, G, lift)) & filled;
        if (left == 0) return;
        if (contact.Set) {
            left &= lanesUnder(contactPlane(n, centre));
            if (left == 0) return;
        }
        left &= lanesUnder(leafPlane(n, centre));
        // The hint's triangle was tested before the search.
        if (hinted - first < count) left &= ~(TLeafSet(1) << (hinted - first));
        std::size_t at[Lanes];
        int taken = 0;
        const auto testTaken = [&] {
            for (int k = taken; k < Lanes; ++k) at[k] = at[taken - 1];
            TLeafLanes lanes;
            BoundLeafTriangles(c, row, at, bounds, contact, lanes);
            for (int k = 0; k < taken; ++k) {
                if (!lanes.Facing[k] || lanes.Bound[k] > cutoff) continue;
                test(first + at[k], TriangleAt(first + at[k]), TVec3d{lanes.Nx[k], lanes.Ny[k], lanes.Nz[k]});
            }
            taken = 0;
        };
        for (; left != 0; left &= left - 1) {
            at[taken++] = static_cast<std::size_t>(std::countr_zero(left));
            if (taken == Lanes) testTaken();
        }
        if (taken > 0) testTaken();
    };

    if (hintTree == this && hint < Sources.size()) {
        hinted = hint;
        const TSearchTreeTriangle t = TriangleAt(hint);
        test(hint, t, TriangleNormal(t.P[0], t.P[1], t.P[2]));
    }
    hintTree = this;

    const auto finish = [&] {
        if (bestIndex == std::numeric_limits<int32_t>::max()) return false;
        Hit.Travel = best;
        Hit.Point = bestPoint;
        Hit.Triangle = bestIndex;
        return true;
    };

    // Depth first from a node whose bound is known, nearer child first. The
    // stack holds at most one entry per level below the start, plus the start.
    struct TEntry {
        double Bound;
        int32_t Node;
    };
    const auto descend = [&](const TEntry& start) {
        TEntry stack[128];
        int top = 0;
        stack[top++] = start;
        while (top > 0) {
            const TEntry e = stack[--top];
            if (e.Bound > cutoff) continue;
            const TSearchTreeNode& n = Nodes[static_cast<std::size_t>(e.Node)];
            if (n.Count > 0) {
                openLeaf(n);
                continue;
            }
            const TSearchTreeNode& c1 = Nodes[static_cast<std::size_t>(e.Node) + 1];
            const TSearchTreeNode& c2 = Nodes[static_cast<std::size_t>(n.First)];
            const TEntry first{bounds.Box(c1.Box, c1.Axis, c1.Low, c1.High, cutoff), e.Node + 1};
            const TEntry second{bounds.Box(c2.Box, c2.Axis, c2.Low, c2.High, cutoff), n.First};
            const bool firstNearer = first.Bound <= second.Bound;
            const TEntry& nearer = firstNearer ? first : second;
            const TEntry& farther = firstNearer ? second : first;
            if (farther.Bound <= cutoff) stack[top++] = farther;
            if (nearer.Bound <= cutoff) stack[top++] = nearer;
        }
    };

    TSweepFan::TSweep fan;
    if (!Fan || !Fan->Covers(bounds, q.MaxTravel, fan)) {
        const double rootBound = bounds.Box(Nodes[0].Box, Nodes[0].Axis, Nodes[0].Low, Nodes[0].High, cutoff);
        if (rootBound <= cutoff) descend({rootBound, 0});
        return finish();
    }

    // The subtrees the fan lists near the sweep's line, in each slice along
    // the axis the outermost first: once the outermost reach of the rest of
    // a list lies beyond the travel to beat, none of them can matter. A leaf
    // that passes is opened at once: its own test bounds it more closely
    // than its box, and with the hint's travel to beat from the start the
    // order in which leaves are opened hardly matters. Larger subtrees that
    // pass their bounds are searched nearest first.
    thread_local std::vector<TEntry> found;
    found.clear();
    const double toTravel = bounds.UnitToTravel;
    const auto consider = [&](const TSweepFan::TPart& p) {
        const double axial = p.W - fan.W, aside = p.U * fan.Ev - p.V * fan.Eu;
        if (std::abs(axial) > p.Depth + bounds.Reach) return;
        if (std::abs(aside) > p.Width + bounds.Reach) return;
        // The ball reaches the subtree's bounding ball only once its centre
        // comes within the two radii of that ball's centre. The offsets
        // above are measured from the sweep's plane and the axis, which the
        // sweep keeps to within the fan's margin over its travel; a few
        // margins more cover that.
        const double reach = p.Width + bounds.Reach + 4.0 * fan.Margin,
                     off2 = reach * reach - axial * axial - aside * aside;
        if (!(off2 >= 0.0)) return;
        const double ahead = fan.Base - fan.Across * (p.U * fan.Eu + p.V * fan.Ev) - cutoffDistance;
        if (ahead > 0.0 && ahead * ahead > off2) return;  // ahead beyond the root of off2
        const TSearchTreeNode& n = Nodes[static_cast<std::size_t>(p.Node)];
        if (n.Count > 0) {
            openLeaf(n);
            return;
        }
        const double b = bounds.Box(n.Box, n.Axis, n.Low, n.High, cutoff);
        if (b <= cutoff) found.push_back({b, p.Node});
    };
    // A subtree reaching out less than this lies beyond the travel to beat
    // (which does not change during the walk; its slack covers rounding).
    const double outwardLeast = (fan.Base - bounds.Reach - cutoff / toTravel) / fan.Across;
    for (int32_t slice = fan.FirstSlice; slice <= fan.LastSlice; ++slice) {
        if (!Fan->SliceInReach(slice, fan.W)) continue;
        const TSweepFan::TCell& cell = Fan->Cell(slice, fan.Bucket);
        for (uint32_t i = cell.NearBegin; i < cell.NearEnd; ++i) {
            if (Fan->Outward(i) < outwardLeast) break;
            consider(Fan->Part(i));
        }
        if (!(cell.FarOutward < outwardLeast))
            for (uint32_t i = cell.FarBegin; i < cell.FarEnd; ++i) consider(Fan->Part(i));
    }
    // Mostly few pass, and they are put in order by insertion; a ball large
    // against the model can meet many, which a full sort takes.
    const auto nearer = [](const TEntry& a, const TEntry& b) { return a.Bound < b.Bound; };
    if (found.size() > 16) {
        std::sort(found.begin(), found.end(), nearer);
    } else {
        for (std::size_t i = 1; i < found.size(); ++i)
            for (std::size_t j = i; j > 0 && nearer(found[j], found[j - 1]); --j) std::swap(found[j], found[j - 1]);
    }
    for (const TEntry& e : found) {
        if (e.Bound > cutoff) break;
        descend(e);
    }
    return finish();
}
