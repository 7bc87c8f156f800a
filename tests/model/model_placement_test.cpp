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
    void Open(TVector3f Size)
    {
        const std::string f = Dir.Write("m.stl", BinaryStl(BoxFacets({3, 4, 5}, {3 + Size.x, 4 + Size.y, 5 + Size.z})));
        ASSERT_EQ(S.LoadModel(f).Result, lrLoaded);
    }
    float MaxX() const
    {
        float m = -1e9f;
        for (const TVector3f& v : S.Model3D.MeshObjects[0].Vertices) m = std::max(m, v.x);
        return m;
    }
    TScratchDir Dir;
    TRecordingHost Host;
    TModelScene S{&Host};
};

}  // namespace

TEST_F(Placement, OpenFitsBilletAroundModel)
{
    EXPECT_DOUBLE_EQ(S.FRadius, 25.0);
    EXPECT_DOUBLE_EQ(S.FBilletLength, 12.0);
    EXPECT_EQ(S.Billet.Radius, 25.0f);
    EXPECT_EQ(S.Billet.Height, 12.0f);
    EXPECT_EQ(S.CentreLine.Height, 12.0f);
    EXPECT_EQ(S.EndPoint1.Y, 16.0f);
    EXPECT_EQ(S.EndPoint2.Y, -26.0f);
    EXPECT_EQ(S.ModelBounds.Width, 40.0f);
    EXPECT_EQ(S.ModelBounds.Depth, 30.0f);
    EXPECT_DOUBLE_EQ(S.RadiusValue, 25.0);
    EXPECT_DOUBLE_EQ(S.LengthEdit, 12.0);
}

TEST_F(Placement, AutoSizeFollowsTheAxisAndTheEdge)
{
    S.AutoSizeButtClick();
    EXPECT_DOUBLE_EQ(S.FRadius, 25.0);
    EXPECT_DOUBLE_EQ(S.FBilletLength, 12.0);

    // A centre change: 300 ms later the update and the auto size run.
    S.XcentreEdit = 5.0;
    S.XcentreEditChange();
    EXPECT_TRUE(S.DoAutoSizeBillet);
    EXPECT_EQ(Host.Calls.back(), "RestartUpdateTimer");
    S.UpdateTimerTimer();
    EXPECT_FLOAT_EQ(S.CentreLine.Position.x, 5.0f);
    EXPECT_NEAR(S.FRadius, 29.155, 1e-9);  // sqrt(25^2 + 15^2), through the field's three decimals
    EXPECT_NEAR(S.RadiusValue, 29.155, 1e-9);
    EXPECT_FALSE(S.DoAutoSizeBillet);

    S.XcentreEdit = 0.0;
    S.cbFromEdgeX = true;
    S.XcentreEditChange();
    S.UpdateTimerTimer();
    EXPECT_FLOAT_EQ(S.CentreLine.Position.x, -20.0f);
    EXPECT_NEAR(S.FRadius, 42.72, 1e-9);  // sqrt(40^2 + 15^2)
    EXPECT_EQ(S.Billet.Radius, static_cast<float>(S.FRadius));
}

TEST_F(Placement, UpdateFitsRadiusToTheAxisBeforeMovingIt)
{
    S.XcentreEdit = 5.0;
    S.UpdateModelAndBillet();
    EXPECT_DOUBLE_EQ(S.FRadius, 25.0) << "fitted to the axis as it stood";
    EXPECT_FLOAT_EQ(S.CentreLine.Position.x, 5.0f);
    EXPECT_FLOAT_EQ(S.FCentreX, 0.0f);
    S.UpdateModelAndBillet();
    EXPECT_NEAR(S.FRadius, std::sqrt(25.0 * 25.0 + 15.0 * 15.0), 1e-9);
    EXPECT_FLOAT_EQ(S.FCentreX, 5.0f);
    EXPECT_FALSE(S.UpdatingBillet);
}

TEST_F(Placement, ZOffsetFromEdgeUsesDepth)
{
    S.ZcentreEdit = 2.0;
    S.cbFromEdgeZ = true;
    S.PlaceBillet();
    EXPECT_FLOAT_EQ(S.CentreLine.Position.z, -13.0f);
    EXPECT_FLOAT_EQ(S.CentreLine.Position.x, 0.0f);
}

TEST_F(Placement, BilletStageKeepsTheUsersLengthAndFields)
{
    Host.BilletStage = true;
    S.LengthEdit = 80.0;
    S.LengthEditChange();
    EXPECT_DOUBLE_EQ(S.FBilletLength, 80.0);
    EXPECT_EQ(S.EndPoint1.Y, 50.0f);
    S.XRotEdit = 90.0;  // the model turns: its width along x becomes 12
    S.XRotEditChange();
    Host.Calls.clear();
    S.UpdateModelAndBillet();
    EXPECT_DOUBLE_EQ(S.FBilletLength, 80.0);
    EXPECT_NEAR(S.ModelBounds.Height, 40.0f, 1e-4);
    EXPECT_NEAR(S.FRadius, std::sqrt(6.0 * 6.0 + 15.0 * 15.0), 1e-4);
    EXPECT_EQ(Host.Count("WriteField 6"), 0) << "radius field left alone on the billet page";
    EXPECT_EQ(Host.Count("WriteField 7"), 0);
}

