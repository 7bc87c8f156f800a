// Tests of the swept-ball contact, the search tree against a sweep over every triangle, and the radial probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <set>

#include "mesh_fixtures.h"
#include "toolpath/model_sweep.h"
#include "toolpath/probe.h"
#include "toolpath/search_tree.h"
#include "toolpath/sphere_sweep.h"
#include "toolpath/sweep_fan.h"

namespace {

// --- an independent distance from a point to a triangle, for checking contacts

TVec3d ClosestOnSegment(const TVec3d& p, const TVec3d& a, const TVec3d& b)
{
    const TVec3d e = b - a;
    double f = Dot(p - a, e) / Dot(e, e);
    f = f < 0 ? 0 : (f > 1 ? 1 : f);
    return a + e * f;
}

double Distance(const TVec3d& p, const TVector3f& P1, const TVector3f& P2, const TVector3f& P3)
{
    const TVec3d a = ToVec3d(P1), b = ToVec3d(P2), c = ToVec3d(P3);
    const TVec3d u = b - a, v = c - a, w = p - a;
    // Barycentric coordinates of the projection.
    const double uu = Dot(u, u), uv = Dot(u, v), vv = Dot(v, v), wu = Dot(w, u), wv = Dot(w, v);
    const double den = uu * vv - uv * uv;
    const double s = (vv * wu - uv * wv) / den, t = (uu * wv - uv * wu) / den;
    if (s >= 0 && t >= 0 && s + t <= 1) {
        const TVec3d q = a + u * s + v * t;
        return std::sqrt(Dot(p - q, p - q));
    }
    double best = INFINITY;
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
        const TVec3d q = ClosestOnSegment(p, x, y);
        best = std::min(best, std::sqrt(Dot(p - q, p - q)));
    }
    return best;
}

TEST(SweepTriangle, FirstContactAgreesWithAMarchingBall)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    int contacts = 0, faces = 0, overlaps = 0;
    for (int i = 0; i < 3000; ++i) {
        const TTri tri = RandomSoup(rng, 1, 4.0f, 3.0f)[0];
        TSweepQuery q;
        q.Start = {unit(rng) * 3, unit(rng) * 3, 5 + unit(rng) * 4};
        q.Dir = Normalize(TVec3d{unit(rng) * 0.4, unit(rng) * 0.4, -1});
        q.Radius = 1 + unit(rng) * 0.8;
        q.MaxTravel = 25;
        const TVec3d n = Normalize(Cross(ToVec3d(tri[1]) - ToVec3d(tri[0]), ToVec3d(tri[2]) - ToVec3d(tri[0])));
        const bool takesPart = Dot(n, q.Dir) <= 0 && Dot(q.Start - ToVec3d(tri[0]), n) > 0;

        double travel = -1;
        TVec3d point;
        const bool hit = SweepTriangle(q, tri[0], tri[1], tri[2], travel, point);
        if (!takesPart) {
            EXPECT_FALSE(hit) << i;
            continue;
        }
        const auto dist = [&](double t) { return Distance(q.Start + q.Dir * t, tri[0], tri[1], tri[2]); };
        if (!hit) {
            for (double t = 0; t <= q.MaxTravel; t += 0.001) ASSERT_GT(dist(t), q.Radius - 1e-9) << i << " t " << t;
            continue;
        }
        ++contacts;
        const TVec3d centre = q.Start + q.Dir * travel;
        EXPECT_NEAR(Distance(point, tri[0], tri[1], tri[2]), 0.0, 1e-9) << i;
        if (travel == 0.0) {
            ++overlaps;
            EXPECT_LE(dist(0), q.Radius + 1e-12) << i;
            EXPECT_NEAR(std::sqrt(Dot(point - q.Start, point - q.Start)), dist(0), 1e-9) << i;
            continue;
        }
        if (std::abs(Dot(centre - point, n) - q.Radius) < 1e-9) ++faces;  // touched square on
        EXPECT_NEAR(dist(travel), q.Radius, 1e-7) << i;
        EXPECT_NEAR(std::sqrt(Dot(point - centre, point - centre)), q.Radius, 1e-7) << i;
        for (double t = 0; t < travel - 1e-6; t += 0.001) ASSERT_GT(dist(t), q.Radius) << i << " t " << t;
    }
    // The random cases must reach every branch for the checks to mean anything.
    EXPECT_GT(contacts, 200);
    EXPECT_GT(overlaps, 10);
    EXPECT_GT(faces, 50);
    EXPECT_LT(faces, contacts - overlaps - 50);
}

// --- the tree against a sweep over every triangle

bool BruteForceSweep(const TFreeForm& model, const TSweepQuery& q, TSweepHit& hit)
{
    double best = INFINITY;
    int64_t bestIndex = -1, index = 0;
    TVec3d bestPoint;
    ForEachTriangle(model, [&](const TVector3f& a, const TVector3f& b, const TVector3f& c) {
        double t;
        TVec3d p;
        if (SweepTriangle(q, a, b, c, t, p) && t < best) {
            best = t;
            bestIndex = index;
            bestPoint = p;
        }
        ++index;
    });
    if (bestIndex < 0) return false;
    hit.Travel = best;
    hit.Point = bestPoint;
    hit.Triangle = bestIndex;
    return true;
}

