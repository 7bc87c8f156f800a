// Swept ball against one triangle: the overlap at the start, the face, then the edges and corners.
#include "toolpath/sphere_sweep.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "toolpath/wide_vectors.h"

VELMORA_LANES_BEGIN

namespace {

// The next double above x, without a library call for the usual case of a
// finite positive travel.
double NextUp(double x)
{
    if (x > 0.0 && x < INFINITY) return std::bit_cast<double>(std::bit_cast<uint64_t>(x) + 1);
    return std::nextafter(x, INFINITY);
}

// Point of triangle abc nearest to p (Voronoi regions of corners, edges, face).
TVec3d ClosestPointOnTriangle(const TVec3d& p, const TVec3d& a, const TVec3d& b, const TVec3d& c)
{
    const TVec3d ab = b - a, ac = c - a, ap = p - a;
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0) return a;
    const TVec3d bp = p - b;
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return a + ab * (d1 / (d1 - d3));
    const TVec3d cp = p - c;
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = 1.0 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The edges and corners of a triangle are worked out side by side, one lane
// each: edge k runs from corner k to corner k + 1, and a fourth lane repeats
// the first, so that the loops have the length of a vector. Each lane does
// the operations a test of its one edge or corner would do, in the same
// order, so the values are the same to the last bit; only the choice among
// them, which depends on the travel found so far, is made one at a time.
struct TTriangleLanes {
    TLanes X, Y, Z;     // corner k
    TLanes Ex, Ey, Ez;  // edge k: corner k + 1 less corner k

    TTriangleLanes(const TVec3d& a, const TVec3d& b, const TVec3d& c)
        : X{a.x, b.x, c.x, a.x}, Y{a.y, b.y, c.y, a.y}, Z{a.z, b.z, c.z, a.z},
          Ex{b.x - a.x, c.x - b.x, a.x - c.x, b.x - a.x}, Ey{b.y - a.y, c.y - b.y, a.y - c.y, b.y - a.y},
          Ez{b.z - a.z, c.z - b.z, a.z - c.z, b.z - a.z}
    {
    }
};

// Which side of each edge Touch lies on, seen along the normal N: the
// triangle's plane point Touch lies on the face when none is negative.
VELMORA_WIDE_VECTORS void EdgeSides(const TTriangleLanes& L, const TVec3d& Touch, const TVec3d& N, double* Side)
{
    const TLanes wx = Touch.x - L.X, wy = Touch.y - L.Y, wz = Touch.z - L.Z;
    const TLanes cx = L.Ey * wz - L.Ez * wy, cy = L.Ez * wx - L.Ex * wz, cz = L.Ex * wy - L.Ey * wx;
    const TLanes side = cx * N.x + cy * N.y + cz * N.z;
    std::memcpy(Side, &side, sizeof side);
}

// What the choice needs of each edge and corner. An edge's contact counts
// when Reached is set, its travel is below the best so far and Ahead (a
// bound that skips it) is not above that best; the same for a corner.
struct TContactLanes {
    double EdgeAhead[Lanes], EdgeTravel[Lanes], EdgeAt[Lanes];
    double CornerAhead[Lanes], CornerTravel[Lanes];
    int64_t EdgeReached[Lanes], CornerReached[Lanes];  // all ones or zero
};

// Edge: entry travel of the centre into the capsule around the segment,
// counted only when the nearest point lies within the segment (its ends are
// left to the corners); no point of the segment is reached before the nearer
// end's travel less the radius. Corner: entry into the ball around it.
VELMORA_WIDE_VECTORS void EdgeAndCornerContacts(const TSweepQuery& q, const TTriangleLanes& L, TContactLanes& C)
{
    const double radius = q.Radius, dx = q.Dir.x, dy = q.Dir.y, dz = q.Dir.z;
    // The corner's offset to Start, its part along the motion and its
    // squared length less R^2.
    const TLanes mx = q.Start.x - L.X, my = q.Start.y - L.Y, mz = q.Start.z - L.Z;
    const TLanes along = dx * mx + dy * my + dz * mz;
    const TLanes gap = (mx * mx + my * my + mz * mz) - radius * radius;

    const TLanes ed = L.Ex * dx + L.Ey * dy + L.Ez * dz;
    const TLanes back = -ed;
    const TLanes backward = TLanes(TLaneMask(back) & (0.0 < back));  // max(0, back)
    const TLanes edgeAhead = (-along - backward) - radius;
    const TLanes ee = L.Ex * L.Ex + L.Ey * L.Ey + L.Ez * L.Ez;
    const TLanes em = L.Ex * mx + L.Ey * my + L.Ez * mz;
    const TLanes A = ee - ed * ed;
    const TLanes B = ee * along - ed * em;
    const TLanes Cc = ee * gap - em * em;
    const TLanes disc = B * B - A * Cc;
    TLanes root = disc;
    TakeRoots(root);
    const TLanes t = (-B - root) / A;
    const TLanes f = (em + t * ed) / ee;
    // Parallel to the motion: the corners decide.
    const TLaneMask edgeReached = (A > 1e-12 * ee) & (disc >= 0.0) & (t >= 0.0) & (f >= 0.0) & (f <= 1.0);

    const TLanes cornerAhead = -along - radius;
    const TLanes cdisc = along * along - gap;
    TLanes croot = cdisc;
    TakeRoots(croot);
    const TLanes ct = -along - croot;
    const TLaneMask cornerReached = (cdisc >= 0.0) & (ct >= 0.0);

    std::memcpy(C.EdgeAhead, &edgeAhead, sizeof edgeAhead);
    std::memcpy(C.EdgeTravel, &t, sizeof t);
    std::memcpy(C.EdgeAt, &f, sizeof f);
    std::memcpy(C.EdgeReached, &edgeReached, sizeof edgeReached);
    std::memcpy(C.CornerAhead, &cornerAhead, sizeof cornerAhead);
    std::memcpy(C.CornerTravel, &ct, sizeof ct);
    std::memcpy(C.CornerReached, &cornerReached, sizeof cornerReached);
}

}  // namespace

