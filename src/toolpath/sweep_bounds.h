// Lower bounds of the travel at which a swept ball first touches a box or a triangle, so a search can skip them.
#pragma once

#include <algorithm>
#include <cmath>

#include "toolpath/sphere_sweep.h"
#include "toolpath/vec3d.h"
#include "toolpath/wide_vectors.h"

VELMORA_LANES_BEGIN

// Four triangles side by side, one per lane: corner k's offset from Start.
struct TOffsetLanes {
    TLanes X[3], Y[3], Z[3];

    void Set(const TVec3d& m0, const TVec3d& m1, const TVec3d& m2)
    {
        const TVec3d* m[3] = {&m0, &m1, &m2};
        for (int k = 0; k < 3; ++k) {
            X[k] = TLanes{m[k]->x, m[k]->x, m[k]->x, m[k]->x};
            Y[k] = TLanes{m[k]->y, m[k]->y, m[k]->y, m[k]->y};
            Z[k] = TLanes{m[k]->z, m[k]->z, m[k]->z, m[k]->z};
        }
    }
};

// The least of three lanes, lane by lane; like std::min, a NaN after the
// first is passed over.
[[gnu::always_inline]] inline void LeastOf(const TLanes& a, const TLanes& b, const TLanes& c, TLanes& Least)
{
    Least = b < a ? b : a;
    Least = c < Least ? c : Least;
}

// One sweep prepared for bounding: the query with the values every bound
// needs. All bounds are in the query's travel (the centre stands at
// Start + t Dir). Slack is the rounding allowance: a region is skipped only
// when its bound exceeds the travel to beat by more than Slack.
//
// Dir comes from 32-bit data and is a unit vector only to about 1e-7. The
// exact test solves its edge and corner contacts as if it were exact, which
// is the same as touching with a ball whose radius grows with the travel,
// sqrt(R^2 + (|Dir|^2 - 1) t^2). The bounds therefore use the radius Reach
// that covers this growth up to the travel still of interest (SetCutoff),
// and measure along the true unit direction.
struct TSweepBounds {
    TVec3d Start;
    TVec3d Dir;
    TVec3d Unit;          // Dir / |Dir|
    double UnitToTravel;  // 1 / |Dir|: a distance along Unit in travel
    double StartAlong;    // Start . Unit
    double InvDir[3];
    double Radius;
    double Growth;  // max(0, |Dir|^2 - 1)
    double Reach = 0.0;
    double Reach2 = 0.0;
    double RimReach2 = 0.0;   // the tangent bound is taken only inside this lateral radius
    double RimLateral = 0.0;  // the lateral offset used for centres beyond it
    double Slack;
    // For a box given as {min x, y, z, max x, y, z}: the corner that comes
    // first along the motion, and the faces where the line of motion enters
    // and leaves the box grown by Reach, with their offsets.
    // Axes[0, Moving) are those the motion runs along, the others those it
    // keeps constant (a radial probe keeps y).
    int NearCorner[3];
    int Axes[3];
    int Moving = 0;
    int EnterFace[3], LeaveFace[3];
    double EnterOffset[3], LeaveOffset[3];

    // The slack's part per unit of Extent: some 10^5 roundings of a double at
    // the size of the largest coordinate, far more than a bound and the exact
    // test it stands for take between them.
    static constexpr double SlackPerExtent = 1e-11;
    // The slack's floor, for the roundings that do not shrink with the
    // coordinates (square roots near zero); a millionth of a millimetre is
    // far below anything a machine cuts.
    static constexpr double SlackFloor = 1e-6;
    // A tangent plane is taken no farther out than this share of Reach2: the
    // plane steepens without end towards the rim, and here w is still a
    // fifth of the reach.
    static constexpr double RimShare = 0.96;

