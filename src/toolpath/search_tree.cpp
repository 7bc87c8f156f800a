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

VELMORA_LANES_BEGIN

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
    // The ball touches nothing of a triangle before it touches its plane. A
    // plane parallel to the motion has a product of zero, of either sign;
    // 0 - nd makes it +0 (where -nd would turn +0 into -0), so that such a
    // plane within reach gives -inf or a NaN, which skip nothing, and one out
    // of reach +inf.
    const TLanes plane = (s0 - B.Reach) / (0.0 - nd);
    bound = plane > bound ? plane : bound;
    const TLaneMask facing = (nd <= 0.0) & (s0 > 0.0);
    std::memcpy(Out.Bound, &bound, sizeof bound);
    std::memcpy(Out.Nx, &nx, sizeof nx);
    std::memcpy(Out.Ny, &ny, sizeof ny);
    std::memcpy(Out.Nz, &nz, sizeof nz);
    std::memcpy(Out.Facing, &facing, sizeof facing);
}

// A subtree still to be searched, with a lower bound of its travel.
struct TSubtree {
    double Bound;
    int32_t Node;
};

// Neighbouring probes mostly touch the same triangle, so each thread keeps
// the last winner of its sweeps (the probe runs on several threads), and the
// next sweep of the same tree tests it first for a travel to beat from the
// start. Any contact is a fair start: the search still opens everything that
// could match or beat it, so the answer does not depend on the hint.
struct TLastWinner {
    const TSearchTree* Tree = nullptr;
    std::size_t Triangle = 0;  // position in the tree
};
thread_local TLastWinner LastWinner;

// The subtrees of a fan's lists that pass their bounds, in a list each
// thread keeps from one sweep to the next so that a sweep allocates nothing.
std::vector<TSubtree>& PassedSubtrees()
{
    thread_local std::vector<TSubtree> passed;
    return passed;
}

// A tangent plane for the leaf test, in floats: its direction, and the
// corner value above which a point lies beyond the travel to beat (measured
// from Start, less the lift; the slack in the cutoff covers the double
// rounding).
struct TLeafPlane {
    float X, Y, Z, Beyond;
};

// Rounding the direction and the three products and two sums of a corner
// value each move it by at most 2^-24 of the sum of the products' sizes:
// eight roundings in all.
constexpr double LeafPlaneRounding = 8 * 0x1p-24;
// Up to this sum of the products' sizes no float product or sum of a
// corner value comes near the largest float; beyond it a plane skips nothing.
constexpr double LeafPlaneLargest = 1e30;

// The fan's offsets of a subtree are measured from the sweep's plane and the
// axis, which the sweep keeps to within the fan's margin over its travel;
// this many margins more cover that with room to spare.
constexpr double FanStrayMargins = 4.0;

// Up to this many subtrees passed from a fan, ordering them by insertion
// beats a full sort.
constexpr std::size_t InsertionSortLimit = 16;

}  // namespace

// One sweep's walk of the tree. Its state is what the steps share: the
// bounds, the best contact so far, and the travel to beat, which falls with
// each better contact and which every step reads.
class TSearchTree::TSweepSearch {
public:
    TSweepSearch(const TSearchTree& tree, const TSweepQuery& query)
        : Tree(tree),
          Query(query),
          Bounds(query, tree.Extent + std::abs(query.Start.x) + std::abs(query.Start.y) + std::abs(query.Start.z) +
                            query.MaxTravel + query.Radius),
          Slack(Bounds.Slack),
          Limit(query.MaxTravel + Slack),
          Cutoff(Limit),
          CutoffDistance(Cutoff / Bounds.UnitToTravel)
    {
    }

    [[gnu::always_inline]] bool Run(const TSweepFan* Fan, TSweepHit& Hit)
    {
        TestLastWinner();
        if (Fan && Fan->Covers(Bounds, Query.MaxTravel, FanSweep)) {
            FirstTriangle = Fan->FirstTriangle();
            SearchFan(*Fan);
        } else {
            SearchFromRoot();
        }
        Hit.Leaves = Leaves;
        Hit.Tests = Tests;
        if (BestIndex == std::numeric_limits<int32_t>::max()) return false;
        Hit.Travel = Best;
        Hit.Point = BestPoint;
        Hit.Triangle = BestIndex;
        return true;
    }

private:
    // The walk holds at most one subtree per level below its start, plus the
    // start; the deepest tree leaves ample room.
    static constexpr int DescentStackSize = 128;
    static_assert(DescentStackSize >= SearchTreeDepthLimit + 1);

