// Tests of placement: the model-and-billet update, billet placement and sizing, the fields' feedback, the scale phases.
#include <gtest/gtest.h>

#include <cmath>

#include "model/model_scene.h"
#include "model_fixtures.h"
#include "recording_host.h"

namespace {

// A model 40 wide (x), 12 high (y, along the axis) and 30 deep (z), opened.
class Placement : public ::testing::Test {
protected:
    void SetUp() override
    {
        Open({40.0f, 12.0f, 30.0f});
    }
    // The box starts at (3, 4, 5), away from the origin, so the symmetrical results the tests
    // expect show that loading centred the model. A failed ASSERT here leaves this function but
    // not the test that called it.
    void Open(TVector3f Size)
    {
        const std::string f = Dir.Write("m.stl", BinaryStl(BoxFacets({3, 4, 5}, {3 + Size.x, 4 + Size.y, 5 + Size.z})));
        ASSERT_EQ(S.LoadModel(f).Result, lrLoaded);
    }
    // Reads the stored vertices and not the model's Scale, which is how the scale tests tell a
    // preview from an applied scale.
    float MaxX() const
    {
        float m = -1e9f;
        for (const TVector3f& v : S.Model3D.MeshObjects[0].Vertices) m = std::max(m, v.x);
        return m;
    }
    TScratchDir Dir;
    TRecordingHost Host;
    // Declared after Host because it holds a pointer to it: members are built in this order and
    // destroyed in reverse.
    TModelScene S{&Host};
};

}  // namespace

TEST_F(Placement, OpenFitsBilletAroundModel)
{
    // Half the width is 20 and half the depth 15, so the corner farthest from the axis lies at
    // sqrt(400 + 225) = 25.
    EXPECT_DOUBLE_EQ(S.FRadius, 25.0);
    EXPECT_DOUBLE_EQ(S.FBilletLength, 12.0);
    EXPECT_EQ(S.Billet.Radius, 25.0f);
    EXPECT_EQ(S.Billet.Height, 12.0f);
    EXPECT_EQ(S.CentreLine.Height, 12.0f);
    // The centred billet reaches from -6 to 6; the end points lie 10 beyond the upper end and 20
    // beyond the lower one.
    EXPECT_EQ(S.EndPoint1.Y, 16.0f);
    EXPECT_EQ(S.EndPoint2.Y, -26.0f);
    EXPECT_EQ(S.ModelBounds.Width, 40.0f);
    EXPECT_EQ(S.ModelBounds.Depth, 30.0f);
    EXPECT_DOUBLE_EQ(S.ShownRadius, 25.0);
    EXPECT_DOUBLE_EQ(S.ShownLength, 12.0);
}

// The radius is the distance from the axis to the farthest corner, so moving the axis off centre
// must enlarge it. Fitting again with nothing changed must change nothing.
TEST_F(Placement, FitFollowsTheAxisAndTheEdge)
{
    S.FitBillet(bsFitModel);
    EXPECT_DOUBLE_EQ(S.FRadius, 25.0);
    EXPECT_DOUBLE_EQ(S.FBilletLength, 12.0);

    // A centre change, then what the window runs once the fields settle.
    S.SetCentreOffset({5.0, 0.0, 0.0, false, false});
    // The update moves the axis but fits the radius to its old place, so the fit has to follow it.
    S.UpdateModelAndBillet(bsFitModel);
    S.FitBillet(bsFitModel);
    EXPECT_FLOAT_EQ(S.CentreLine.Position.x, 5.0f);
    EXPECT_DOUBLE_EQ(S.FRadius, std::sqrt(25.0 * 25.0 + 15.0 * 15.0)) << "the fit is exact";
    EXPECT_DOUBLE_EQ(S.ShownRadius, 29.155) << "and shown to the field's three decimals";

    // Measured from the edge, an offset of 0 puts the axis on the model's side at x = -20. The far
    // side is then 40 away, and the radius sqrt(1600 + 225), about 42.72.
    S.SetCentreOffset({0.0, 0.0, 0.0, true, false});
    S.UpdateModelAndBillet(bsFitModel);
    S.FitBillet(bsFitModel);
    EXPECT_FLOAT_EQ(S.CentreLine.Position.x, -20.0f);
    EXPECT_DOUBLE_EQ(S.FRadius, std::sqrt(40.0 * 40.0 + 15.0 * 15.0));
    EXPECT_EQ(S.Billet.Radius, static_cast<float>(S.FRadius));
}

