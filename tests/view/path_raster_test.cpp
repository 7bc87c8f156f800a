// The toolpath strip drawn by the processor: pixels stepped along each segment, the depth test, colours, cutting to the view, and two threads drawing what one does.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "view/path_raster.h"

namespace {

// World x and y 0 ... 16 onto a 16 x 16 picture, one unit a pixel; world z
// 0 ... 1 is the window depth.
const float Flat[16] = {1.0f / 8, 0, 0, 0, 0, 1.0f / 8, 0, 0, 0, 0, 2, 0, -1, -1, -1, 1};

TPathVertex V(float X, float Y, float Z, uint8_t R = 0, uint8_t G = 255, uint8_t B = 0)
{
    return {X, Y, Z, R, G, B, 255};
}

TFramePicture Picture(float SceneDepth = 1.0f)
{
    TFramePicture p;
    p.Width = p.Height = 16;
    p.Depth.assign(256, SceneDepth);
    return p;
}

bool Drawn(const TFramePicture& P, int X, int Y) { return P.Colour[std::size_t(Y * 16 + X) * 4 + 3] != 0; }

std::vector<std::pair<int, int>> DrawnPixels(const TFramePicture& P)
{
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (Drawn(P, x, y)) out.emplace_back(x, y);
    return out;
}

}  // namespace

TEST(PathRaster, SegmentsTakeThePixelsTheirMajorAxisCrosses)
{
    using Pixels = std::vector<std::pair<int, int>>;
    struct {
        std::vector<TPathVertex> Strip;
        Pixels Expected;
    } const cases[] = {
        // Left to right on row 5: the start's pixel is taken, the end's is
        // left to the next segment.
        {{V(2.5f, 5.5f, 0.5f), V(6.5f, 5.5f, 0.5f)}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        // Right to left, and steep lines step by rows.
        {{V(6.5f, 5.5f, 0.5f), V(2.5f, 5.5f, 0.5f)}, {{3, 5}, {4, 5}, {5, 5}, {6, 5}}},
        {{V(3.2f, 1.5f, 0.5f), V(4.8f, 5.5f, 0.5f)}, {{3, 1}, {3, 2}, {4, 3}, {4, 4}}},
        // A strip goes on where the segment before stopped.
        {{V(1.5f, 1.5f, 0.5f), V(4.5f, 1.5f, 0.5f), V(4.5f, 3.5f, 0.5f)}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}}},
        // Cut to the view: from far left of the picture, and wholly outside.
        {{V(-100.0f, 8.5f, 0.5f), V(2.5f, 8.5f, 0.5f)}, {{0, 8}, {1, 8}}},
        {{V(-10.0f, 8.5f, 0.5f), V(-2.0f, 8.5f, 0.5f), V(-2.0f, 30.0f, 0.5f)}, {}},
        // A single vertex, or a segment of no length, draws nothing.
        {{V(3.5f, 3.5f, 0.5f)}, {}},
        {{V(3.5f, 3.5f, 0.5f), V(3.5f, 3.5f, 0.5f)}, {}},
        // Nor does a segment from a point that is no number; the next one does.
        {{V(NAN, 3.5f, 0.5f), V(5.5f, 3.5f, 0.5f), V(7.5f, 3.5f, 0.5f)}, {{5, 3}, {6, 3}}},
    };
    for (const auto& c : cases) {
        TFramePicture p = Picture();
        RasterStrip(c.Strip, c.Strip.size(), Flat, p);
        Pixels drawn = DrawnPixels(p);
        std::sort(drawn.begin(), drawn.end());
        Pixels expected = c.Expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(drawn, expected) << "from " << c.Strip.front().x << ", " << c.Strip.front().y;
        if (!expected.empty()) {
            EXPECT_EQ(p.Left, expected.front().first);
            EXPECT_EQ(p.Right, expected.back().first + 1);
        } else {
            EXPECT_EQ(p.Right, 0);
        }
    }
}

