// Camera arithmetic of the 3D view: orbit with its pole limit, zoom by ratios, pan, the mouse mapping and the projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "view/scene_camera.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

double Distance(const TVector3f& V) { return std::sqrt(double(V.x) * V.x + double(V.y) * V.y + double(V.z) * V.z); }
double Polar(const TVector3f& V) { return std::acos(V.z / Distance(V)); }
double Azimuth(const TVector3f& V) { return std::atan2(double(V.y), double(V.x)); }

}  // namespace

TEST(SceneCamera, OrbitStopsAtThePoleLimitAndThenOnlyTurns)
{
    const TVector3f start{100.0f, -100.0f, 100.0f};
    for (const float pitch : {-720.0f, 720.0f}) {
        const TVector3f atPole = MoveAroundTarget(start, pitch, 0.0f);
        const double limit = pitch < 0 ? PoleLimit : Pi - PoleLimit;
        EXPECT_NEAR(Polar(atPole), limit, 1e-5) << pitch;
        EXPECT_NEAR(Distance(atPole), Distance(start), 1e-3);
        EXPECT_NEAR(Azimuth(atPole), Azimuth(start), 1e-5);  // same vertical half-plane
        // Dragging on only turns the camera about the up axis.
        const TVector3f further = MoveAroundTarget(atPole, pitch, 30.0f);
        EXPECT_NEAR(Polar(further), limit, 1e-5);
        EXPECT_NEAR(Azimuth(further) - Azimuth(atPole), 30.0 * Pi / 180.0, 1e-5);
    }
}

TEST(SceneCamera, OrbitDirections)
{
    // A positive turn is anticlockwise seen from above.
    const TVector3f turned = MoveAroundTarget({100.0f, 0.0f, 0.0f}, 0.0f, 90.0f);
    EXPECT_NEAR(turned.x, 0.0, 1e-4);
    EXPECT_NEAR(turned.y, 100.0, 1e-4);
    // Dragging up by 10 pixels raises the polar angle by 10 degrees; dragging
    // right by 10 turns the camera clockwise seen from above.
    TVector3f target{}, offset{100.0f, 0.0f, 100.0f};
    ApplyMouseMove(maOrbit, 0, -10, target, offset);
    EXPECT_NEAR(Polar(offset), (45.0 + 10.0) * Pi / 180.0, 1e-5);
    ApplyMouseMove(maOrbit, 10, 0, target, offset);
    EXPECT_NEAR(Azimuth(offset), -10.0 * Pi / 180.0, 1e-5);
    EXPECT_EQ(target.x, 0.0f);
}

