// Lower bounds of the travel at which a swept ball first touches a box or a triangle, so a search can skip them.
#pragma once

#include <algorithm>
#include <cmath>

#include "toolpath/sphere_sweep.h"
#include "toolpath/vec3d.h"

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
    TVec3d Unit;        // Dir / |Dir|
    double UnitToTravel;  // 1 / |Dir|: a distance along Unit in travel
    double AbsUnit[3];
    double InvDir[3];
    double Radius;
    double Growth;      // max(0, |Dir|^2 - 1)
    double Reach = 0.0;
    double Reach2 = 0.0;
    double RimReach2 = 0.0;  // the tangent bound is taken only inside this lateral radius
    double RimLateral = 0.0; // the lateral offset used for centres beyond it
    double Slack;

    // Extent bounds the size of every coordinate the bounds will meet
    // (Start, the regions, the travel); the slack grows with it.
    TSweepBounds(const TSweepQuery& q, double Extent)
        : Start(q.Start), Dir(q.Dir), Radius(q.Radius), Slack(1e-6 + 1e-11 * Extent)
    {
        const double d2 = Dot(q.Dir, q.Dir), length = std::sqrt(d2);
        Unit = q.Dir * (1.0 / length);
        UnitToTravel = 1.0 / length;
        AbsUnit[0] = std::abs(Unit.x);
        AbsUnit[1] = std::abs(Unit.y);
        AbsUnit[2] = std::abs(Unit.z);
        InvDir[0] = 1.0 / q.Dir.x;
        InvDir[1] = 1.0 / q.Dir.y;
        InvDir[2] = 1.0 / q.Dir.z;
        Growth = std::max(0.0, d2 - 1.0);
        SetCutoff(q.MaxTravel + Slack);
    }

    // Only contacts up to travel Cutoff are of interest from now on.
    void SetCutoff(double Cutoff)
    {
        Reach2 = Radius * Radius + (Growth > 0.0 ? Growth * Cutoff * Cutoff : 0.0);
        Reach = std::sqrt(Reach2);
        RimReach2 = 0.96 * Reach2;
        RimLateral = std::sqrt(RimReach2);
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
        const double a = Dot(m, Unit);
        TVec3d lateral = m - Unit * a;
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

    // Lower bound for any point of the box (Lo, Hi), or a value above cutoff
    // as soon as one is found (cutoff: the travel to beat, slack included).
    double Box(const float* Lo, const float* Hi, double cutoff) const
    {
        const TVec3d centre{0.5 * (double(Lo[0]) + Hi[0]), 0.5 * (double(Lo[1]) + Hi[1]),
                            0.5 * (double(Lo[2]) + Hi[2])};
        const double half[3] = {0.5 * (double(Hi[0]) - Lo[0]), 0.5 * (double(Hi[1]) - Lo[1]),
                                0.5 * (double(Hi[2]) - Lo[2])};
        const TVec3d m = centre - Start;
        // No point of the box lies nearer along the motion than this, and the
        // ball reaches nothing before its leading point gets there.
        const double near =
            (Dot(m, Unit) - (AbsUnit[0] * half[0] + AbsUnit[1] * half[1] + AbsUnit[2] * half[2]) - Reach) *
            UnitToTravel;
        if (near > cutoff) return near;
        // The centre must enter the box grown by the radius.
        const double s[3] = {Start.x, Start.y, Start.z};
        const double d[3] = {Dir.x, Dir.y, Dir.z};
        double enter = 0.0, leave = INFINITY;
        for (int k = 0; k < 3; ++k) {
            const double lo = Lo[k] - Reach, hi = Hi[k] + Reach;
            if (d[k] == 0.0) {
                if (s[k] < lo || s[k] > hi) return INFINITY;
                continue;
            }
            double t0 = (lo - s[k]) * InvDir[k], t1 = (hi - s[k]) * InvDir[k];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        if (enter > leave + Slack) return INFINITY;
        if (enter > cutoff) return enter;
        TVec3d G;
        double lift;
        Tangent(m, G, lift);
        const double plane =
            (Dot(m, G) - (std::abs(G.x) * half[0] + std::abs(G.y) * half[1] + std::abs(G.z) * half[2]) - lift) *
            UnitToTravel;
        return std::max(enter, plane);
    }

    // Lower bound for any point of the triangle with corners at m0, m1, m2
    // relative to Start.
    double Triangle(const TVec3d& m0, const TVec3d& m1, const TVec3d& m2) const
    {
        TVec3d G;
        double lift;
        Tangent((m0 + m1 + m2) * (1.0 / 3.0), G, lift);
        return (std::min({Dot(m0, G), Dot(m1, G), Dot(m2, G)}) - lift) * UnitToTravel;
    }
};