bool BruteForceProbe(const TFreeForm& model, float ball, double radius, double maxDepth, const TVector3f& start,
                     const TVector3f& axis, double& depth)
{
    depth = 0;
    const TModelFrame frame = ModelFrameOf(model);
    if (!frame.Valid) return false;
    const TVector3f d = ProbeDirection(start, axis);
    TSweepHit hit;
    if (!BruteForceSweep(model, ModelFrameQuery(frame, start, d, SweepLength, ball), hit)) return false;
    depth = LimitDepth(BackCastDepth(start, d, ball, ModelPointToScene(frame, hit.Point)), radius, maxDepth);
    return true;
}

// A closed lumpy ball of about `radius`, wound outwards.
std::vector<TTri> LumpyBall(std::mt19937& rng, float radius, int rings, int segments)
{
    std::uniform_real_distribution<float> bump(-0.15f, 0.15f);
    std::vector<std::vector<TVector3f>> grid(rings + 1, std::vector<TVector3f>(segments));
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const double th = M_PI * i / rings, ph = 2 * M_PI * j / segments;
            const float r = (i == 0 || i == rings) ? radius : radius * (1 + bump(rng));
            grid[i][j] = {float(r * std::sin(th) * std::cos(ph)), float(r * std::cos(th)),
                          float(r * std::sin(th) * std::sin(ph))};
        }
    std::vector<TTri> out;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int k = (j + 1) % segments;
            out.push_back({grid[i][j], grid[i][k], grid[i + 1][k]});
            out.push_back({grid[i][j], grid[i + 1][k], grid[i + 1][j]});
        }
    return out;
}

void RandomTransform(std::mt19937& rng, TFreeForm& model)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    TVec3d d = Normalize(TVec3d{unit(rng), unit(rng), unit(rng)});
    TVec3d u = Normalize(Cross(d, TVec3d{unit(rng), unit(rng), unit(rng)}));
    model.Orientation.Direction = {float(d.x), float(d.y), float(d.z)};
    model.Orientation.Up = {float(u.x), float(u.y), float(u.z)};
    model.Scale = float(1 + unit(rng) * 0.4);
    model.Position = {float(unit(rng) * 3), float(unit(rng) * 3), float(unit(rng) * 3)};
}

TEST(SearchTree, ProbeMatchesASweepOverEveryTriangle)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(-1, 1);
    struct {
        const char* name;
        std::vector<TTri> tris;
        bool transformed;
    } meshes[] = {
        {"soup", RandomSoup(rng, 3000, 28.0f, 2.5f), false},
        {"lumpy ball", LumpyBall(rng, 25.0f, 40, 60), false},
        {"lumpy ball, turned, scaled and moved", LumpyBall(rng, 22.0f, 30, 50), true},
        {"fine soup, turned", RandomSoup(rng, 6000, 20.0f, 0.6f), true},
    };
    for (auto& mesh : meshes) {
        TFreeForm model = ModelOf(mesh.tris);
        TSearchTree tree;
        tree.Build(model);
        ASSERT_EQ(tree.TriangleCount(), mesh.tris.size());
        if (mesh.transformed) RandomTransform(rng, model);
        int hits = 0;
        for (int i = 0; i < 1500; ++i) {
            const double ball = 0.5 + 3.5 * (unit(rng) + 1) / 2, radius = 30 + 4 * unit(rng);
            const double cx = 4 * unit(rng), cz = 4 * unit(rng), a = M_PI * unit(rng);
            const float y = float(32 * unit(rng));
            const TVector3f start{float(cx + (radius + ball) * std::sin(a)), y,
                                  float(cz + (radius + ball) * std::cos(a))};
            const TVector3f axis{float(cx), y, float(cz)};
            const double maxDepth = i % 3 == 0 ? 5.0 : 0.0;
            const TSurfaceProbe probe(tree, model, ball, radius, maxDepth);
            double depth = -1, expected = -2;
            const bool hit = probe.ProbeSurface(start, axis, depth);
            const bool expectedHit = BruteForceProbe(model, float(ball), radius, maxDepth, start, axis, expected);
            ASSERT_EQ(hit, expectedHit) << mesh.name << " line " << i;
            ASSERT_EQ(depth, expected) << mesh.name << " line " << i;
            hits += hit;
        }
        EXPECT_GT(hits, 300) << mesh.name;
        EXPECT_LT(hits, 1500) << mesh.name;
    }
}

TEST(SearchTree, EqualTravelsGoToTheFirstTriangleAndBadCornersAreLeftOut)
{
    // A face, the same face with each triangle's corners turned round (the
    // same travels, but no exact copy, which the tree would leave out), then
    // a triangle with a corner that is not a number.
    std::vector<TTri> tris = FaceZ(10, 5);
    for (const TTri& t : FaceZ(10, 5)) tris.push_back({t[1], t[2], t[0]});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    tris.push_back({TVector3f{0, 0, nan}, TVector3f{1, 0, 12}, TVector3f{0, 1, 12}});
    const TFreeForm model = ModelOf(tris);
    TSearchTree tree;
    tree.Build(model);
    EXPECT_EQ(tree.TriangleCount(), 4u);
    TSweepQuery q;
    q.Start = {1, 1, 20};
    q.Dir = {0, 0, -1};
    q.Radius = 1;
    q.MaxTravel = 100;
    TSweepHit hit, brute;
    ASSERT_TRUE(tree.SphereSweepIntersect(q, hit));
    ASSERT_TRUE(BruteForceSweep(model, q, brute));
    EXPECT_EQ(hit.Triangle, 0);
    EXPECT_EQ(brute.Triangle, 0);
    EXPECT_DOUBLE_EQ(hit.Travel, 9.0);

    TSearchTree empty;
    EXPECT_FALSE(empty.SphereSweepIntersect(q, hit));
    empty.Build(TFreeForm{});
    EXPECT_TRUE(empty.Empty());
    EXPECT_FALSE(empty.SphereSweepIntersect(q, hit));
}