TEST(SceneCamera, MouseMappingHasThreeExclusiveCases)
{
    struct {
        bool Left, Right, Ctrl;
        TMouseAction Action;
    } const cases[] = {
        {true, false, false, maOrbit}, {true, true, false, maPan},  {false, true, false, maZoom},
        {false, false, false, maNone}, {true, false, true, maNone}, {true, true, true, maNone},
        {false, true, true, maNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MouseMoveAction(c.Left, c.Right, c.Ctrl), c.Action) << c.Left << c.Right << c.Ctrl;
}

TEST(SceneCamera, PanMovesTheTargetInWorldAxes)
{
    TVector3f target{1.0f, 2.0f, 3.0f}, offset{150.0f, -60.0f, 100.0f};
    ApplyMouseMove(maPan, 5, 7, target, offset);
    EXPECT_EQ(target.x, 1.0f);
    EXPECT_EQ(target.y, 2.0f - 5.0f);
    EXPECT_EQ(target.z, 3.0f + 7.0f);
    EXPECT_EQ(offset.y, -60.0f);
}

TEST(SceneCamera, ZoomRatiosOfDragAndWheel)
{
    TVector3f target{}, offset{30.0f, -40.0f, 0.0f};  // distance 50
    ApplyMouseMove(maZoom, 3, 2, target, offset);   // 2 pixels down: 10 % farther
    EXPECT_NEAR(Distance(offset), 55.0, 1e-4);
    EXPECT_FLOAT_EQ(WheelRatio(120), 1.1f);
    EXPECT_FLOAT_EQ(WheelRatio(-240), float(1.0 / 1.21));
    EXPECT_FLOAT_EQ(WheelRatio(60), float(std::sqrt(1.1)));
}

TEST(SceneCamera, ZoomingInNeverReachesTheTarget)
{
    TVector3f offset{150.0f, -50.0f, 100.0f};
    const double azimuth = Azimuth(offset), polar = Polar(offset);
    for (int i = 0; i < 20000; ++i) offset = AdjustDistanceToTarget(offset, WheelRatio(-120));
    EXPECT_GT(Distance(offset), 0.0);
    EXPECT_NEAR(Azimuth(offset), azimuth, 1e-3);
    EXPECT_NEAR(Polar(offset), polar, 1e-3);
    // And it can be zoomed out again.
    const double near = Distance(offset);
    offset = AdjustDistanceToTarget(offset, 10.0f);
    EXPECT_NEAR(Distance(offset), 10.0 * near, 1e-3 * near);
}

TEST(SceneCamera, ProjectionAtDesignSize)
{
    const TFrustum f = ViewFrustum(600, 680, 96.0);
    EXPECT_NEAR(f.Near, 2.0 * 500.0 * 96.0 / (25.4 * 680.0), 1e-9);
    EXPECT_NEAR(f.Far, f.Near + 5000.0, 1e-9);
    // About 43 degrees wide and 48 high.
    EXPECT_NEAR(2.0 * std::atan(f.Right / f.Near) * 180.0 / Pi, 43.3, 0.1);
    EXPECT_NEAR(2.0 * std::atan(f.Top / f.Near) * 180.0 / Pi, 48.4, 0.1);
    EXPECT_DOUBLE_EQ(f.Left, -f.Right);
    // A larger window shows more at the same scale.
    const TFrustum wide = ViewFrustum(1200, 680, 96.0);
    EXPECT_NEAR(wide.Right / wide.Near, 2.0 * f.Right / f.Near, 1e-9);
}

TEST(SceneCamera, FarPlaneReachesPastABigScene)
{
    const TFrustum f = ViewFrustum(600, 680, 96.0, 12000.0);
    EXPECT_EQ(f.Far, 12000.0);
    // A scene within the depth of view leaves the far plane where it was.
    EXPECT_EQ(ViewFrustum(600, 680, 96.0, 300.0).Far, ViewFrustum(600, 680, 96.0).Far);
}

namespace {

// Half the angle the narrower side of a view of Width x Height shows.
double HalfAngle(int Width, int Height)
{
    const TFrustum f = ViewFrustum(Width, Height, 96.0);
    return std::atan(std::min(f.Right, f.Top) / f.Near);
}

// Half the angle the narrower side of the view would need to show the
// sphere about Centre (from the target) with the camera at Offset.
double SphereHalfAngle(const TVector3f& Offset, const TVector3f& Centre, double Radius)
{
    const double d = Distance(Offset);
    const double tx = Centre.x - Offset.x, ty = Centre.y - Offset.y, tz = Centre.z - Offset.z;
    const double toCentre = std::sqrt(tx * tx + ty * ty + tz * tz);
    const double cosine = -(tx * Offset.x + ty * Offset.y + tz * Offset.z) / (d * toCentre);
    return std::acos(std::clamp(cosine, -1.0, 1.0)) + std::asin(Radius / toCentre);
}

}  // namespace

// The sphere about a billet of Radius and Length centred at Centre.
TViewSphere Billet(double Radius, double Length, TVector3f Centre = {0, 0, 0})
{
    return {Centre, BilletSphereRadius(Radius, Length)};
}

TEST(SceneCamera, BilletSphereHoldsTheBillet)
{
    // The rim of either end is the furthest a billet reaches from its middle.
    EXPECT_DOUBLE_EQ(BilletSphereRadius(30.0, 80.0), 50.0);
}

TEST(SceneCamera, AnOrdinaryModelKeepsTheCameraWhereItIsPlaced)
{
    struct TCase {
        const char* Name;
        double Radius;  // of the billet; the camera stands at 150, -2 R, 100
        std::vector<TViewSphere> Spheres;
        int Width, Height;
    };
    // The bundled rook (a 40 x 90 x 40 box about it) and a 40 x 60 x 30
    // box, in the window's view (582 x 679) and in the view the tests use.
    const TCase cases[] = {
        {"rook", 28.3, {Billet(28.3, 90.0), {{0, 0, 0}, std::hypot(20.0, 45.0, 20.0)}}, 582, 679},
        {"box", 25.0, {Billet(25.0, 60.0), {{0, 0, 0}, std::hypot(20.0, 30.0, 15.0)}}, 582, 679},
        {"box, target panned", 25.0, {Billet(25.0, 60.0, {0, 5, -3})}, 400, 400},
        {"no spheres", 25.0, {}, 100, 100},
    };
    for (const TCase& c : cases) {
        const TVector3f offset{150.0f, float(-2.0 * c.Radius), 100.0f};
        const TVector3f framed = FramedOffset(offset, c.Spheres, c.Width, c.Height, 96.0);
        EXPECT_EQ(framed.x, offset.x) << c.Name;
        EXPECT_EQ(framed.y, offset.y) << c.Name;
        EXPECT_EQ(framed.z, offset.z) << c.Name;
    }
    // A camera already far out over a 4 m billet stays too.
    const TVector3f far{3000.0f, -9000.0f, 2000.0f};
    const TVector3f kept = FramedOffset(far, {Billet(500.0, 4000.0)}, 582, 679, 96.0);
    EXPECT_TRUE(kept.x == far.x && kept.y == far.y && kept.z == far.z);
}

TEST(SceneCamera, ABigModelIsFramedAlongTheSameDirection)
{
    struct TCase {
        const char* Name;
        std::vector<TViewSphere> Spheres;
        int Width, Height;
    };
    // The rook scaled to 4 m in its billet of the largest radius, a 4 m box
    // beside a panned target, and a wide view whose height is the narrower
    // side. The sphere that needs the camera furthest out is the first.
    const TCase cases[] = {
        {"4 m rook", {{{0, 0, 0}, std::hypot(889.0, 2000.0, 889.0)}, Billet(500.0, 4000.0)}, 582, 679},
        {"4 m box, target panned", {Billet(500.0, 4000.0, {200, -300, 150}), Billet(10.0, 10.0)}, 582, 679},
        {"wide view", {Billet(1257.0, 4000.0)}, 1000, 400},
    };
    for (const TCase& c : cases) {
        const TVector3f offset{150.0f, -1000.0f, 100.0f};
        const TVector3f framed = FramedOffset(offset, c.Spheres, c.Width, c.Height, 96.0);
        // Further out along the same line.
        EXPECT_GT(Distance(framed), Distance(offset)) << c.Name;
        EXPECT_NEAR(Azimuth(framed), Azimuth(offset), 1e-6) << c.Name;
        EXPECT_NEAR(Polar(framed), Polar(offset), 1e-6) << c.Name;
        // The furthest sphere, with its margin, just fits the narrower side;
        // the others fit inside.
        const double half = HalfAngle(c.Width, c.Height);
        for (std::size_t i = 0; i < c.Spheres.size(); ++i) {
            const TViewSphere& s = c.Spheres[i];
            const double needs = SphereHalfAngle(framed, s.Centre, s.Radius * (1.0 + FramingMargin));
            if (i == 0) EXPECT_NEAR(needs, half, 1e-5) << c.Name;
            else EXPECT_LT(needs, half) << c.Name;
        }
    }
}

TEST(SceneCamera, FramingLeavesAnOffsetItCannotLengthen)
{
    const TVector3f zero{0, 0, 0};
    const TVector3f still = FramedOffset(zero, {Billet(500.0, 4000.0)}, 582, 679, 96.0);
    EXPECT_TRUE(still.x == 0.0f && still.y == 0.0f && still.z == 0.0f);
    // A sphere that cannot be measured is no reason to move.
    const TVector3f offset{150.0f, -100.0f, 100.0f};
    const TVector3f unknown = FramedOffset(offset, {Billet(std::nan(""), 4000.0)}, 582, 679, 96.0);
    EXPECT_TRUE(unknown.x == offset.x && unknown.y == offset.y && unknown.z == offset.z);
}