TEST(PathRaster, TheDepthTestHidesThePathBehindTheSceneAndItself)
{
    // The scene stands at depth 0.5 on the left half.
    TFramePicture p = Picture();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) p.Depth[std::size_t(y * 16 + x)] = 0.5f;
    // Behind the scene on the left, in front of it at the far right; then a
    // later segment over row 3 at the same depth, and one behind it.
    const std::vector<TPathVertex> strip = {V(0.5f, 3.5f, 0.7f), V(15.5f, 3.5f, 0.4f),
                                            V(0.5f, 3.5f, 0.4f, 255, 0, 0), V(15.5f, 3.5f, 0.9f, 0, 0, 255)};
    RasterStrip(strip, 2, Flat, p);
    // The end's pixel is left to a next segment.
    for (int x = 0; x < 16; ++x) {
        const float z = 0.7f + x / 15.0f * (0.4f - 0.7f);
        EXPECT_EQ(Drawn(p, x, 3), x < 15 && !(x < 8 && z > 0.5f)) << x;
        if (Drawn(p, x, 3)) {
            EXPECT_NEAR(p.Depth[std::size_t(3 * 16 + x)], z, 1e-6);
        }
    }
    TFramePicture all = Picture();
    RasterStrip(strip, strip.size(), Flat, all);
    // The second segment runs back over the first at depth 0.4 and wins
    // where it is not behind; its colour runs from green to red.
    const uint8_t* left = &all.Colour[std::size_t(3 * 16 + 2) * 4];
    EXPECT_GT(left[0], 200);
    const uint8_t* middle = &all.Colour[std::size_t(3 * 16 + 7) * 4];
    EXPECT_GT(middle[0], 80);
    EXPECT_GT(middle[1], 80);
    // The third, farther, shows nowhere on that row.
    for (int x = 0; x < 16; ++x) EXPECT_EQ(all.Colour[std::size_t(3 * 16 + x) * 4 + 2], 0) << x;
}

TEST(PathRaster, PerspectiveCutsWhatLiesBehindTheEye)
{
    // The eye at the origin looking down -z, 90 degrees wide, near 1, far 100.
    const float n = 1.0f, f = 100.0f;
    const float clip[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    TFramePicture p = Picture();
    // From 10 in front of the eye, across its plane, to 10 behind it: only
    // the part in front is drawn, none of it mirrored.
    const std::vector<TPathVertex> strip = {V(2.0f, 0.0f, -10.0f), V(2.0f, 0.0f, 10.0f)};
    RasterStrip(strip, strip.size(), clip, p);
    const auto drawn = DrawnPixels(p);
    ASSERT_FALSE(drawn.empty());
    for (const auto& [x, y] : drawn) {
        EXPECT_GE(x, 9) << "drawn left of the centre";
        EXPECT_TRUE(y == 7 || y == 8);
    }
}

TEST(PathRaster, TwoThreadsDrawWhatOneDoes)
{
    // A long random walk over a picture with a scene in it, crossing itself
    // many times at many depths.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(-0.8f, 0.8f), colour(0.0f, 1.0f);
    std::vector<TPathVertex> strip;
    TPathVertex at = V(8, 8, 0.5f);
    for (int i = 0; i < 20000; ++i) {
        at.x = std::clamp(at.x + step(random), -2.0f, 18.0f);
        at.y = std::clamp(at.y + step(random), -2.0f, 18.0f);
        at.z = std::clamp(at.z + step(random) * 0.05f, 0.0f, 1.0f);
        if (i % 500 == 0) at.r = uint8_t(colour(random) * 255), at.b = uint8_t(colour(random) * 255);
        strip.push_back(at);
    }
    TFramePicture one = Picture(0.6f), two = Picture(0.6f), spare;
    for (int i = 0; i < 256; i += 3) one.Depth[std::size_t(i)] = two.Depth[std::size_t(i)] = 0.3f;
    RasterStrip(strip, strip.size(), Flat, one);
    RasterStripOnTwoThreads(strip, strip.size(), Flat, two, spare);
    EXPECT_EQ(two.Colour, one.Colour);
    EXPECT_EQ(two.Depth, one.Depth);
    EXPECT_EQ(std::tie(two.Left, two.Bottom, two.Right, two.Top), std::tie(one.Left, one.Bottom, one.Right, one.Top));
}