TEST(SearchTree, BadCornersInALargeListAreLeftOutAndTheRestKeepTheirPlaces)
{
    // Large enough for the list to be read on two threads; bad triangles in
    // both halves, the first and the last among them.
    std::mt19937 rng(5);
    std::vector<TTri> tris = RandomSoup(rng, 9000, 20.0f, 1.5f);
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < tris.size(); i += 997, ++dropped) tris[i][i % 3].y = bad[dropped % 2];
    tris.back()[1].x = bad[0];
    ++dropped;
    const TFreeForm model = ModelOf(tris);
    TSearchTree tree;
    tree.Build(model);
    EXPECT_EQ(tree.TriangleCount(), tris.size() - dropped);
    std::uniform_real_distribution<double> unit(-1, 1);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        TSweepQuery q;
        q.Start = {20 * unit(rng), 20 * unit(rng), 30};
        q.Dir = {0.1 * unit(rng), 0.1 * unit(rng), -1};
        q.Dir = q.Dir * (1 / std::sqrt(Dot(q.Dir, q.Dir)));
        q.Radius = 0.5;
        q.MaxTravel = 60;
        TSweepHit hit, brute;
        const bool found = tree.SphereSweepIntersect(q, hit);
        ASSERT_EQ(found, BruteForceSweep(model, q, brute)) << i;
        if (!found) continue;
        ++hits;
        ASSERT_EQ(hit.Triangle, brute.Triangle) << i;
        ASSERT_EQ(hit.Travel, brute.Travel) << i;
    }
    EXPECT_GT(hits, 200);
}

// The same list as a face group over its own corners, as a 3DS file gives it.
TFreeForm FaceGroupsOf(const std::vector<TTri>& tris)
{
    TFreeForm model;
    TMeshObject mo;
    mo.Mode = momFaceGroups;
    TFaceGroup fg;
    for (const TTri& t : tris)
        for (const TVector3f& v : t) {
            fg.VertexIndices.push_back(int32_t(mo.Vertices.size()));
            mo.Vertices.push_back(v);
        }
    mo.FaceGroups.push_back(fg);
    model.MeshObjects.push_back(mo);
    return model;
}

TEST(SearchTree, ExactCopiesAreLeftOutAndSweepsFindWhatEveryTriangleGives)
{
    // Exact copies (the same corners in the same order, bit for bit) mixed
    // with triangles that only look like copies and must stay: turned round,
    // the other way round, a zero of the other sign, a corner one float step
    // away. One triangle comes Many times more; copies of a triangle with a
    // corner that is not a number are left out for that, not as copies.
    const struct {
        const char* name;
        int count, many;
        bool faceGroups;
    } cases[] = {{"small triangle list", 600, 300, false},
                 {"large triangle list, on two threads", 9000, 3000, false},
                 {"face groups", 9000, 3000, true}};
    for (const auto& c : cases) {
        std::mt19937 rng(13);
        std::vector<TTri> tris = RandomSoup(rng, c.count, 20.0f, 1.5f);
        tris[1][0].x = 0.0f;
        const std::size_t originals = tris.size();
        for (std::size_t i = 0; i < originals; i += 5) {
            const TTri t = tris[i];
            tris.push_back(t);
            tris.push_back({t[1], t[2], t[0]});
            tris.push_back({t[0], t[2], t[1]});
            TTri step = t;
            step[2].y = std::nextafter(step[2].y, INFINITY);
            tris.push_back(step);
        }
        TTri negativeZero = tris[1];
        negativeZero[0].x = -0.0f;
        tris.push_back(negativeZero);
        tris.insert(tris.end(), std::size_t(c.many), tris[2]);
        TTri bad = tris[3];
        bad[1].z = std::numeric_limits<float>::quiet_NaN();
        tris.insert(tris.end(), 3, bad);
        std::shuffle(tris.begin(), tris.end(), rng);

        // What should stay: each usable triangle the first time its bits come.
        std::set<std::array<uint32_t, 9>> seen;
        std::size_t usable = 0, copies = 0;
        for (const TTri& t : tris) {
            if (!std::isfinite(t[1].z)) continue;
            ++usable;
            std::array<uint32_t, 9> bits;
            std::memcpy(bits.data(), t.data(), sizeof bits);
            copies += !seen.insert(bits).second;
        }
        ASSERT_GT(copies, std::size_t(c.many)) << c.name;

        const TFreeForm model = c.faceGroups ? FaceGroupsOf(tris) : ModelOf(tris);
        TSearchTree tree;
        tree.Build(model);
        EXPECT_EQ(tree.DroppedCopies(), copies) << c.name;
        EXPECT_EQ(tree.TriangleCount(), usable - copies) << c.name;

        std::uniform_real_distribution<double> unit(-1, 1);
        int hits = 0;
        for (int i = 0; i < 400; ++i) {
            TSweepQuery q;
            q.Start = {20 * unit(rng), 20 * unit(rng), 30};
            q.Dir = {0.1 * unit(rng), 0.1 * unit(rng), -1};
            q.Dir = q.Dir * (1 / std::sqrt(Dot(q.Dir, q.Dir)));
            q.Radius = 0.5 + unit(rng) * 0.4;
            q.MaxTravel = 60;
            TSweepHit hit, brute;
            const bool found = tree.SphereSweepIntersect(q, hit);
            ASSERT_EQ(found, BruteForceSweep(model, q, brute)) << c.name << " " << i;
            if (!found) continue;
            ++hits;
            ASSERT_EQ(hit.Triangle, brute.Triangle) << c.name << " " << i;
            ASSERT_EQ(hit.Travel, brute.Travel) << c.name << " " << i;
            ASSERT_EQ(hit.Point.x, brute.Point.x) << c.name << " " << i;
            ASSERT_EQ(hit.Point.y, brute.Point.y) << c.name << " " << i;
            ASSERT_EQ(hit.Point.z, brute.Point.z) << c.name << " " << i;
        }
        EXPECT_GT(hits, 100) << c.name;
    }
}

