// The coarse stand-in of a big mesh: it keeps the surface's place, size and facing, within its budget.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "view/mesh_detail.h"

namespace {

// A closed unit sphere of 2 * Around * (Around / 2) triangles, wound
// outwards, as separate corners the way the view uploads a mesh.
std::vector<TVector3f> Sphere(int Around)
{
    const double pi = 3.14159265358979323846;
    const int rows = Around / 2;
    const auto at = [&](int i, int j) {
        const double theta = pi * j / rows, phi = 2 * pi * i / Around;
        return TVector3f{float(std::sin(theta) * std::cos(phi)), float(std::sin(theta) * std::sin(phi)),
                         float(std::cos(theta))};
    };
    std::vector<TVector3f> out;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < Around; ++i) {
            const TVector3f a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            out.insert(out.end(), {a, b, c, a, c, d});
        }
    return out;
}

TVector3f Cross(const TVector3f& a, const TVector3f& b, const TVector3f& c)
{
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

}  // namespace

TEST(MeshDetail, ACoarseSphereKeepsItsSurfaceAndFacingWithinTheBudget)
{
    const std::vector<TVector3f> fine = Sphere(400);  // 160,000 triangles
    for (const std::size_t budget : {20000u, 3000u}) {
        const std::vector<TVector3f> coarse = ClusterTriangles(fine, budget);
        ASSERT_EQ(coarse.size() % 3, 0u);
        const std::size_t triangles = coarse.size() / 3;
        EXPECT_LE(triangles, budget + budget / 8);
        EXPECT_GE(triangles, budget / 4) << "the cells grew far more than the budget asks";
        double area = 0.0, outward = 0.0, worst = 0.0;
        for (std::size_t i = 0; i < coarse.size(); i += 3) {
            const TVector3f n = Cross(coarse[i], coarse[i + 1], coarse[i + 2]);
            const double a = 0.5 * std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
            const TVector3f& p = coarse[i];
            area += a;
            if (n.x * p.x + n.y * p.y + n.z * p.z > 0) outward += a;
            for (int k = 0; k < 3; ++k) {
                const TVector3f& q = coarse[i + k];
                worst = std::max(worst, std::abs(std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z) - 1.0));
            }
        }
        const double pi = 3.14159265358979323846;
        EXPECT_NEAR(area, 4 * pi, 0.05 * 4 * pi) << budget;
        EXPECT_GT(outward / area, 0.99) << "winding lost at budget " << budget;
        // Merged vertices stay near the surface: within a cell of it.
        EXPECT_LT(worst, 0.1) << budget;
    }
}

TEST(MeshDetail, NothingToCoarsenGivesNothing)
{
    const std::vector<TVector3f> small = Sphere(40);  // 1,600 triangles
    EXPECT_TRUE(ClusterTriangles(small, 1600).empty());
    EXPECT_TRUE(ClusterTriangles({}, 10).empty());
    // Corners that cannot be measured (a damaged file's) are left alone.
    std::vector<TVector3f> broken = Sphere(40);
    broken[7].y = NAN;
    EXPECT_TRUE(ClusterTriangles(broken, 100).empty());
    std::vector<TVector3f> flat(3000, TVector3f{1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(ClusterTriangles(flat, 100).empty());
}