    // Extent bounds the size of every coordinate the bounds will meet
    // (Start, the regions, the travel); the slack grows with it.
    TSweepBounds(const TSweepQuery& q, double Extent)
        : Start(q.Start), Dir(q.Dir), Radius(q.Radius), Slack(SlackFloor + SlackPerExtent * Extent)
    {
        const double d2 = Dot(q.Dir, q.Dir), length = std::sqrt(d2);
        Unit = q.Dir * (1.0 / length);
        UnitToTravel = 1.0 / length;
        StartAlong = Dot(Start, Unit);
        const double d[3] = {Dir.x, Dir.y, Dir.z}, u[3] = {Unit.x, Unit.y, Unit.z};
        int still = 3;
        for (int k = 0; k < 3; ++k) {
            InvDir[k] = 1.0 / d[k];
            NearCorner[k] = u[k] >= 0.0 ? k : k + 3;
            EnterFace[k] = d[k] >= 0.0 ? k : k + 3;
            LeaveFace[k] = d[k] >= 0.0 ? k + 3 : k;
            if (d[k] != 0.0) Axes[Moving++] = k;
            else Axes[--still] = k;
        }
        Growth = std::max(0.0, d2 - 1.0);
        SetCutoff(q.MaxTravel + Slack);
    }

    // Only contacts up to travel Cutoff are of interest from now on.
    void SetCutoff(double Cutoff)
    {
        Reach2 = Radius * Radius + (Growth > 0.0 ? Growth * Cutoff * Cutoff : 0.0);
        Reach = std::sqrt(Reach2);
        RimReach2 = RimShare * Reach2;
        RimLateral = std::sqrt(RimReach2);
        const double s[3] = {Start.x, Start.y, Start.z}, d[3] = {Dir.x, Dir.y, Dir.z};
        for (int k = 0; k < 3; ++k) {
            EnterOffset[k] = (d[k] >= 0.0 ? -Reach : Reach) - s[k];
            LeaveOffset[k] = (d[k] >= 0.0 ? Reach : -Reach) - s[k];
        }
    }

    // The ball reaches a point X after a distance f(X) = a - sqrt(R^2 - l^2),
    // with a the distance of X along the motion and l its distance off the
    // line of motion. Over the cylinder l < R this is a linear term plus the
    // lower half of a sphere, so it is convex and lies above its tangent
    // plane at any lateral offset L0 inside the cylinder. That plane is
    //     g(X) = (X - Start) . (Unit + L0 / w) - R^2 / w,  w = sqrt(R^2 - |L0|^2),
    // and a plane takes its least value over a triangle or a box at a corner.
    // The bound holds for points touched only after an overlap at Start too
    // (their f is below 0) and ignores points beyond the cylinder, which the
    // ball never touches. L0 is the lateral offset of the region's centre,
    // pulled in to RimLateral when it lies farther out (the plane steepens
    // towards the rim and the bound weakens, but stays a bound).
    // Returns the tangent direction G and R^2 / w for the offset of m.
    void Tangent(const TVec3d& m, TVec3d& G, double& lift) const
    {
        TVec3d lateral;
        Tangent(m, G, lift, lateral);
    }
    // The same, also giving the lateral offset L0 the plane was taken at.
    void Tangent(const TVec3d& m, TVec3d& G, double& lift, TVec3d& lateral) const
    {
        const double a = Dot(m, Unit);
        lateral = m - Unit * a;
        double l2 = Dot(lateral, lateral);
        if (!(l2 < RimReach2)) {
            // A centre on the line has l2 = 0 and never gets here.
            lateral = lateral * (RimLateral / std::sqrt(l2));
            l2 = RimReach2;
        }
        const double inv = 1.0 / std::sqrt(Reach2 - l2);
        G = Unit + lateral * inv;
        lift = Reach2 * inv;
    }

    // The point of the box nearest to the line of motion lies where the
    // least travel over the box is to be expected, so its lateral offset makes
    // a good tangent point. Taking the line's point level with the box's
    // centre (offset m from Start) and clamping it into the box comes close
    // enough; any point gives a valid bound.
    TVec3d NearestOffset(const float* box, const TVec3d& m) const
    {
        const TVec3d p = Start + Unit * Dot(m, Unit);
        return TVec3d{std::clamp(p.x, double(box[0]), double(box[3])), std::clamp(p.y, double(box[1]), double(box[4])),
                      std::clamp(p.z, double(box[2]), double(box[5]))} -
               Start;
    }