TEST(SearchTree, AFaceTheBallRunsAlongWithinReachIsMetWhateverTheSignOfItsZero)
{
    // The end face of a part, which a radial sweep near the end runs along
    // 1 mm in front of, with a 3 mm ball: the sweep meets its edge. The
    // normal's product with the motion is zero, of one sign or the other
    // depending on the face's side and the motion's direction; either way
    // the face takes part and must not be skipped. A first sweep makes the
    // other triangle the last winner, so that the face is not found through
    // that hint.
    const TTri decoy{TVector3f{40, -5, 0}, TVector3f{50, -5, 0}, TVector3f{40, 5, 0}};
    for (const float side : {1.0f, -1.0f})
        for (const double dir : {1.0, -1.0}) {
            // The face y = -30 side, facing +y side (into the part when side is 1).
            const float y = -30.0f * side;
            TTri face{TVector3f{0, y, 0}, TVector3f{0, y, 15}, TVector3f{3.882286f, y, 14.488888f}};
            if (side < 0) std::swap(face[1], face[2]);
            const TFreeForm model = ModelOf({decoy, face});
            TSearchTree tree;
            tree.Build(model);
            TSweepQuery q;
            q.Start = {45, 0, 10};
            q.Dir = {0, 0, -1};
            q.Radius = 3;
            q.MaxTravel = 120.05;
            TSweepHit hit;
            ASSERT_TRUE(tree.SphereSweepIntersect(q, hit));
            ASSERT_EQ(hit.Triangle, 0);

            q.Start = {0, y + side, float(dir < 0 ? 24.213203 : -9.0)};
            q.Dir = {0, 0, dir};
            TSweepHit brute;
            ASSERT_TRUE(BruteForceSweep(model, q, brute)) << side << " " << dir;
            EXPECT_EQ(brute.Triangle, 1);
            ASSERT_TRUE(tree.SphereSweepIntersect(q, hit)) << side << " " << dir;
            EXPECT_EQ(hit.Triangle, 1) << side << " " << dir;
            EXPECT_EQ(hit.Travel, brute.Travel) << side << " " << dir;
        }
}

TEST(SearchTree, ExtremeFiniteCoordinatesBuildAndSweepAsEveryTriangle)
{
    // More triangles than a leaf holds, so the build splits them by area;
    // centres whose spread overflows a float or is only a few denormals wide
    // must still fall into its bins.
    const float big = 1.7e38f, huge = std::numeric_limits<float>::max(), tiny = 1e-44f;
    // Models as large as the first two are refused when they are opened, so
    // only their build is checked.
    const struct {
        const char* name;
        float a, b;
        bool sweep;
    } cases[] = {{"near the largest float", -big, big, false},
                 {"the largest float", -huge, huge, false},
                 {"denormals", -tiny, tiny, true},
                 {"denormals and zero", 0.0f, std::numeric_limits<float>::denorm_min(), true},
                 {"far apart scales", -1e30f, 1e-40f, true}};
    for (const auto& c : cases) {
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> pick(0, 2);
        const float values[3] = {c.a, 0.0f, c.b};
        // Forty different triangles: the tree would leave out exact copies.
        std::vector<TTri> tris;
        std::set<std::array<uint32_t, 9>> seen;
        while (tris.size() < 40) {
            TTri t;
            for (TVector3f& v : t) v = {values[pick(rng)], values[pick(rng)], values[pick(rng)]};
            std::array<uint32_t, 9> bits;
            std::memcpy(bits.data(), t.data(), sizeof bits);
            if (seen.insert(bits).second) tris.push_back(t);
        }
        const TFreeForm model = ModelOf(tris);
        TSearchTree tree;
        tree.Build(model);
        EXPECT_EQ(tree.TriangleCount(), tris.size()) << c.name;
        if (!c.sweep) continue;
        TSweepQuery q;
        q.Start = {0.5f, 0.5f, 40.0f};
        q.Dir = {0, 0, -1};
        q.Radius = 3;
        q.MaxTravel = 100;
        TSweepHit hit, brute;
        EXPECT_EQ(tree.SphereSweepIntersect(q, hit), BruteForceSweep(model, q, brute)) << c.name;
        EXPECT_EQ(hit.Triangle, brute.Triangle) << c.name;
    }
}

