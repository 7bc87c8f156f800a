// The job end to end on a small box: open, fit the billet, cut a Round path, save it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/job.h"
#include "model/model_fixtures.h"

namespace {

struct TCountingHost : TJobHost {
    int ToolpathRedraws = 0;
    int Polls = 0;
    void ToolpathChanged() override { ++ToolpathRedraws; }
    bool EscapePressed() override { return ++Polls >= StopAtPoll && StopAtPoll > 0; }
    int StopAtPoll = 0;
};

struct JobTest : ::testing::Test {
    TScratchDir Dir;
    TVelmora4DOptions Options;
    TCountingHost Host;
    TJob Job{Options, Host};

    void SetUp() override
    {
        Options.AngularIncrement = 90.0;
        Options.LinearIncrement = 5.0;
        Options.Reverse = false;
        Job.ToolDiamEditChange(6.0);
        Job.MaxDepthEditChange(10.0);
        // 40 wide, 20 long along the axis, 30 deep, away from the origin.
        const std::string file = Dir.Write("box.stl", BinaryStl(BoxFacets({100, 5, -7}, {140, 25, 23})));
        ASSERT_EQ(Job.LoadModel(file).Result, lrLoaded);
    }
};

TEST_F(JobTest, OpeningFitsTheBilletAndBuildsTheTree)
{
    EXPECT_TRUE(Job.HasSearchTree);
    EXPECT_DOUBLE_EQ(Job.Model.FRadius, 25.0);
    EXPECT_DOUBLE_EQ(Job.Model.FBilletLength, 20.0);
    EXPECT_EQ(Options.ToolDiameter, 6.0);
    EXPECT_EQ(Job.Toolpath.FToolRadius, 3.0);
}

TEST_F(JobTest, RoundCutsTheBoxFacesAtTheirDepths)
{
    const int64_t probes = Job.DoToolPathClick(0);
    EXPECT_EQ(probes, 25);  // 5 rings of 5 angles
    ASSERT_EQ(Job.Toolpath.LinearCount, 26);
    EXPECT_EQ(Job.Toolpath.MachiningType, 0);
    // Top and bottom faces lie 15 from the axis, the sides 20: depths 10 and 5.
    const double expected[] = {10, 5, 10, 5, 10};
    for (int i = 0; i < 25; ++i) {
        const TLinears& m = Job.Toolpath.LinearArray[i];
        EXPECT_NEAR(m.Axis3, expected[i % 5], 1e-4) << "move " << i;
        EXPECT_NEAR(m.Axis1, 5.0 * (i / 5), 1e-6) << "move " << i;
        EXPECT_EQ(m.MoveType, mtFinishing);
    }
    EXPECT_EQ(Job.Toolpath.LinearArray[25].Axis3, -2.0);
    EXPECT_GT(Host.ToolpathRedraws, 0);
}

TEST_F(JobTest, EscStopsAfterTheCurrentRing)
{
    Host.StopAtPoll = 2;
    Job.DoToolPathClick(0);
    EXPECT_EQ(Job.Toolpath.LinearCount, 2 * 5 + 1);
}

TEST_F(JobTest, MaxDepthLimitsTheCut)
{
    Job.MaxDepthEditChange(18.0);  // the tip keeps 18 from the axis: depth at most 7
    Job.DoToolPathClick(0);
    EXPECT_NEAR(Job.Toolpath.LinearArray[0].Axis3, 7.0, 1e-9);
    EXPECT_NEAR(Job.Toolpath.LinearArray[1].Axis3, 5.0, 1e-4);
}

TEST_F(JobTest, RoughingUsesTheLayerDepthSetting)
{
    Job.DoToolPathClick(0);
    Options.MaxCutDepth = 4.0;
    Job.ApplyRoughingClick();
    int roughing = 0;
    for (int i = 0; i < Job.Toolpath.LinearCount; ++i) roughing += Job.Toolpath.LinearArray[i].MoveType != mtFinishing;
    EXPECT_GT(roughing, 0);
    EXPECT_EQ(Job.Toolpath.LinearArray[Job.Toolpath.LinearCount - 1].Axis3, -2.0);
}

TEST_F(JobTest, SaveWritesTheProgramAndRefusesShortPaths)
{
    std::string error;
    TFNCTarget target;
    target.FileName = Dir.File("box.fnc");
    EXPECT_EQ(Job.SaveProgram(pfFNC, target, "16/12/2026", error), srTooFewMoves);
    EXPECT_FALSE(std::ifstream(target.FileName).good());

    Job.DoToolPathClick(0);
    ASSERT_EQ(Job.SaveProgram(pfFNC, target, "16/12/2026", error), srWritten) << error;
    std::ifstream in(target.FileName, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("(Velmora 4D ROTARY output\r\n(box.fnc\r\n(DATE = \"16/12/2026\"\r\n", 0), 0u);
    EXPECT_NE(text.str().find("(BILLET Diameter 50.000 Length 20.000\r\n"), std::string::npos);
    EXPECT_NE(text.str().find("Z-10.000 A0.0000\r\n"), std::string::npos);
}

// The LinuxCNC program goes through the same save: the format by the name,
// and a refusal of its letters leaves the list unreduced and writes nothing.
TEST_F(JobTest, SaveByFormatRefusesLettersLinuxCncCannotTake)
{
    // One straight pass of twelve moves: the reduction keeps its two ends.
    Job.ResetToolpath();
    for (int i = 0; i < 12; ++i) Job.Toolpath.AddMove(mtFinishing, i - 10.0, 0.0, 3.0, 0.5, Job.Model.FBilletLength);
    const int32_t computed = Job.Toolpath.LinearCount;
    std::string error;
    TFNCTarget target;
    target.FileName = Dir.File("box.ngc");
    target.Axis3Letter = "W";
    EXPECT_EQ(Job.SaveProgram(ProgramFormatOf(target.FileName), target, "16/12/2026", error), srRefused);
    EXPECT_NE(error.find("LinuxCNC"), std::string::npos) << error;
    EXPECT_EQ(Job.Toolpath.LinearCount, computed);
    EXPECT_FALSE(std::ifstream(target.FileName).good());

    target.Axis3Letter = "Z";
    ASSERT_EQ(Job.SaveProgram(ProgramFormatOf(target.FileName), target, "16/12/2026", error), srWritten) << error;
    EXPECT_EQ(Job.Toolpath.LinearCount, 2);
    std::ifstream in(target.FileName, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("(Velmora 4D ROTARY output for LinuxCNC)\n(Program box.ngc)\n", 0), 0u);
}

TEST_F(JobTest, CopiesOfTrianglesAreNotedAndLeaveTheToolpathAsItWas)
{
    Job.DoToolPathClick(0);
    const std::vector<TLinears> before(Job.Toolpath.LinearArray.begin(),
                                       Job.Toolpath.LinearArray.begin() + Job.Toolpath.LinearCount);
    // The box again, each facet followed by copies of itself; one facet also
    // the other way round, which is no copy.
    std::vector<TFacet> facets;
    for (const TFacet& f : BoxFacets({100, 5, -7}, {140, 25, 23})) facets.insert(facets.end(), 3, f);
    TFacet reversed = facets[0];
    std::swap(reversed.P, reversed.R);
    reversed.N = {};
    facets.push_back(reversed);
    const std::string file = Dir.Write("copies.stl", BinaryStl(facets));
    const TLoadOutcome r = Job.LoadModel(file);
    ASSERT_EQ(r.Result, lrLoaded);
    ASSERT_EQ(r.Notes.size(), 1u);
    EXPECT_EQ(r.Notes[0], "\"" + file +
                              "\" holds 24 exact copies of triangles it already has; the toolpath is computed without "
                              "them, which changes nothing but the time it takes.");
    EXPECT_EQ(Job.SearchTree.TriangleCount(), 13u);
    Job.DoToolPathClick(0);
    ASSERT_EQ(Job.Toolpath.LinearCount, int32_t(before.size()));
    for (std::size_t i = 0; i < before.size(); ++i) {
        const TLinears& m = Job.Toolpath.LinearArray[i];
        EXPECT_EQ(m.Axis1, before[i].Axis1) << i;
        EXPECT_EQ(m.Axis2, before[i].Axis2) << i;
        EXPECT_EQ(m.Axis3, before[i].Axis3) << i;
        EXPECT_EQ(m.RotaryAxis, before[i].RotaryAxis) << i;
        EXPECT_EQ(m.MoveType, before[i].MoveType) << i;
    }

    // A model without copies says nothing.
    EXPECT_TRUE(Job.LoadModel(Dir.File("box.stl")).Notes.empty());
}

TEST(JobWithoutModel, StrategyMakesNoMoves)
{
    TVelmora4DOptions options;
    TCountingHost host;
    TJob job(options, host);
    EXPECT_EQ(job.DoToolPathClick(1), 0);
    EXPECT_EQ(job.Toolpath.LinearCount, 0);
    EXPECT_EQ(job.Toolpath.MachiningType, 1);
    EXPECT_EQ(job.LoadModel("/nonexistent/model.stl").Result, lrFileMissing);
}

}  // namespace