TVec3d TriangleNormal(const TVector3f& P1, const TVector3f& P2, const TVector3f& P3)
{
    const TVec3d a = ToVec3d(P1);
    return Normalize(Cross(ToVec3d(P2) - a, ToVec3d(P3) - a));
}

bool SweepTriangle(const TSweepQuery& q, const TVector3f& P1, const TVector3f& P2, const TVector3f& P3,
                   double& Travel, TVec3d& Point)
{
    return SweepTriangle(q, P1, P2, P3, TriangleNormal(P1, P2, P3), Travel, Point);
}

bool SweepTriangle(const TSweepQuery& q, const TVector3f& P1, const TVector3f& P2, const TVector3f& P3,
                   const TVec3d& n, double& Travel, TVec3d& Point)
{
    const TVec3d a = ToVec3d(P1), b = ToVec3d(P2), c = ToVec3d(P3);
    const double nd = Dot(n, q.Dir);
    const double s0 = Dot(q.Start - a, n);
    if (!(nd <= 0.0) || !(s0 > 0.0)) return false;
    const TTriangleLanes lanes(a, b, c);

    if (s0 <= q.Radius) {
        const TVec3d nearest = ClosestPointOnTriangle(q.Start, a, b, c);
        const TVec3d gap = nearest - q.Start;
        if (Dot(gap, gap) <= q.Radius * q.Radius) {
            Travel = 0.0;
            Point = nearest;
            return q.MaxTravel >= 0.0;
        }
    } else {
        // Clear of the plane: nothing of the triangle can be touched before
        // the ball touches its plane, and a ball moving parallel never does.
        if (!(nd < 0.0)) return false;
        const double t = (s0 - q.Radius) / -nd;
        if (!(t <= q.MaxTravel)) return false;
        const TVec3d touch = q.Start + q.Dir * t - n * q.Radius;
        double side[Lanes];
        EdgeSides(lanes, touch, n, side);
        if (side[0] >= 0.0 && side[1] >= 0.0 && side[2] >= 0.0) {
            Travel = t;
            Point = touch;
            return true;
        }
        // Outside the face: an edge or a corner comes first, found below.
    }

    // Anything beyond MaxTravel is of no interest, so it bounds the search.
    double best = NextUp(q.MaxTravel);
    int edge = -1, corner = -1;
    TContactLanes contacts;
    EdgeAndCornerContacts(q, lanes, contacts);
    for (int k = 0; k < 3; ++k) {
        if (contacts.EdgeAhead[k] > best || !contacts.EdgeReached[k] || !(contacts.EdgeTravel[k] < best)) continue;
        best = contacts.EdgeTravel[k];
        edge = k;
    }
    for (int k = 0; k < 3; ++k) {
        if (contacts.CornerAhead[k] > best || !contacts.CornerReached[k] || !(contacts.CornerTravel[k] < best))
            continue;
        best = contacts.CornerTravel[k];
        corner = k;
    }
    if (!(best <= q.MaxTravel)) return false;
    Travel = best;
    if (corner >= 0) {
        Point = TVec3d{lanes.X[corner], lanes.Y[corner], lanes.Z[corner]};
    } else if (edge < 0) {
        Point = TVec3d{};  // no contact within an endless travel
    } else {
        const double f = contacts.EdgeAt[edge];
        Point = TVec3d{lanes.X[edge], lanes.Y[edge], lanes.Z[edge]} +
                TVec3d{lanes.Ex[edge], lanes.Ey[edge], lanes.Ez[edge]} * f;
    }
    return true;
}

VELMORA_LANES_END