    // The exact test, for a triangle that passed the cheap ones. It gets the
    // whole query: the test's own shortcuts are not exact to the last digit
    // against its own result, so a shorter reach could drop a contact that a
    // test over every triangle finds.
    [[gnu::always_inline]] void Test(std::size_t i, const TSearchTreeTriangle& t, const TVec3d& normal)
    {
        // Travel is never below 0: against a contact there, only a triangle
        // earlier in the model's order can win. A ball that starts inside a
        // large part of the model (a tool far larger than the billet the
        // model sticks out of) overlaps thousands of them.
        if (Best <= 0.0 && t.Index >= BestIndex) return;
        ++Tests;
        double travel;
        TVec3d point;
        if (!SweepTriangle(Query, t.P[0], t.P[1], t.P[2], normal, travel, point)) return;
        if (!(travel <= Query.MaxTravel)) return;
        if (travel < Best || (travel == Best && t.Index < BestIndex)) {
            Best = travel;
            BestIndex = t.Index;
            BestPoint = point;
            Cutoff = std::min(Limit, Best + Slack);
            CutoffDistance = Cutoff / Bounds.UnitToTravel;
            Bounds.SetCutoff(Cutoff);
            Bounds.ContactPlane(point - Query.Start, Contact);
            LastWinner.Triangle = i;
        }
    }

    // The last winner's triangle is tested before the search; its leaf need
    // not test it again.
    [[gnu::always_inline]] void TestLastWinner()
    {
        if (LastWinner.Tree == &Tree && LastWinner.Triangle < Tree.Sources.size()) {
            Hinted = LastWinner.Triangle;
            const TSearchTreeTriangle t = Tree.TriangleAt(Hinted);
            Test(Hinted, t, TriangleNormal(t.P[0], t.P[1], t.P[2]));
        }
        LastWinner.Tree = &Tree;
    }

    // The leaf plane with direction G and lift; its corner value to beat is
    // raised by as much as the leaf test's float rounding can move a corner
    // value over the leaf's box.
    [[gnu::always_inline]] TLeafPlane PlaneFor(const TSearchTreeNode& n, const TVec3d& G, double lift) const
    {
        const TVec3d largest{std::max(std::abs(double(n.Box[0])), std::abs(double(n.Box[3]))),
                             std::max(std::abs(double(n.Box[1])), std::abs(double(n.Box[4]))),
                             std::max(std::abs(double(n.Box[2])), std::abs(double(n.Box[5])))};
        const double size = BoxReach(G, largest);
        const double beyond = size < LeafPlaneLargest
                                  ? CutoffDistance + Dot(Query.Start, G) + lift + LeafPlaneRounding * size
                                  : INFINITY;
        return TLeafPlane{float(G.x), float(G.y), float(G.z), RoundUp(beyond)};
    }

    // The tangent plane at the lateral offset of the point offset from Start.
    [[gnu::always_inline]] TLeafPlane TangentPlaneAt(const TSearchTreeNode& n, const TVec3d& offset) const
    {
        TVec3d G;
        double lift;
        Bounds.Tangent(offset, G, lift);
        return PlaneFor(n, G, lift);
    }

    // The plane at the best contact, raised over the whole leaf by the
    // curvature term for the gap between the contact and the leaf's shadow
    // across the motion (from the box's extent along the two directions).
    [[gnu::always_inline]] TLeafPlane ContactPlaneOver(const TSearchTreeNode& n, const TVec3d& centre) const
    {
        const TVec3d half = BoxHalf(n.Box);
        const double g1 = std::abs(Dot(centre, Contact.E1) - Contact.L1) - BoxReach(Contact.E1, half),
                     g2 = std::abs(Dot(centre, Contact.E2) - Contact.L2) - BoxReach(Contact.E2, half);
        const double gap2 = (g1 > 0.0 ? g1 * g1 : 0.0) + (g2 > 0.0 ? g2 * g2 : 0.0);
        return PlaneFor(n, Contact.G, Contact.Lift - gap2 * Contact.Curve);
    }