// --- the probe on the radial line at angle 0: the billet of radius 30 around
// the y axis, a 6 mm ball starting at z = 33 and moving towards -z.

struct TProbeCase {
    const char* name;
    std::vector<TTri> tris;
    double maxDepth;
    bool hit;
    double depth;
};

TEST(ProbeSurface, RadialCases)
{
    const TProbeCase cases[] = {
        {"face 10 mm inside the billet", FaceZ(20, 5), 5, true, 10},
        {"face touching the billet surface", FaceZ(30, 5), 5, true, 0},
        {"face 120 mm of travel away", FaceZ(-90, 5), -100, true, 120},
        {"face just beyond 120.05 mm of travel", FaceZ(-90.06f, 5), -100, false, 0},
        {"face at 120.03125 mm of travel", FaceZ(-90.03125f, 5), -100, true, 120.03125},
        {"contact at depth 27 limited to 25", FaceZ(3, 5), 5, true, 25},
        {"contact beyond the axis limited to 25", FaceZ(-15, 5), 5, true, 25},
        {"model beside the sample line", FaceZ(20, 5, false, 40, 0), 5, false, 0},
        {"face turned away from the ball", FaceZ(20, 5, true), 5, false, 0},
        {"closed box wound outwards", BoxZ(10, 20, 5, false), 0, true, 10},
        {"closed box wound inwards: met on its far side", BoxZ(10, 20, 5, true), 0, true, 20},
        {"model sticking out of the billet into the ball", FaceZ(31.5f, 5), 5, true, 4.5},
        {"empty model", {}, 5, false, 0},
    };
    for (const auto& c : cases) {
        const TFreeForm model = ModelOf(c.tris);
        TSearchTree tree;
        tree.Build(model);
        const TSurfaceProbe probe(tree, model, 3.0, 30.0, c.maxDepth);
        double depth = -1;
        EXPECT_EQ(probe.ProbeSurface({0, 0, 33}, {0, 0, 0}, depth), c.hit) << c.name;
        EXPECT_NEAR(depth, c.depth, 2e-5) << c.name;
    }
}

TEST(ProbeSurface, OverlapDepthIsMeasuredBackToTheBall)
{
    // The ball at Start already holds an edge that passes 1 mm off the line;
    // the contact is that edge point, and the depth runs from it back along
    // the line of motion to the ball's surface: 2 + sqrt(9 - 1).
    const std::vector<TTri> tris = {TTri{TVector3f{-5, 1, 31}, TVector3f{5, 1, 31}, TVector3f{0, 6, 31}}};
    const TFreeForm model = ModelOf(tris);
    TSearchTree tree;
    tree.Build(model);
    const TSurfaceProbe probe(tree, model, 3.0, 30.0, 5.0);
    double depth = -1;
    ASSERT_TRUE(probe.ProbeSurface({0, 0, 33}, {0, 0, 0}, depth));
    EXPECT_NEAR(depth, 2.0 + std::sqrt(8.0), 1e-6);
}

TEST(ProbeSurface, FollowsTheModelsTransformWithoutRebuilding)
{
    // In its own frame the face lies at x = -10 and faces -x. Direction +x and
    // up +y make L = -z, so the model's x runs along -z in the scene: at scale
    // 2 the face stands at z = 20, facing +z, and then moved 1 mm up to z = 21.
    std::vector<TTri> tris;
    for (TTri t : FaceZ(10, 4)) {
        for (TVector3f& v : t) v = {-v.z, v.y, v.x};
        tris.push_back(t);
    }
    TFreeForm model = ModelOf(tris);
    TSearchTree tree;
    tree.Build(model);
    model.Orientation.Direction = {1, 0, 0};
    model.Orientation.Up = {0, 1, 0};
    model.Scale = 2;
    model.Position = {0, 0, 1};
    double depth = -1;
    ASSERT_TRUE(TSurfaceProbe(tree, model, 3.0, 30.0, 0.0).ProbeSurface({0, 0, 33}, {0, 0, 0}, depth));
    EXPECT_NEAR(depth, 9.0, 1e-5);
    // Outside the face's span (8 mm square at scale 2: |y| <= 8) the line passes.
    EXPECT_FALSE(TSurfaceProbe(tree, model, 3.0, 30.0, 0.0).ProbeSurface({0, 12, 33}, {0, 12, 0}, depth));
    EXPECT_EQ(depth, 0.0);
    model.Scale = 0;
    EXPECT_FALSE(TSurfaceProbe(tree, model, 3.0, 30.0, 0.0).ProbeSurface({0, 0, 33}, {0, 0, 0}, depth));
}