// The field rounds in the unit on display, three decimals for millimetres and four for inches, and
// ShownRadius holds that rounded value in millimetres. A fit keeps the exact radius beside it,
// whereas a size set by the user is rounded along with its field.
TEST(PlacementUnits, BilletFieldsShowTheFitInTheDisplayUnits)
{
    // sqrt(25^2 + 15^2) = 29.1548 mm = 1.147827 in.
    const struct {
        TUnits Units;
        double Shown;
    } cases[] = {{Metric, 29.155}, {Inch, 1.1478 * 25.4}};
    for (const auto& c : cases) {
        TScratchDir dir;
        TRecordingHost host;
        TModelScene s(&host, &c.Units);
        ASSERT_EQ(s.LoadModel(dir.Write("m.stl", BinaryStl(BoxFacets({3, 4, 5}, {43, 16, 35})))).Result, lrLoaded);
        s.SetCentreOffset({5.0, 0.0, 0.0, false, false});
        s.UpdateModelAndBillet(bsKeepUsers);
        s.FitBillet(bsKeepUsers);
        EXPECT_NEAR(s.ShownRadius, c.Shown, 1e-9) << (c.Units == Inch ? "inch" : "mm");
        EXPECT_DOUBLE_EQ(s.FRadius, std::sqrt(25.0 * 25.0 + 15.0 * 15.0));
        // An entered size is taken as its field shows it.
        s.SetBilletRadius(31.23456, bsKeepUsers);
        // 31.23456 mm is 1.22971 in, shown as 1.2297, which is 31.23438 mm; in millimetres the
        // field shows 31.235.
        EXPECT_NEAR(s.FRadius, c.Units == Inch ? 1.2297 * 25.4 : 31.235, 1e-9);
    }
}

TEST_F(Placement, TheFitStaysExactWhateverTheFieldsShowedBefore)
{
    // The update shows the new fit; the fit button after it finds the same
    // text in the fields. The billet must be the exact fit either way, as
    // the batch tool and the window each come to it by one of the two.
    S.SetCentreOffset({5.0, 0.0, 0.0, false, false});
    S.UpdateModelAndBillet(bsFitModel);
    // The first update fits to the old axis and then moves it; the second fits to the moved axis
    // and reaches the final radius.
    S.UpdateModelAndBillet(bsFitModel);
    const double fit = std::sqrt(25.0 * 25.0 + 15.0 * 15.0);
    EXPECT_DOUBLE_EQ(S.FRadius, fit);
    S.FitBillet(bsKeepUsers);
    EXPECT_DOUBLE_EQ(S.FRadius, fit);
    EXPECT_EQ(S.Billet.Radius, static_cast<float>(fit)) << "the billet drawn and cut is the one the job holds";
    // Differs from the fit by about 0.005 and must still replace it: a value the user enters wins
    // over the exact fit.
    S.SetBilletRadius(29.16, bsKeepUsers);
    EXPECT_DOUBLE_EQ(S.FRadius, 29.16);
    EXPECT_EQ(S.Billet.Radius, 29.16f);
}

// The field shows 12.346, but the billet keeps the model's full length. Taking the rounded text
// back would make the billet longer or shorter than the model by up to half a thousandth.
TEST_F(Placement, AFittedLengthIsKeptWithinItsFieldsRangeNotRounded)
{
    Open({40.0f, 12.3456789f, 30.0f});
    EXPECT_FLOAT_EQ(static_cast<float>(S.FBilletLength), 12.3456789f);
    EXPECT_DOUBLE_EQ(S.ShownLength, 12.346);
    EXPECT_EQ(S.Billet.Height, static_cast<float>(S.FBilletLength));
}