    // A leaf's triangles under tangent planes, each a bound for the whole
    // leaf: first one taken near the leaf's point nearest the line of
    // motion, where the contact is to be expected and which often leaves
    // nothing, then the one at the best contact so far with its curvature
    // term, then one at its centre, which suits the triangles across it.
    // A triangle whose least corner value lies beyond any of them is
    // dropped, and so is the last winner's, tested before the search.
    // The triangles left come as bits, so the caller does not branch on
    // each one.
    [[gnu::always_inline]] TLeafSet TrianglesUnderPlanes(const TSearchTreeNode& n) const
    {
        const std::size_t first = static_cast<std::size_t>(n.First), count = static_cast<std::size_t>(n.Count);
        const float* c = Tree.Corners.get() + first;
        const std::size_t row = Tree.CornerStride;
        const auto lanesUnder = [&](const TLeafPlane& g) { return LanesUnder(c, row, g.X, g.Y, g.Z, g.Beyond); };
        const TVec3d centre = BoxCentre(n.Box) - Query.Start;
        const TLeafSet filled = count < SearchTreeLeafSize ? (TLeafSet(1) << count) - 1 : ~TLeafSet(0);
        // The plane near the line of motion, first over the leaf's box: a
        // leaf that lies wholly beyond it needs none of its corners read.
        TVec3d G;
        double lift;
        Bounds.Tangent(Bounds.NearestOffset(n.Box, centre), G, lift);
        if (Dot(centre, G) - BoxReach(G, BoxHalf(n.Box)) > CutoffDistance + lift) return 0;
        TLeafSet left = lanesUnder(PlaneFor(n, G, lift)) & filled;
        if (left == 0) return 0;
        if (Contact.Set) {
            left &= lanesUnder(ContactPlaneOver(n, centre));
            if (left == 0) return 0;
        }
        left &= lanesUnder(TangentPlaneAt(n, centre));
        if (Hinted - first < count) left &= ~(TLeafSet(1) << (Hinted - first));
        return left;
    }

    // The triangles a leaf's planes leave are bounded four at a time by the
    // bounds of single triangles (see BoundLeafTriangles), which the sweep's
    // own rule for which triangles take part follows, and tested one by one
    // in their order; a bound is held against the travel to beat as it
    // stands at its test. Out of line, like the test of a batch below: the
    // walk reaches it from three places, and its copies would crowd the walk's
    // own loops.
    [[gnu::noinline]] void OpenLeaf(const TSearchTreeNode& n)
    {
        ++Leaves;
        TLeafSet left = TrianglesUnderPlanes(n);
        std::size_t at[Lanes];
        int taken = 0;
        for (; left != 0; left &= left - 1) {
            at[taken++] = static_cast<std::size_t>(std::countr_zero(left));
            if (taken == Lanes) {
                TestTaken(n, at, taken);
                taken = 0;
            }
        }
        if (taken > 0) TestTaken(n, at, taken);
    }

    // The first taken triangles of the leaf at their places At; the lanes
    // past them repeat the last.
    [[gnu::noinline]] void TestTaken(const TSearchTreeNode& n, std::size_t (&At)[Lanes], int taken)
    {
        const std::size_t first = static_cast<std::size_t>(n.First);
        for (int k = taken; k < Lanes; ++k) At[k] = At[taken - 1];
        TLeafLanes lanes;
        BoundLeafTriangles(Tree.Corners.get() + first, Tree.CornerStride, At, Bounds, Contact, lanes);
        for (int k = 0; k < taken; ++k) {
            if (!lanes.Facing[k] || lanes.Bound[k] > Cutoff) continue;
            Test(first + At[k], Tree.TriangleAt(first + At[k]), TVec3d{lanes.Nx[k], lanes.Ny[k], lanes.Nz[k]});
        }
    }