TEST_F(Placement, RadiusFieldIsIgnoredDuringTheUpdateButTakenOtherwise)
{
    S.RadiusValue = 70.0;
    S.UpdatingBillet = true;
    S.RadiusValueChange();
    EXPECT_DOUBLE_EQ(S.FRadius, 25.0);
    S.UpdatingBillet = false;
    S.RadiusValueChange();
    EXPECT_DOUBLE_EQ(S.FRadius, 70.0);
    EXPECT_EQ(S.Billet.Radius, 70.0f);
    // The next update fits the radius again.
    S.UpdateModelAndBillet();
    EXPECT_DOUBLE_EQ(S.FRadius, 25.0);
}

TEST_F(Placement, LengthTakesTheFieldsClampedValue)
{
    Open({40.0f, 0.25f, 30.0f});
    EXPECT_DOUBLE_EQ(S.LengthEdit, 1.0);
    EXPECT_DOUBLE_EQ(S.FBilletLength, 1.0) << "the length field's lower bound comes back through its handler";
    EXPECT_EQ(S.CentreLine.Height, 0.25f);
}

TEST_F(Placement, ResetRotationsZeroesFieldsWithoutTurningAgain)
{
    S.YRotEdit = 90.0;
    S.XRotEditChange();
    EXPECT_NEAR(S.Model3D.Orientation.Direction.x, 1.0f, 1e-6);
    Host.Calls.clear();
    S.ResetRotsButtClick();
    EXPECT_EQ(S.YRotEdit, 0.0);
    EXPECT_EQ(S.Model3D.Orientation.Direction.z, 1.0f);
    EXPECT_EQ(S.Model3D.Orientation.TurnAngle, 0.0);
    EXPECT_EQ(Host.Count("RestartUpdateTimer"), 0) << "the rotation handler does nothing while zeroing";
    EXPECT_FALSE(S.UpdatingRotation);
    EXPECT_NEAR(S.ModelBounds.Width, 40.0f, 1e-4);
}

TEST_F(Placement, ScalePreviewThenApplicationAndBack)
{
    S.Scale = 150.0;
    S.ScaleChange();
    EXPECT_DOUBLE_EQ(S.QuickScale, 1.5);
    EXPECT_EQ(S.Model3D.Scale, 1.5f);
    EXPECT_FLOAT_EQ(MaxX(), 20.0f) << "the preview leaves the data alone";
    EXPECT_EQ(Host.Calls.back(), "RestartScaleChangeTimer");

    S.ScaleChangeTimerTimer();
    EXPECT_EQ(S.Model3D.Scale, 1.0f);
    EXPECT_FLOAT_EQ(MaxX(), 30.0f);
    EXPECT_DOUBLE_EQ(S.LastScale, 1.5);
    EXPECT_DOUBLE_EQ(Host.ScaleSettingValue, 1.5);
    EXPECT_EQ(Host.TreeBuilds, 2);

    S.Scale = 100.0;
    S.ScaleChange();
    EXPECT_NEAR(S.QuickScale, 1.0 / 1.5, 1e-12);
    S.ScaleChangeTimerTimer();
    EXPECT_NEAR(MaxX(), 20.0f, 1e-5);
    EXPECT_DOUBLE_EQ(S.LastScale, 1.0);
    EXPECT_EQ(Host.TreeBuilds, 3);

    // Outside the billet stage the bounds are not measured again.
    EXPECT_EQ(S.ModelBounds.Width, 40.0f);
}

TEST_F(Placement, ScaleZeroAndNoTreeApplyNothing)
{
    S.Scale = 0.0;
    S.ScaleChange();
    EXPECT_EQ(S.Model3D.Scale, 0.0f);
    S.ScaleChangeTimerTimer();
    EXPECT_EQ(S.Model3D.Scale, 1.0f);
    EXPECT_FLOAT_EQ(MaxX(), 20.0f);
    EXPECT_DOUBLE_EQ(S.LastScale, 1.0);

    Host.Tree = false;
    S.Scale = 200.0;
    S.ScaleChangeTimerTimer();
    EXPECT_FLOAT_EQ(MaxX(), 20.0f);
    EXPECT_DOUBLE_EQ(S.LastScale, 1.0);
}

TEST_F(Placement, ScaleOnTheBilletStageUpdatesBoundsButKeepsTheBillet)
{
    Host.BilletStage = true;
    S.Scale = 200.0;
    S.ScaleChange();
    S.ScaleChangeTimerTimer();
    EXPECT_FLOAT_EQ(S.ModelBounds.Width, 80.0f);
    EXPECT_FLOAT_EQ(S.FModelSizeZ, 60.0f);
    EXPECT_DOUBLE_EQ(S.FRadius, 25.0);
    EXPECT_DOUBLE_EQ(S.FBilletLength, 12.0);
}

TEST_F(Placement, NextOpenKeepsScaleFieldAndLastScale)
{
    S.Scale = 150.0;
    S.ScaleChange();
    S.ScaleChangeTimerTimer();
    Open({40.0f, 12.0f, 30.0f});
    EXPECT_DOUBLE_EQ(S.Scale, 150.0);
    EXPECT_DOUBLE_EQ(S.LastScale, 1.5);
    EXPECT_DOUBLE_EQ(S.QuickScale, 1.0);
    EXPECT_FLOAT_EQ(MaxX(), 20.0f) << "the new data carries the file's size";
}
