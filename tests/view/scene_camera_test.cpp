// Camera arithmetic of the 3D view: orbit with its pole limit, zoom by ratios, pan, the mouse mapping and the projection.
#include <gtest/gtest.h>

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