TEST(BackCastDepth, CaseTable)
{
    // Start at the origin, looking along -z, ball of radius 3.
    const TVector3f s{0, 0, 0}, d{0, 0, -1};
    struct {
        const char* name;
        TVector3f contact;
        double depth;
    } const cases[] = {
        {"two crossings: the nearer", {0, 0, -13}, 10},
        {"contact inside the ball: the crossing behind it", {0, 1, -1}, 1 + std::sqrt(8.0)},
        {"contact on the ball's surface", {0, 0, -3}, 0},
        {"tangent line ahead", {0, 3, -5}, 5},
        {"tangent line behind", {0, 3, 5}, 0},
        {"line passes outside the ball", {0, 4, -5}, 0},
        {"both crossings behind", {0, 0, 10}, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(BackCastDepth(s, d, 3.0f, c.contact), c.depth, 1e-6) << c.name;
}


// --- many near-equal contacts: the slivers of a pointed cone all meet at its
// tip, so a ball near the tip touches dozens of edges at travels that differ
// only in the last digits, and the 32-bit direction is a unit vector only to
// about 1e-7. The tree must still find exactly the triangle a sweep over
// every triangle finds, whatever travel it has beaten so far.

std::vector<TTri> PointedCone(int around, float tipY, float baseY, float baseRadius)
{
    std::vector<TTri> out;
    const TVector3f tip{0, tipY, 0};
    for (int i = 0; i < around; ++i) {
        const double a0 = 2 * M_PI * i / around, a1 = 2 * M_PI * (i + 1) / around;
        const TVector3f p0{float(baseRadius * std::sin(a0)), baseY, float(baseRadius * std::cos(a0))};
        const TVector3f p1{float(baseRadius * std::sin(a1)), baseY, float(baseRadius * std::cos(a1))};
        out.push_back({tip, p0, p1});  // wound to face away from the axis
    }
    return out;
}

// A smooth tube about the y axis, wound outwards: a radial ball rests on
// it with its lowest point, so a subtree's reach outwards must not be
// understated by even a little.
std::vector<TTri> Tube(int around, int along, float radius, float length)
{
    std::vector<TTri> out;
    const auto at = [&](int i, int j) {
        const double a = 2 * M_PI * i / around;
        return TVector3f{float(radius * std::sin(a)), float(length * (double(j) / along - 0.5)),
                         float(radius * std::cos(a))};
    };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < along; ++j) {
            out.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            out.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return out;
}

TEST(SearchTree, NearTiesAtTheTipOfAConeGoToTheSameTriangle)
{
    const std::vector<TTri> tris = PointedCone(1000, 50.0f, 46.0f, 9.6f);
    const TFreeForm model = ModelOf(tris);
    TSearchTree tree;
    tree.Build(model);
    const TModelFrame frame = ModelFrameOf(model);
    int hits = 0;
    for (float y = 45.5f; y <= 51.0f; y += 0.25f)
        for (double a = 0; a < 2 * M_PI; a += 0.5 * M_PI / 180) {
            const TVector3f start{float(28 * std::sin(a)), y, float(28 * std::cos(a))}, axis{0, y, 0};
            const TSweepQuery q = ModelFrameQuery(frame, start, ProbeDirection(start, axis), SweepLength, 3.0f);
            TSweepHit hit, brute;
            const bool found = tree.SphereSweepIntersect(q, hit);
            ASSERT_EQ(found, BruteForceSweep(model, q, brute)) << "y " << y << " angle " << a;
            if (!found) continue;
            ++hits;
            ASSERT_EQ(hit.Triangle, brute.Triangle) << "y " << y << " angle " << a;
            ASSERT_EQ(hit.Travel, brute.Travel) << "y " << y << " angle " << a;
        }
    EXPECT_GT(hits, 5000);
}

}  // namespace

// --- the tree sorted about the rotary axis

TEST(SweepFan, RadialSweepsFindWhatEveryTriangleGives)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(-1, 1);
    struct {
        const char* name;
        std::vector<TTri> tris;
        TVec3d origin, axis, across;
        double low, high;  // where the lines cross the axis
    } cases[] = {
        {"lumpy ball about y", LumpyBall(rng, 25.0f, 40, 60), {1.5, 0, -2}, {0, 1, 0}, {0, 0, 1}, -30, 30},
        {"soup about a tilted axis", RandomSoup(rng, 4000, 24.0f, 1.5f), {0, 3, 0}, {0.3, 1, -0.2}, {1, 0, 0},
         -30, 30},
        // The tip lies on the axis: its pieces are seen from every angle.
        {"cone with its tip on the axis", PointedCone(400, 50.0f, 40.0f, 12.0f), {0, 0, 0}, {0, 1, 0}, {0, 0, 1},
         38, 52},
        {"tube about the axis", Tube(360, 20, 20.0f, 60.0f), {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, -25, 25},
    };
    for (auto& c : cases) {
        const TFreeForm model = ModelOf(c.tris);
        TSearchTree tree;
        tree.Build(model);
        const TVec3d axis = Normalize(c.axis);
        const TVec3d e2 = Normalize(c.across - axis * Dot(c.across, axis)), e1 = Cross(e2, axis);
        const double ball = 2.5, travel = 120.05;
        TSweepFan fan;
        ASSERT_TRUE(fan.Build(tree, c.origin, axis, c.across, ball * 1.001, travel)) << c.name;
        int covered = 0, hits = 0;
        for (int i = 0; i < 3000; ++i) {
            TSweepQuery q;
            q.Radius = ball;
            q.MaxTravel = travel;
            const double w = c.low + (c.high - c.low) * (unit(rng) + 1) / 2, a = M_PI * unit(rng);
            const double r = 20 + 15 * (unit(rng) + 1);
            const TVec3d out = e1 * std::sin(a) + e2 * std::cos(a);
            q.Start = c.origin + axis * w + out * r;
            q.Dir = out * -1.0;
            if (i % 10 == 0) q.Dir = Normalize(q.Dir + axis * 0.05);  // leaves its plane: not covered
            if (i % 10 == 1) q.Start = q.Start + (e1 * std::cos(a) - e2 * std::sin(a)) * 0.5;  // misses the axis
            TSweepHit hit, brute;
            const bool found = tree.SphereSweepIntersect(q, hit, &fan);
            ASSERT_EQ(found, BruteForceSweep(model, q, brute)) << c.name << " line " << i;
            TSweepFan::TSweep s;
            const bool fanned = fan.Covers(TSweepBounds(q, 100.0), q.MaxTravel, s);
            EXPECT_EQ(fanned, i % 10 > 1) << c.name << " line " << i;
            covered += fanned;
            if (!found) continue;
            ++hits;
            ASSERT_EQ(hit.Triangle, brute.Triangle) << c.name << " line " << i;
            ASSERT_EQ(hit.Travel, brute.Travel) << c.name << " line " << i;
        }
        EXPECT_GT(hits, 600) << c.name;
        EXPECT_GT(covered, 2000) << c.name;
    }
}

// A ball far larger than the billet the model sticks out of starts inside
// the model and touches thousands of triangles at travel 0; the first in the
// model's order wins, as over every triangle, found among a few of them.
TEST(SweepFan, ABallStartingInsideTheModelTestsFewOfTheTrianglesItTouches)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> unit(-1, 1);
    const TFreeForm model = ModelOf(RandomSoup(rng, 20000, 20.0f, 1.5f));
    TSearchTree tree;
    tree.Build(model);
    const double ball = 30.0, travel = 120.05;
    TSweepFan fan;
    ASSERT_TRUE(fan.Build(tree, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, ball * 1.001, travel));
    int64_t mostLeaves = 0, mostTests = 0;
    for (int i = 0; i < 200; ++i) {
        TSweepQuery q;
        q.Radius = ball;
        q.MaxTravel = travel;
        const double a = M_PI * unit(rng);
        const TVec3d out{std::sin(a), 0.0, std::cos(a)};
        q.Start = TVec3d{0.0, 15.0 * unit(rng), 0.0} + out * (ball + 1.0 + 4.0 * (unit(rng) + 1.0));
        q.Dir = out * -1.0;
        TSweepHit hit, brute;
        ASSERT_TRUE(tree.SphereSweepIntersect(q, hit, &fan)) << i;
        ASSERT_TRUE(BruteForceSweep(model, q, brute)) << i;
        ASSERT_EQ(hit.Travel, 0.0) << i;
        ASSERT_EQ(hit.Triangle, brute.Triangle) << i;
        ASSERT_EQ(hit.Point.x, brute.Point.x) << i;
        ASSERT_EQ(hit.Point.y, brute.Point.y) << i;
        ASSERT_EQ(hit.Point.z, brute.Point.z) << i;
        mostLeaves = std::max(mostLeaves, hit.Leaves);
        mostTests = std::max(mostTests, hit.Tests);
    }
    // Of the 20,000 triangles, thousands touch the ball at the start (here
    // one from straight above), in hundreds of leaves.
    int touched = 0;
    ForEachTriangle(model, [&](const TVector3f& a, const TVector3f& b, const TVector3f& c) {
        double t;
        TVec3d p;
        TSweepQuery q{{0, 0, ball + 1}, {0, 0, -1}, ball, travel};
        touched += SweepTriangle(q, a, b, c, t, p) && t == 0.0;
    });
    EXPECT_GT(touched, 2000);
    EXPECT_LT(mostLeaves, 100);
    EXPECT_LT(mostTests, 100);
}

