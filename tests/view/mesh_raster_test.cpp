// The model drawn by the processor: which pixels a triangle takes, its facing, the depth test between triangles and against the scene, and the near plane.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "view/mesh_raster.h"

namespace {

// World x and y 0 ... 16 onto a 16 x 16 picture, one unit a pixel, the eye
// looking down -z; window depth 0.5 - z / 20.
TMeshLook Flat()
{
    TMeshLook l{};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float projection[16] = {1.0f / 8, 0, 0, 0, 0, 1.0f / 8, 0, 0, 0, 0, -0.1f, 0, -1, -1, 0, 1};
    const float inverse[16] = {8, 0, 0, 0, 0, 8, 0, 0, 0, 0, -10, 0, 8, 8, 0, 1};
    std::copy_n(identity, 16, l.ModelView);
    std::copy_n(projection, 16, l.Projection);
    std::copy_n(inverse, 16, l.InverseProjection);
    l.Lights[0][0] = 8, l.Lights[0][1] = 8, l.Lights[0][2] = 100;
    l.Lights[1][0] = 8, l.Lights[1][1] = 8, l.Lights[1][2] = 100;
    l.Diffuse[0] = 1.0f, l.Diffuse[1] = 0.85f, l.Diffuse[2] = 0.2f, l.Diffuse[3] = 0.865f;
    l.Shininess = 10.0f;
    return l;
}

TFramePicture Picture()
{
    TFramePicture p;
    p.Width = p.Height = 16;
    p.Depth.assign(256, 1.0f);
    return p;
}

// The square X0 ... X1 by Y0 ... Y1 at height Z as two triangles, facing the
// eye unless Away.
void Square(std::vector<TVector3f>& Out, float X0, float Y0, float X1, float Y1, float Z, bool Away = false)
{
    const TVector3f a{X0, Y0, Z}, b{X1, Y0, Z}, c{X1, Y1, Z}, d{X0, Y1, Z};
    if (Away) Out.insert(Out.end(), {a, c, b, a, d, c});
    else Out.insert(Out.end(), {a, b, c, a, c, d});
}

int Alpha(const TFramePicture& P, int X, int Y) { return P.Colour[std::size_t(Y * 16 + X) * 4 + 3]; }

}  // namespace

TEST(MeshRaster, TrianglesTakeThePixelCentresTheyCoverFacingTheEye)
{
    std::vector<TVector3f> mesh;
    Square(mesh, 2.0f, 3.0f, 6.0f, 5.0f, 0.0f);
    Square(mesh, 9.0f, 9.0f, 13.0f, 13.0f, 0.0f, true);
    TFramePicture p = Picture(), spare;
    ASSERT_TRUE(RasterMesh(mesh, Flat(), p, spare));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
            EXPECT_EQ(Alpha(p, x, y), inside ? 221 : 0) << x << ", " << y;
        }
    EXPECT_EQ(std::make_tuple(p.Left, p.Bottom, p.Right, p.Top), std::make_tuple(2, 3, 6, 5));
    // Lit straight on by both lights: ambient, diffuse and highlight, the
    // colour clipped at 1.
    const uint8_t* c = &p.Colour[std::size_t(4 * 16 + 4) * 4];
    EXPECT_EQ(c[0], 255);
    EXPECT_NEAR(p.Depth[4 * 16 + 4], 0.5f, 1e-6f);
}

TEST(MeshRaster, TheNearestTriangleWinsWhateverItsTurn)
{
    // Three overlapping squares at three heights in both orders, and a
    // scene that stands in front of the middle of the picture.
    for (const bool nearFirst : {true, false}) {
        std::vector<TVector3f> mesh;
        const float heights[3] = {nearFirst ? 2.0f : -2.0f, 0.0f, nearFirst ? -2.0f : 2.0f};
        for (const float z : heights) Square(mesh, 1.0f, 1.0f, 15.0f, 15.0f, z);
        TFramePicture p = Picture(), spare;
        for (int x = 6; x < 10; ++x) p.Depth[std::size_t(8 * 16 + x)] = 0.1f;
        ASSERT_TRUE(RasterMesh(mesh, Flat(), p, spare));
        EXPECT_NEAR(p.Depth[3 * 16 + 3], 0.5f - 2.0f / 20, 1e-6f);
        for (int x = 6; x < 10; ++x) {
            EXPECT_EQ(Alpha(p, x, 8), 0) << x;
            EXPECT_EQ(p.Depth[std::size_t(8 * 16 + x)], 0.1f);
        }
    }
}

TEST(MeshRaster, ATriangleAcrossTheNearPlaneLeavesTheMeshToThePipeline)
{
    TMeshLook look = Flat();
    // A real perspective: the eye at the origin, near plane at 1.
    const float n = 1.0f, f = 100.0f;
    const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    std::copy_n(projection, 16, look.Projection);
    std::vector<TVector3f> mesh = {{-1, -1, -5}, {1, -1, -5}, {0, 1, -5}};
    TFramePicture p = Picture(), spare;
    ASSERT_TRUE(RasterMesh(mesh, look, p, spare));
    // Wholly behind the eye: left out.
    mesh.insert(mesh.end(), {{-1, -1, 5}, {1, -1, 5}, {0, 1, 5}});
    ASSERT_TRUE(RasterMesh(mesh, look, p, spare));
    // Reaching from in front of the eye to behind it.
    mesh.insert(mesh.end(), {{-1, -1, -5}, {1, -1, 5}, {0, 1, -5}});
    TFramePicture q = Picture();
    EXPECT_FALSE(RasterMesh(mesh, look, q, spare));
    EXPECT_EQ(q.Right, 0);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(Alpha(q, i % 16, i / 16), 0);
}

TEST(MeshRaster, AFaceTurnedFromBothLightsGetsTheAmbientPartAndTheFill)
{
    // The scene's own lighting (the material's ambient 0.2 times the
    // scene's 0.2, and a fill of 0.4) by default, and any other the look is
    // given.
    TMeshLook custom = Flat();
    custom.Ambient = 0.1f, custom.Fill = 0.25f;
    const struct {
        TMeshLook Look;
        float Ambient, Fill;
    } cases[] = {{Flat(), 0.04f, 0.4f}, {custom, 0.1f, 0.25f}};
    const float away[3] = {0.0f, 0.0f, -1.0f}, eye[3] = {8.0f, 8.0f, 0.0f};
    for (const auto& c : cases) {
        float colour[3];
        ShadeMesh(c.Look, away, eye, colour);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(colour[k], c.Ambient + c.Fill * c.Look.Diffuse[k]) << k;
    }
}