// Pins the order inside the update: the radius is worked out first, the axis moves afterwards. One
// call after a centre change therefore leaves a radius of 25 with the axis already at 5.
TEST_F(Placement, UpdateFitsRadiusToTheAxisBeforeMovingIt)
{
    S.CentreOffset.X = 5.0;
    S.UpdateModelAndBillet(bsFitModel);
    EXPECT_DOUBLE_EQ(S.FRadius, 25.0) << "fitted to the axis as it stood";
    EXPECT_FLOAT_EQ(S.CentreLine.Position.x, 5.0f);
    // FCentreX still holds the centre this fit used and catches up with the centre line at the
    // next update.
    EXPECT_FLOAT_EQ(S.FCentreX, 0.0f);
    S.UpdateModelAndBillet(bsFitModel);
    EXPECT_NEAR(S.FRadius, std::sqrt(25.0 * 25.0 + 15.0 * 15.0), 1e-9);
    EXPECT_FLOAT_EQ(S.FCentreX, 5.0f);
}

TEST_F(Placement, ZOffsetFromEdgeUsesDepth)
{
    S.CentreOffset.Z = 2.0;
    S.CentreOffset.FromEdgeZ = true;
    S.PlaceBillet();
    // The edge lies at half the depth, -15, and the offset of 2 counts inwards from there. The x
    // offset is not taken from an edge, so x stays in the middle.
    EXPECT_FLOAT_EQ(S.CentreLine.Position.z, -13.0f);
    EXPECT_FLOAT_EQ(S.CentreLine.Position.x, 0.0f);
}

// With bsKeepUsers the update still measures the model and fits the radius, but it leaves the
// billet length and the shown fields as they were.
TEST_F(Placement, BilletStageKeepsTheUsersLengthAndFields)
{
    S.BilletLengthChanged(80.0, bsKeepUsers);
    EXPECT_DOUBLE_EQ(S.FBilletLength, 80.0);
    // Half of 80 plus the 10 the end point stands beyond the billet.
    EXPECT_EQ(S.EndPoint1.Y, 50.0f);
    S.SetRotation(90.0, 0.0, 0.0);  // the model turns: its width along x becomes 12
    const double shownRadius = S.ShownRadius;
    S.UpdateModelAndBillet(bsKeepUsers);
    EXPECT_DOUBLE_EQ(S.FBilletLength, 80.0);
    EXPECT_NEAR(S.ModelBounds.Height, 40.0f, 1e-4);
    // The turn leaves 12 by 30 across the axis, so the radius drops to about 16.16 while the field
    // goes on showing the earlier value.
    EXPECT_NEAR(S.FRadius, std::sqrt(6.0 * 6.0 + 15.0 * 15.0), 1e-4);
    EXPECT_EQ(S.ShownRadius, shownRadius) << "radius field left alone on the billet page";
    EXPECT_EQ(S.ShownLength, 80.0);
}

// A radius set by hand is not remembered as the user's: it reaches the billet at once, and the
// next update overwrites it with the fit of 25.
TEST_F(Placement, ATypedRadiusHoldsUntilTheNextUpdate)
{
    S.BilletRadiusChanged(70.0, bsKeepUsers);
    EXPECT_DOUBLE_EQ(S.FRadius, 70.0);
    EXPECT_EQ(S.Billet.Radius, 70.0f);
    // The next update fits the radius again.
    S.UpdateModelAndBillet(bsFitModel);
    EXPECT_DOUBLE_EQ(S.FRadius, 25.0);
}

TEST_F(Placement, LengthTakesTheFieldsClampedValue)
{
    // A model thinner than the length field allows: 0.25 is raised to 1, and the billet takes the
    // raised value. The centre line keeps the model's own 0.25.
    Open({40.0f, 0.25f, 30.0f});
    EXPECT_DOUBLE_EQ(S.ShownLength, 1.0);
    EXPECT_DOUBLE_EQ(S.FBilletLength, 1.0) << "the length field's lower bound comes back as the billet's";
    EXPECT_EQ(S.CentreLine.Height, 0.25f);
}

TEST_F(Placement, ResetRotationTurnsBackAndUpdates)
{
    S.SetRotation(0.0, 90.0, 0.0);
    EXPECT_NEAR(S.Model3D.Orientation.Direction.x, 1.0f, 1e-6);
    S.UpdateModelAndBillet(bsFitModel);
    EXPECT_NEAR(S.ModelBounds.Width, 30.0f, 1e-4);
    S.ResetRotation(bsFitModel);
    // Compared exactly, unlike the turned direction above: a reset must leave no rounding
    // remainder behind.
    EXPECT_EQ(S.Model3D.Orientation.Direction.z, 1.0f);
    EXPECT_EQ(S.Model3D.Orientation.TurnAngle, 0.0);
    EXPECT_NEAR(S.ModelBounds.Width, 40.0f, 1e-4);
}

