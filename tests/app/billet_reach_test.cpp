// Whether any billet the fields take can hold the placed model, and what the user is told when none can.
#include "app/billet_reach.h"

#include <gtest/gtest.h>

#include "app/job.h"
#include "model/model_fixtures.h"

namespace {

TModelReach Reach(double Radial, double Length)
{
    TModelReach r;
    r.Radial = Radial;
    r.MinY = -Length / 2.0;
    r.MaxY = Length / 2.0;
    r.HasVertex = true;
    return r;
}

TEST(LargestBillet, AModelBeyondTheLargestRadiusOrLengthIsNamedWithBoth)
{
    const struct {
        double Radial, Length;
        TUnits Units;
        const char* Said;  // empty: a billet holds it
    } cases[] = {
        {500.0, 5000.0, Metric, ""},
        {500.004, 4999.0, Metric, ""},  // the fields' rounding of a fitted billet
        {612.3456, 100.0, Metric,
         "The placed model reaches 612.346 mm from the rotary axis, but the largest billet has a radius of "
         "500.000 mm and a length of 5000.000 mm: scale the model down or move the axis nearer to it. "
         "Nothing is computed."},
        {20.0, 5080.0, Inch,
         "The placed model is 200.0000 in long, but the largest billet has a radius of 19.6850 in and a length of "
         "196.8500 in: scale the model down. Nothing is computed."},
        {501.0, 6000.0, Metric,
         "The placed model reaches 501.000 mm from the rotary axis and is 6000.000 mm long, but the largest"},
    };
    for (const auto& c : cases) {
        const std::string said = LargestBilletProblem(Reach(c.Radial, c.Length), c.Units);
        EXPECT_EQ(said.substr(0, std::string(c.Said).size()), c.Said) << c.Radial;
        EXPECT_EQ(said.empty(), *c.Said == '\0') << said;
    }
    EXPECT_EQ(LargestBilletProblem(TModelReach{}, Metric), "");  // no model
}

struct TQuietHost : TJobHost {};

// Scaled past the largest billet, the model is measured where it stands: the
// fit keeps the billet at its largest, the check does not.
TEST(LargestBillet, AScaledModelIsMeasuredAsPlaced)
{
    TScratchDir dir;
    TVelmora4DOptions options;
    TQuietHost host;
    TJob job(options, host);
    // 40 wide and 30 deep about its centre: 25 from the axis.
    ASSERT_EQ(job.LoadModel(dir.Write("box.stl", BinaryStl(BoxFacets({0, 0, 0}, {40, 20, 30})))).Result, lrLoaded);
    const auto problem = [&] {
        const TVector3f axis = job.Model.CentreLine.Position;
        return LargestBilletProblem(MeasureModelReach(job.Model.Model3D, axis.x, axis.z), Metric);
    };
    EXPECT_EQ(problem(), "");
    job.ScaleModel(2000.0);
    EXPECT_EQ(problem(), "");
    job.ScaleModel(2100.0);
    job.FitBillet();
    EXPECT_EQ(job.Model.FRadius, 500.0);
    EXPECT_NE(problem().find("reaches 525.000 mm from the rotary axis"), std::string::npos) << problem();
}

}  // namespace