    // A subtree that cannot hold the winner any more: the best contact lies
    // at travel 0 and all its triangles come after it in the model's order.
    [[gnu::always_inline]] bool Outranked(int32_t Node) const
    {
        return Best <= 0.0 && FirstTriangle && FirstTriangle[Node] > BestIndex;
    }

    // Depth first from a subtree whose bound is known, nearer child first;
    // against a contact at travel 0, the child with the earlier triangles
    // first, which lowers the winner's place in the order soonest.
    [[gnu::always_inline]] void Descend(const TSubtree& start)
    {
        TSubtree stack[DescentStackSize];
        int top = 0;
        stack[top++] = start;
        while (top > 0) {
            const TSubtree e = stack[--top];
            if (e.Bound > Cutoff || Outranked(e.Node)) continue;
            const TSearchTreeNode& n = Tree.Nodes[static_cast<std::size_t>(e.Node)];
            if (n.Count > 0) {
                OpenLeaf(n);
                continue;
            }
            const TSearchTreeNode& c1 = Tree.Nodes[static_cast<std::size_t>(e.Node) + 1];
            const TSearchTreeNode& c2 = Tree.Nodes[static_cast<std::size_t>(n.First)];
            const TSubtree first{Bounds.Box(c1.Box, c1.Axis, c1.Low, c1.High, Cutoff), e.Node + 1};
            const TSubtree second{Bounds.Box(c2.Box, c2.Axis, c2.Low, c2.High, Cutoff), n.First};
            const bool firstNearer = Best <= 0.0 && FirstTriangle
                                         ? FirstTriangle[first.Node] <= FirstTriangle[second.Node]
                                         : first.Bound <= second.Bound;
            const TSubtree& nearer = firstNearer ? first : second;
            const TSubtree& farther = firstNearer ? second : first;
            if (farther.Bound <= Cutoff) stack[top++] = farther;
            if (nearer.Bound <= Cutoff) stack[top++] = nearer;
        }
    }

    // Without a fan that covers the sweep, the whole tree from its root.
    [[gnu::always_inline]] void SearchFromRoot()
    {
        const TSearchTreeNode& root = Tree.Nodes[0];
        const double rootBound = Bounds.Box(root.Box, root.Axis, root.Low, root.High, Cutoff);
        if (rootBound <= Cutoff) Descend({rootBound, 0});
    }

    // The subtrees the fan lists near the sweep's line, in each slice along
    // the axis the outermost first: once the outermost reach of the rest of
    // a list lies beyond the travel to beat, none of them can matter. A leaf
    // that passes is opened at once: its own test bounds it more closely
    // than its box, and with the last winner's travel to beat from the start
    // the order in which leaves are opened hardly matters. Larger subtrees
    // that pass their bounds are searched nearest first.
    [[gnu::always_inline]] void SearchFan(const TSweepFan& Fan)
    {
        std::vector<TSubtree>& passed = PassedSubtrees();
        passed.clear();
        const double toTravel = Bounds.UnitToTravel;
        // A subtree reaching out less than this lies beyond the travel to beat
        // (which does not change during the walk; its slack covers rounding).
        const double outwardLeast = (FanSweep.Base - Bounds.Reach - Cutoff / toTravel) / FanSweep.Across;
        for (int32_t slice = FanSweep.FirstSlice; slice <= FanSweep.LastSlice; ++slice) {
            if (!Fan.SliceInReach(slice, FanSweep.W)) continue;
            const TSweepFan::TCell& cell = Fan.Cell(slice, FanSweep.Bucket);
            for (uint32_t i = cell.NearBegin; i < cell.NearEnd; ++i) {
                if (Fan.Outward(i) < outwardLeast) break;
                Consider(Fan.Part(i), passed);
            }
            if (!(cell.FarOutward < outwardLeast))
                for (uint32_t i = cell.FarBegin; i < cell.FarEnd; ++i) Consider(Fan.Part(i), passed);
        }
        PutNearestFirst(passed);
        for (const TSubtree& e : passed) {
            if (e.Bound > Cutoff) break;
            Descend(e);
        }
    }