    // Lower bound for any point of the box {min x, y, z, max x, y, z} that
    // lies in the slab Low <= Axis . X <= High (Axis zero: no slab), or a
    // value above cutoff as soon as one is found (cutoff: the travel to
    // beat, slack included).
    double Box(const float* box, const float* Axis, float Low, float High, double cutoff) const
    {
        // The ball never leaves the slab around a coordinate the motion keeps
        // (a radial probe keeps y), and most boxes beside a ring fail here,
        // so this comes first.
        for (int i = Moving; i < 3; ++i) {
            const int k = Axes[i];
            const double s = k == 0 ? Start.x : (k == 1 ? Start.y : Start.z);
            if (s < box[k] - Reach || s > box[k + 3] + Reach) return INFINITY;
        }
        // No point of the box lies nearer along the motion than its leading
        // corner, and the ball reaches nothing before its own leading point
        // gets there.
        const double near = (double(box[NearCorner[0]]) * Unit.x + double(box[NearCorner[1]]) * Unit.y +
                             double(box[NearCorner[2]]) * Unit.z - StartAlong - Reach) *
                            UnitToTravel;
        if (near > cutoff) return near;
        // The centre must enter the box grown by the radius.
        double enter = 0.0, leave = INFINITY;
        for (int i = 0; i < Moving; ++i) {
            const int k = Axes[i];
            enter = std::max(enter, (double(box[EnterFace[k]]) + EnterOffset[k]) * InvDir[k]);
            leave = std::min(leave, (double(box[LeaveFace[k]]) + LeaveOffset[k]) * InvDir[k]);
        }
        if (enter > leave + Slack) return INFINITY;
        if (enter > cutoff) return enter;

        const TVec3d m = BoxCentre(box) - Start;
        const TVec3d half = BoxHalf(box);
        // A box many times the ball's size gains nothing from a tangent plane.
        if (half.x + half.y + half.z > 2.0 * Reach) return enter;
        TVec3d G;
        double lift;
        Tangent(NearestOffset(box, m), G, lift);
        // The plane's part along the slab's axis is bounded by the slab, the
        // rest by the box: G . m = (G - k Axis) . m + k Axis . m.
        const TVec3d axis{Axis[0], Axis[1], Axis[2]};
        const double k = Dot(G, axis);
        const TVec3d across = G - axis * k;
        const double along = k * ((k >= 0.0 ? double(Low) : double(High)) - Dot(axis, Start));
        const double plane = (Dot(m, across) - BoxReach(across, half) + along - lift) * UnitToTravel;
        return std::max(enter, plane);
    }

    // The lower half of the sphere curves by at least 1 / Reach in every
    // direction across the motion, so f lies above its tangent plane at L0
    // by at least |l - L0|^2 / (2 Reach) as well. Near a contact that term is
    // what tells the neighbours of the touched triangle from it: the plane
    // taken at the contact rises only slowly over them, but they lie off to
    // the side of it. TContactBound keeps such a plane with two directions
    // across the motion, and bounds a triangle by the least plane value at
    // its corners plus the term for the distance of L0 from the triangle's
    // shadow across the motion (measured to the lines of the edges L0 lies
    // beyond, which is no more than the distance to the shadow).
    struct TContactBound {
        TVec3d G, E1, E2;
        double Lift = 0.0, L1 = 0.0, L2 = 0.0, Curve = 0.0;
        bool Set = false;
    };

    // The bound for a plane taken at offset m from Start (a contact point).
    // Reach may only shrink afterwards, which keeps it a bound.
    void ContactPlane(const TVec3d& m, TContactBound& c) const
    {
        TVec3d lateral;
        Tangent(m, c.G, c.Lift, lateral);
        // Any two unit directions across the motion at a right angle.
        const TVec3d other = std::abs(Unit.x) < 0.6 ? TVec3d{1.0, 0.0, 0.0} : TVec3d{0.0, 1.0, 0.0};
        c.E1 = Normalize(Cross(Unit, other));
        c.E2 = Cross(Unit, c.E1);
        c.L1 = Dot(lateral, c.E1);
        c.L2 = Dot(lateral, c.E2);
        c.Curve = 0.5 / Reach;
        c.Set = true;
    }

