// Tests of the orientation rule: incremental turns about the current axes and the stored angle.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/orientation.h"

namespace {

void ExpectNear(const TVector3f& a, const TVector3f& b, const char* What)
{
    EXPECT_NEAR(a.x, b.x, 1e-5) << What;
    EXPECT_NEAR(a.y, b.y, 1e-5) << What;
    EXPECT_NEAR(a.z, b.z, 1e-5) << What;
}

TVector3f Place(const TOrientation& O, const TVector3f& V)
{
    TFreeForm m;
    m.Orientation = O;
    return TModelTransform(m).Apply(V);
}

}  // namespace

TEST(Orientation, EachFieldTurnsAboutItsSceneAxis)
{
    // From the initial orientation: roll about scene z, turn about y, pitch about -x.
    struct {
        void (*Set)(TOrientation&, double);
        TVector3f Probe, Expected;
        const char* Name;
    } cases[] = {
        {SetRollAngle, {1, 0, 0}, {0, 1, 0}, "roll 90"},
        {SetTurnAngle, {1, 0, 0}, {0, 0, -1}, "turn 90"},
        {SetTurnAngle, {0, 0, 1}, {1, 0, 0}, "turn 90, z"},
        {SetPitchAngle, {0, 1, 0}, {0, 0, -1}, "pitch 90"},
    };
    for (const auto& c : cases) {
        TOrientation o;
        c.Set(o, 90.0);
        ExpectNear(Place(o, c.Probe), c.Expected, c.Name);
    }
}

TEST(Orientation, OrderOfEditsMatters)
{
    TOrientation xy, yx;
    SetRollAngle(xy, 90.0);
    SetTurnAngle(xy, 90.0);  // about the already rolled up vector (-1, 0, 0)
    SetTurnAngle(yx, 90.0);
    SetRollAngle(yx, 90.0);  // about the already turned direction (1, 0, 0)
    ExpectNear(xy.Direction, {0, 1, 0}, "X then Y: D");
    ExpectNear(xy.Up, {-1, 0, 0}, "X then Y: U");
    ExpectNear(yx.Direction, {1, 0, 0}, "Y then X: D");
    ExpectNear(yx.Up, {0, 0, 1}, "Y then X: U");

    // Setting a field back undoes its turn only when nothing came in between.
    TOrientation back;
    SetRollAngle(back, 90.0);
    SetRollAngle(back, 0.0);
    ExpectNear(back.Direction, {0, 0, 1}, "roll back: D");
    ExpectNear(back.Up, {0, 1, 0}, "roll back: U");
    SetRollAngle(xy, 0.0);
    EXPECT_GT(std::fabs(xy.Up.y - 1.0f), 0.5f) << "roll back after a turn leaves the model turned";
}

TEST(Orientation, ThreeFiftyToThreeSeventyTurnsByTwenty)
{
    TOrientation o;
    SetTurnAngle(o, 350.0);
    EXPECT_DOUBLE_EQ(o.TurnAngle, -10.0);
    const double r10 = 10.0 * std::numbers::pi / 180.0;
    ExpectNear(o.Direction, {static_cast<float>(-std::sin(r10)), 0, static_cast<float>(std::cos(r10))}, "at 350");
    SetTurnAngle(o, 370.0);
    EXPECT_DOUBLE_EQ(o.TurnAngle, 10.0);
    ExpectNear(o.Direction, {static_cast<float>(std::sin(r10)), 0, static_cast<float>(std::cos(r10))}, "at 370");
    ExpectNear(o.Up, {0, 1, 0}, "up stays");
    const float len = std::sqrt(o.Direction.x * o.Direction.x + o.Direction.y * o.Direction.y +
                                o.Direction.z * o.Direction.z);
    EXPECT_NEAR(len, 1.0f, 1e-6);

    // The same value again is no turn at all.
    const TOrientation before = o;
    SetTurnAngle(o, 10.0);
    EXPECT_EQ(o.Direction.x, before.Direction.x);
    EXPECT_EQ(o.Direction.z, before.Direction.z);
}

TEST(Orientation, StoredAngleIsFoldedIntoPlusMinus180)
{
    const struct {
        double In, Out;
    } cases[] = {{350, -10}, {370, 10}, {180, 180}, {-180, -180}, {181, -179}, {-190, 170},
                 {540, 180}, {720, 0},  {-725, -5}, {1000, -80}, {0, 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(NormalizeDegrees(c.In), c.Out) << c.In;
}