    // One subtree of the fan's lists: dropped when the ball cannot reach it,
    // opened at once when a leaf, otherwise kept in Passed with its bound.
    [[gnu::always_inline]] void Consider(const TSweepFan::TPart& p, std::vector<TSubtree>& Passed)
    {
        if (Outranked(p.Node)) return;
        const double axial = p.W - FanSweep.W, aside = p.U * FanSweep.Ev - p.V * FanSweep.Eu;
        if (std::abs(axial) > p.Depth + Bounds.Reach) return;
        if (std::abs(aside) > p.Width + Bounds.Reach) return;
        // The ball reaches the subtree's bounding ball only once its centre
        // comes within the two radii of that ball's centre.
        const double reach = p.Width + Bounds.Reach + FanStrayMargins * FanSweep.Margin,
                     off2 = reach * reach - axial * axial - aside * aside;
        if (!(off2 >= 0.0)) return;
        const double ahead =
            FanSweep.Base - FanSweep.Across * (p.U * FanSweep.Eu + p.V * FanSweep.Ev) - CutoffDistance;
        if (ahead > 0.0 && ahead * ahead > off2) return;  // ahead beyond the root of off2
        const TSearchTreeNode& n = Tree.Nodes[static_cast<std::size_t>(p.Node)];
        if (n.Count > 0) {
            OpenLeaf(n);
            return;
        }
        const double b = Bounds.Box(n.Box, n.Axis, n.Low, n.High, Cutoff);
        if (b <= Cutoff) Passed.push_back({b, p.Node});
    }

    // The passed subtrees, nearest first. Mostly few pass, and they are put
    // in order by insertion; a ball large against the model can meet many,
    // which a full sort takes.
    [[gnu::always_inline]] static void PutNearestFirst(std::vector<TSubtree>& Passed)
    {
        const auto nearer = [](const TSubtree& a, const TSubtree& b) { return a.Bound < b.Bound; };
        if (Passed.size() > InsertionSortLimit) {
            std::sort(Passed.begin(), Passed.end(), nearer);
        } else {
            for (std::size_t i = 1; i < Passed.size(); ++i)
                for (std::size_t j = i; j > 0 && nearer(Passed[j], Passed[j - 1]); --j)
                    std::swap(Passed[j], Passed[j - 1]);
        }
    }

    const TSearchTree& Tree;
    const TSweepQuery& Query;
    TSweepBounds Bounds;
    const double Slack;
    const double Limit;  // the travel to beat before any contact, slack included
    double Best = INFINITY;
    int32_t BestIndex = std::numeric_limits<int32_t>::max();
    TVec3d BestPoint;
    double Cutoff;          // a region whose bound exceeds this cannot matter
    double CutoffDistance;  // the same as a distance along the motion
    // The tangent plane at the best contact so far, for the triangles
    // around it (see TSweepBounds::TContactBound).
    TSweepBounds::TContactBound Contact;
    std::size_t Hinted = SIZE_MAX;  // the last winner's place in the tree, once tested
    TSweepFan::TSweep FanSweep;     // what the sweep reads of a fan that covers it
    const int32_t* FirstTriangle = nullptr;  // the fan's, per node (see TSweepFan)
    int64_t Leaves = 0, Tests = 0;
};

void TSearchTree::Clear()
{
    Nodes.clear();
    Nodes.shrink_to_fit();
    Sources.clear();
    Sources.shrink_to_fit();
    Corners.reset();
    CornerStride = 0;
    Extent = 0.0;
    Copies = 0;
}

bool TSearchTree::SphereSweepIntersect(const TSweepQuery& q, TSweepHit& Hit, const TSweepFan* Fan) const
{
    if (Nodes.empty()) return false;
    if (!(q.Radius >= 0.0) || !(q.MaxTravel >= 0.0)) return false;
    // A start or direction that is not finite makes every triangle's test
    // fail (its distances are not numbers or infinite).
    if (!std::isfinite(Dot(q.Start, q.Start)) || !std::isfinite(Dot(q.Dir, q.Dir))) return false;
    TSweepSearch search(*this, q);
    return search.Run(Fan, Hit);
}

VELMORA_LANES_END
