// Swept ball against one triangle: the overlap at the start, the face, then the edges and corners.
#include "toolpath/sphere_sweep.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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

// What the edge and corner tests need of a corner: its offset to Start, the
// offset's part along the motion, and its squared length less R^2.
struct TCorner {
    TVec3d V;
    TVec3d M;  // Start - V
    double Along;
    double Gap;
};

TCorner MakeCorner(const TSweepQuery& q, const TVec3d& v)
{
    const TVec3d m = q.Start - v;
    return {v, m, Dot(q.Dir, m), Dot(m, m) - q.Radius * q.Radius};
}

// Entry travel of the centre into the capsule around segment ab, counted only
// when the nearest point lies within the segment. Ends are left to the corners.
// Cheap bounds come first: no point of the segment is reached before the
// nearer end's travel less the radius.
inline void SweepEdge(const TSweepQuery& q, const TCorner& a, const TCorner& b, double& best, TVec3d& point)
{
    const TVec3d e = b.V - a.V;
    const double dm = a.Along, ed = Dot(e, q.Dir);
    if (-dm - std::max(0.0, -ed) - q.Radius > best) return;
    const double ee = Dot(e, e), em = Dot(e, a.M);
    const double A = ee - ed * ed;
    if (!(A > 1e-12 * ee)) return;  // parallel to the motion: the corners decide
    const double B = ee * dm - ed * em;
    const double C = ee * a.Gap - em * em;
    const double disc = B * B - A * C;
    if (!(disc >= 0.0)) return;
    const double t = (-B - std::sqrt(disc)) / A;
    if (!(t >= 0.0) || !(t < best)) return;
    const double f = (em + t * ed) / ee;
    if (!(f >= 0.0 && f <= 1.0)) return;
    best = t;
    point = a.V + e * f;
}

inline void SweepCorner(const TSweepQuery& q, const TCorner& v, double& best, TVec3d& point)
{
    const double b = v.Along;
    if (-b - q.Radius > best) return;
    const double disc = b * b - v.Gap;
    if (!(disc >= 0.0)) return;
    const double t = -b - std::sqrt(disc);
    if (!(t >= 0.0) || !(t < best)) return;
    best = t;
    point = v.V;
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
        const double e0 = Dot(Cross(b - a, touch - a), n), e1 = Dot(Cross(c - b, touch - b), n),
                     e2 = Dot(Cross(a - c, touch - c), n);
        if (e0 >= 0.0 && e1 >= 0.0 && e2 >= 0.0) {
            Travel = t;
            Point = touch;
            return true;
        }
        // Outside the face: an edge or a corner comes first, found below.
    }

    // Anything beyond MaxTravel is of no interest, so it bounds the search.
    double best = NextUp(q.MaxTravel);
    TVec3d point;
    const TCorner ca = MakeCorner(q, a), cb = MakeCorner(q, b), cc = MakeCorner(q, c);
    SweepEdge(q, ca, cb, best, point);
    SweepEdge(q, cb, cc, best, point);
    SweepEdge(q, cc, ca, best, point);
    SweepCorner(q, ca, best, point);
    SweepCorner(q, cb, best, point);
    SweepCorner(q, cc, best, point);
    if (!(best <= q.MaxTravel)) return false;
    Travel = best;
    Point = point;
    return true;
}
