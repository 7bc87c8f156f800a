// Tests that the search tree's lower bounds never exceed the exact first contact they stand for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "mesh_fixtures.h"
#include "toolpath/sphere_sweep.h"
#include "toolpath/sweep_bounds.h"

namespace {

// Random triangles around random sweeps, with directions off unit length by
// up to a few parts in a million (32-bit data gives about one in ten million):
// every bound must stay at or below the travel the exact test reports, for
// faces, edges, corners, overlaps at the start and triangles that straddle
// the rim of the ball's path.
TEST(SweepBounds, NeverAboveTheExactContact)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(-1, 1);
    int contacts = 0, tightTriangles = 0, ownContacts = 0;
    for (int i = 0; i < 40000; ++i) {
        // Small triangles, where the bounds should come close, and large ones.
        const bool small = i % 2 == 0;
        const TTri tri = RandomSoup(rng, 1, 3.0f, small ? 0.4f : 2.5f)[0];
        TSweepQuery q;
        q.Start = {unit(rng) * 3, unit(rng) * 3, 6 + unit(rng) * 5};
        q.Dir = Normalize(TVec3d{unit(rng) * 0.5, unit(rng) * 0.5, -1}) * (1 + 4e-6 * unit(rng));
        q.Radius = 1 + unit(rng) * 0.9;
        q.MaxTravel = 25;
        double travel;
        TVec3d point;
        if (!SweepTriangle(q, tri[0], tri[1], tri[2], travel, point)) continue;
        ++contacts;
        const TSweepBounds bounds(q, 40);
        const TVec3d m0 = ToVec3d(tri[0]) - q.Start, m1 = ToVec3d(tri[1]) - q.Start, m2 = ToVec3d(tri[2]) - q.Start;
        const double triangle = bounds.Triangle(m0, m1, m2);
        ASSERT_LE(triangle, travel + bounds.Slack) << i;
        tightTriangles += small && triangle > travel - 0.05;

        // The plane at a contact with its curvature term: taken at this
        // triangle's own contact it must come to the travel itself, taken
        // anywhere else (out to the rim and beyond, at the start, behind it)
        // it must stay below.
        const TVec3d elsewhere = TVec3d{unit(rng), unit(rng), unit(rng)} * (1.5 * q.Radius) + q.Dir * (unit(rng) * 8);
        for (const TVec3d& at : {point - q.Start, elsewhere, TVec3d{}}) {
            TSweepBounds::TContactBound contact;
            bounds.ContactPlane(at, contact);
            ASSERT_LE(bounds.Triangle(contact, m0, m1, m2), travel + bounds.Slack) << i;
        }
        TSweepBounds::TContactBound own;
        bounds.ContactPlane(point - q.Start, own);
        ownContacts += bounds.Triangle(own, m0, m1, m2) > travel - 0.01;

        // The triangle's box, without a slab and with the slab of its own normal.
        float box[6];
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min({(&tri[0].x)[k], (&tri[1].x)[k], (&tri[2].x)[k]});
            box[k + 3] = std::max({(&tri[0].x)[k], (&tri[1].x)[k], (&tri[2].x)[k]});
        }
        const float none[3] = {0, 0, 0};
        ASSERT_LE(bounds.Box(box, none, 0, 0, INFINITY), travel + bounds.Slack) << i;
        // Slabs along the triangle's normal (thin) and along a random axis (thick).
        const TVec3d normal = TriangleNormal(tri[0], tri[1], tri[2]);
        for (const TVec3d n : {normal, Normalize(TVec3d{unit(rng), unit(rng), unit(rng)})}) {
            const float axis[3] = {float(n.x), float(n.y), float(n.z)};
            double low = INFINITY, high = -INFINITY;
            for (const TVector3f& p : tri) {
                const double v = double(axis[0]) * p.x + double(axis[1]) * p.y + double(axis[2]) * p.z;
                low = std::min(low, v);
                high = std::max(high, v);
            }
            const float lo = std::nextafter(float(low), -INFINITY), hi = std::nextafter(float(high), INFINITY);
            ASSERT_LE(bounds.Box(box, axis, lo, hi, INFINITY), travel + bounds.Slack) << i;
        }
    }
    // Enough contacts, and bounds that are not merely always low.
    EXPECT_GT(contacts, 2000);
    EXPECT_GT(tightTriangles, contacts / 10);
    EXPECT_GT(ownContacts, contacts / 2);
}

}  // namespace