// A mesh fine enough that the fan is sorted on two threads: every radial
// sweep finds what the walk of the whole tree finds.
TEST(SweepFan, FineMeshSortedOnTwoThreadsGivesWhatTheWholeTreeGives)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(-1, 1);
    const TFreeForm model = ModelOf(LumpyBall(rng, 25.0f, 200, 360));
    TSearchTree tree;
    tree.Build(model);
    const double ball = 2.5, travel = 120.05;
    TSweepFan fan;
    ASSERT_TRUE(fan.Build(tree, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, ball * 1.001, travel));
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        TSweepQuery q;
        q.Radius = ball;
        q.MaxTravel = travel;
        const double a = M_PI * unit(rng);
        const TVec3d out{std::sin(a), 0, std::cos(a)};
        q.Start = TVec3d{0, 26 * unit(rng), 0} + out * 35.0;
        q.Dir = out * -1.0;
        TSweepHit hit, walked;
        const bool found = tree.SphereSweepIntersect(q, hit, &fan);
        ASSERT_EQ(found, tree.SphereSweepIntersect(q, walked)) << "line " << i;
        if (!found) continue;
        ++hits;
        ASSERT_EQ(hit.Triangle, walked.Triangle) << "line " << i;
        ASSERT_EQ(hit.Travel, walked.Travel) << "line " << i;
    }
    EXPECT_GT(hits, 3000);
}

std::vector<TTri> Moved(std::vector<TTri> tris, const TVector3f& by)
{
    for (TTri& t : tris)
        for (TVector3f& p : t) p = {p.x + by.x, p.y + by.y, p.z + by.z};
    return tris;
}