// A preview changes just the factor the model is drawn with; applying multiplies the vertices and
// sets that factor back to 1. Without that reset the scale would count twice.
TEST_F(Placement, ScalePreviewThenApplicationAndBack)
{
    S.PreviewScale(150.0);
    EXPECT_DOUBLE_EQ(S.QuickScale, 1.5);
    EXPECT_EQ(S.Model3D.Scale, 1.5f);
    EXPECT_FLOAT_EQ(MaxX(), 20.0f) << "the preview leaves the data alone";

    S.ApplyScale(bsFitModel);
    EXPECT_EQ(S.Model3D.Scale, 1.0f);
    EXPECT_FLOAT_EQ(MaxX(), 30.0f);
    EXPECT_DOUBLE_EQ(S.LastScale, 1.5);
    EXPECT_DOUBLE_EQ(Host.ScaleSettingValue, 1.5);
    // One build for opening the model and one for the new vertices.
    EXPECT_EQ(Host.TreeBuilds, 2);

    S.PreviewScale(100.0);
    // Percentages refer to the size in the file, but the vertices already carry 1.5. Going back to
    // 100 percent therefore needs a factor of 1 / 1.5, about 0.667, which brings 30 back to 20.
    EXPECT_NEAR(S.QuickScale, 1.0 / 1.5, 1e-12);
    S.ApplyScale(bsFitModel);
    EXPECT_NEAR(MaxX(), 20.0f, 1e-5);
    EXPECT_DOUBLE_EQ(S.LastScale, 1.0);
    EXPECT_EQ(Host.TreeBuilds, 3);

    // Outside the billet stage the bounds are not measured again.
    EXPECT_EQ(S.ModelBounds.Width, 40.0f);
}

// A scale of zero may be previewed but must not reach the vertices, since no later factor could
// bring them back. Applying it just drops the preview and leaves LastScale at 1.
TEST_F(Placement, ScaleZeroAndNoTreeApplyNothing)
{
    S.PreviewScale(0.0);
    EXPECT_EQ(S.Model3D.Scale, 0.0f);
    S.ApplyScale(bsFitModel);
    EXPECT_EQ(S.Model3D.Scale, 1.0f);
    EXPECT_FLOAT_EQ(MaxX(), 20.0f);
    EXPECT_DOUBLE_EQ(S.LastScale, 1.0);

    // Without a search tree the scale is refused as well. LastScale has to stay at 1, or the next
    // factor would be worked out from a size the vertices never had.
    Host.Tree = false;
    S.ScalePercent = 200.0;
    S.ApplyScale(bsFitModel);
    EXPECT_FLOAT_EQ(MaxX(), 20.0f);
    EXPECT_DOUBLE_EQ(S.LastScale, 1.0);
}

// The bounds double to 80 by 60, but the billet keeps radius 25 and length 12, even though the
// model now reaches beyond it: on this stage a scale does not resize the billet.
TEST_F(Placement, ScaleOnTheBilletStageUpdatesBoundsButKeepsTheBillet)
{
    S.PreviewScale(200.0);
    S.ApplyScale(bsKeepUsers);
    EXPECT_FLOAT_EQ(S.ModelBounds.Width, 80.0f);
    EXPECT_FLOAT_EQ(S.FModelSizeZ, 60.0f);
    EXPECT_DOUBLE_EQ(S.FRadius, 25.0);
    EXPECT_DOUBLE_EQ(S.FBilletLength, 12.0);
}

// The percentage and LastScale outlast the old model, while the new vertices come in unscaled,
// with the largest x at 20 and not 30. QuickScale is back at 1, so the new model is drawn at the
// size in its file.
TEST_F(Placement, NextOpenKeepsScaleAndLastScale)
{
    S.PreviewScale(150.0);
    S.ApplyScale(bsFitModel);
    Open({40.0f, 12.0f, 30.0f});
    EXPECT_DOUBLE_EQ(S.ScalePercent, 150.0);
    EXPECT_DOUBLE_EQ(S.LastScale, 1.5);
    EXPECT_DOUBLE_EQ(S.QuickScale, 1.0);
    EXPECT_FLOAT_EQ(MaxX(), 20.0f) << "the new data carries the file's size";
}