    double Triangle(const TContactBound& c, const TVec3d& m0, const TVec3d& m1, const TVec3d& m2) const
    {
        TOffsetLanes m;
        m.Set(m0, m1, m2);
        TLanes bound;
        TriangleLanes(c, m, bound);
        return bound[0];
    }
    // The same for four triangles at once.
    [[gnu::always_inline]] void TriangleLanes(const TContactBound& c, const TOffsetLanes& m, TLanes& Bound) const
    {
        TLanes along[3], u[3], v[3];
        for (int k = 0; k < 3; ++k) {
            along[k] = m.X[k] * c.G.x + m.Y[k] * c.G.y + m.Z[k] * c.G.z;
            u[k] = (m.X[k] * c.E1.x + m.Y[k] * c.E1.y + m.Z[k] * c.E1.z) - c.L1;
            v[k] = (m.X[k] * c.E2.x + m.Y[k] * c.E2.y + m.Z[k] * c.E2.z) - c.L2;
        }
        TLanes plane;
        LeastOf(along[0], along[1], along[2], plane);
        plane -= c.Lift;
        // The shadow's orientation; L0 (the origin here) lies beyond an edge
        // from a to b when a x b has the other sign. A shadow without area
        // or a NaN adds nothing.
        const TLanes area = (u[1] - u[0]) * (v[2] - v[0]) - (v[1] - v[0]) * (u[2] - u[0]);
        TLanes d2 = TLanes{};
        for (int k = 0; k < 3; ++k) {
            const int l = k == 2 ? 0 : k + 1;
            const TLanes cross = u[k] * v[l] - v[k] * u[l];
            const TLanes du = u[l] - u[k], dv = v[l] - v[k];
            const TLanes gap2 = cross * cross / (du * du + dv * dv);
            d2 = ((cross * area < 0.0) & (d2 < gap2)) ? gap2 : d2;
        }
        Bound = (plane + d2 * c.Curve) * UnitToTravel;
    }

    // Lower bound for any point of the triangle with corners at m0, m1, m2
    // relative to Start: the tangent plane at its centre's offset.
    double Triangle(const TVec3d& m0, const TVec3d& m1, const TVec3d& m2) const
    {
        TOffsetLanes m;
        m.Set(m0, m1, m2);
        TLanes bound;
        TriangleLanes(m, bound);
        return bound[0];
    }
    // The same for four triangles at once, with Tangent's steps lane by lane.
    [[gnu::always_inline]] void TriangleLanes(const TOffsetLanes& m, TLanes& Bound) const
    {
        const double third = 1.0 / 3.0;
        const TLanes cx = (m.X[0] + m.X[1] + m.X[2]) * third, cy = (m.Y[0] + m.Y[1] + m.Y[2]) * third,
                     cz = (m.Z[0] + m.Z[1] + m.Z[2]) * third;
        const TLanes a = cx * Unit.x + cy * Unit.y + cz * Unit.z;
        TLanes lx = cx - Unit.x * a, ly = cy - Unit.y * a, lz = cz - Unit.z * a;
        TLanes l2 = lx * lx + ly * ly + lz * lz;
        const TLaneMask beyondRim = ~(l2 < RimReach2);
        TLanes length = l2;
        TakeRoots(length);
        const TLanes pull = RimLateral / length;
        lx = beyondRim ? lx * pull : lx;
        ly = beyondRim ? ly * pull : ly;
        lz = beyondRim ? lz * pull : lz;
        l2 = beyondRim ? TLanes{RimReach2, RimReach2, RimReach2, RimReach2} : l2;
        TLanes w = Reach2 - l2;
        TakeRoots(w);
        const TLanes inv = 1.0 / w;
        const TLanes gx = Unit.x + lx * inv, gy = Unit.y + ly * inv, gz = Unit.z + lz * inv;
        TLanes along[3];
        for (int k = 0; k < 3; ++k) along[k] = m.X[k] * gx + m.Y[k] * gy + m.Z[k] * gz;
        TLanes low;
        LeastOf(along[0], along[1], along[2], low);
        Bound = (low - Reach2 * inv) * UnitToTravel;
    }
};

VELMORA_LANES_END