// Radial sweeps in rings about the y axis through Origin, one small step of
// angle apart as a strategy runs them (so each starts with a tight travel to
// beat and the fan's lists are cut short), each searched with the fan and by
// the walk from the top. Returns how many hit; -1 after the first sweep on
// which the two disagree.
int RingHitsAgreeing(const TSearchTree& tree, const TSweepFan& fan, const TVec3d& origin, double ball,
                     double startRadius, std::initializer_list<double> planes, int steps, const char* name)
{
    int hits = 0;
    for (double w : planes)
        for (int k = 0; k < steps; ++k) {
            const double a = k * 2 * M_PI / steps;
            const TVec3d out{std::sin(a), 0, std::cos(a)};
            TSweepQuery q;
            q.Radius = ball;
            q.MaxTravel = 120.05;
            q.Start = origin + TVec3d{0, w, 0} + out * startRadius;
            q.Dir = out * -1.0;
            TSweepHit fanned, walked;
            const bool found = tree.SphereSweepIntersect(q, fanned, &fan);
            if (found != tree.SphereSweepIntersect(q, walked) ||
                (found && (fanned.Triangle != walked.Triangle || fanned.Travel != walked.Travel))) {
                ADD_FAILURE() << name << ": plane " << w << ", step " << k << ": found " << found << ", triangle "
                              << fanned.Triangle << " against " << walked.Triangle << ", travel " << fanned.Travel
                              << " against " << walked.Travel;
                return -1;
            }
            hits += found;
        }
    return hits;
}

TEST(SweepFan, RingsOfProbesMatchTheWalkFromTheTop)
{
    std::mt19937 rng(11);
    struct {
        const char* name;
        std::vector<TTri> tris;
        TVec3d origin;
    } cases[] = {
        {"tube about the axis", Tube(360, 20, 20.0f, 60.0f), {0, 0, 0}},
        {"lumpy ball beside the axis", LumpyBall(rng, 22.0f, 40, 60), {1.5, 0, -2}},
        // Far from the origin 32-bit corner values round by more than the
        // search's own slack.
        {"tube far from the origin", Moved(Tube(360, 20, 20.0f, 60.0f), {3000, 0, -2000}), {3000, 0, -2000}},
    };
    for (auto& c : cases) {
        const TFreeForm model = ModelOf(c.tris);
        TSearchTree tree;
        tree.Build(model);
        const double ball = 3.0;
        TSweepFan fan;
        ASSERT_TRUE(fan.Build(tree, c.origin, {0, 1, 0}, {0, 0, 1}, ball * 1.001, 120.05)) << c.name;
        EXPECT_EQ(RingHitsAgreeing(tree, fan, c.origin, ball, 35.0, {-17.3, 0.4, 12.6}, 720, c.name), 3 * 720);
    }
}

// Specks the ball only grazes with its side: what a probe can reach must not
// be understated by even a little across the line or along the axis.
TEST(SweepFan, GrazingProbesFindSpecks)
{
    std::vector<TTri> specks;
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        const float x = float(20 * std::sin(a)), y = float((k % 3 - 1) * 1.5), z = float(20 * std::cos(a));
        // A leaf's worth of copies, so each speck is a subtree of its own.
        for (int copy = 0; copy < 8; ++copy) {
            specks.push_back({TVector3f{x, y, z}, TVector3f{x + 0.01f, y, z}, TVector3f{x, y + 0.01f, z}});
            specks.push_back({TVector3f{x, y, z}, TVector3f{x, y + 0.01f, z}, TVector3f{x + 0.01f, y, z}});
        }
    }
    const TFreeForm model = ModelOf(specks);
    TSearchTree tree;
    tree.Build(model);
    const double ball = 2.5;
    TSweepFan fan;
    ASSERT_TRUE(fan.Build(tree, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, ball * 1.001, 120.05));
    EXPECT_GT(RingHitsAgreeing(tree, fan, {0, 0, 0}, ball, 30.0, {-1.5, 0.0, 1.5, 0.7, -2.2}, 18000, "specks"), 1000);
}

TEST(SweepFan, ProbesOfATurnedModelAreUnchanged)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> unit(-1, 1);
    TFreeForm model = ModelOf(LumpyBall(rng, 22.0f, 36, 54));
    TSearchTree tree;
    tree.Build(model);
    RandomTransform(rng, model);
    const double cx = 1.25, cz = -0.75, ball = 3.0, radius = 30.0, maxDepth = 4.0;
    TSurfaceProbe sorted(tree, model, ball, radius, maxDepth);
    sorted.SortAboutAxis(cx, cz);
    for (int i = 0; i < 2000; ++i) {
        const double a = M_PI * unit(rng);
        const float y = float(30 * unit(rng));
        const TVector3f start{float(cx + (radius + ball) * std::sin(a)), y, float(cz + (radius + ball) * std::cos(a))};
        // Most lines are radial about the sorted axis; some are about another.
        const TVector3f axis = i % 7 == 0 ? TVector3f{float(cx + 2), y, float(cz)} : TVector3f{float(cx), y, float(cz)};
        double depth = -1, expected = -2;
        const bool hit = sorted.ProbeSurface(start, axis, depth);
        ASSERT_EQ(hit, BruteForceProbe(model, float(ball), radius, maxDepth, start, axis, expected)) << "line " << i;
        ASSERT_EQ(depth, expected) << "line " << i;
    }
}
