// LinuxCNC's own interpreter (rs274) runs the programs the job writes for it: no error, the tool goes where the move list says, at the chosen feed over the work.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "app/job.h"
#include "output/program_text.h"
#include "temp_folder.h"

namespace {

struct TCase {
    const char* Name;
    int Strategy;  // 0 Round, 1 Spiral, 2 Linear
    TUnits Units;
    int Datum;
    bool Reverse;
    std::array<const char*, 4> Letters;
    bool UseAngles = false;
    double StartAngle = 0.0;
    double EndAngle = 0.0;
};

void PrintTo(const TCase& C, std::ostream* Out) { *Out << C.Name; }

// One motion of the canonical output: X, Y, Z, A, B, C in program units.
struct TMotion {
    bool Feed = false;
    std::array<double, 6> At{};
};

std::string Quote(const std::string& S)
{
    std::string q = "'";
    for (const char c : S) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool HaveRs274() { return std::system("command -v rs274 >/dev/null 2>&1") == 0; }

std::vector<TMotion> Motions(const std::string& Canon)
{
    std::vector<TMotion> motions;
    std::istringstream in(Canon);
    for (std::string line; std::getline(in, line);) {
        const bool feed = line.find("STRAIGHT_FEED(") != std::string::npos;
        if (!feed && line.find("STRAIGHT_TRAVERSE(") == std::string::npos) continue;
        std::string numbers = line.substr(line.find('(') + 1);
        for (char& c : numbers) {
            if (c == ',' || c == ')') c = ' ';
        }
        std::istringstream values(numbers);
        TMotion m;
        m.Feed = feed;
        for (double& v : m.At) values >> v;
        motions.push_back(m);
    }
    return motions;
}

// The F word of every feed line of the program, in order: one per
// STRAIGHT_FEED, all in inverse time.
std::vector<double> InverseTimes(const std::string& Program)
{
    std::vector<double> values;
    bool inverse = false;
    std::istringstream in(Program);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '(') continue;
        std::istringstream words(line);
        for (std::string w; words >> w;) {
            if (w == "G93") inverse = true;
            if (w == "G94") inverse = false;
            if (w[0] == 'F') {
                EXPECT_TRUE(inverse) << line;
                values.push_back(std::stod(w.substr(1)));
            }
        }
    }
    return values;
}

int AxisIndex(const char* Letter) { return static_cast<int>(std::string("XYZABC").find(Letter[0])); }

class JobLinuxCnc : public ::testing::TestWithParam<TCase> {};

TEST_P(JobLinuxCnc, Rs274RunsTheProgramAsTheMoveListSays)
{
    ASSERT_TRUE(HaveRs274()) << "rs274 (Debian package linuxcnc-uspace) is not installed; scripts/setup.sh installs it";
    const TCase& c = GetParam();
    TTempFolder dir;

    TVelmora4DOptions options;
    options.AngularIncrement = 6.0;
    options.LinearIncrement = 3.0;
    options.Feedrate = 800.0;
    options.SpindleSpeed = 6000;
    options.Reverse = c.Reverse;
    options.UseAngles = c.UseAngles;
    options.StartAngle = c.StartAngle;
    options.EndAngle = c.EndAngle;
    options.MaxCutDepth = 4.0;
    TJobHost host;
    TJob job(options, host);
    job.Options.Units = c.Units;
    job.ToolDiamEditChange(6.0);
    job.MaxDepthEditChange(6.0);
    ASSERT_EQ(job.LoadModel(VELMORA_SAMPLE_MODEL).Result, lrLoaded);
    job.DoToolPathClick(c.Strategy);
    job.ApplyRoughingClick();

    TFNCTarget target;
    target.FileName = dir.Path + "/part.ngc";
    target.DatumIndex = c.Datum;
    target.Axis1Letter = c.Letters[0];
    target.Axis2Letter = c.Letters[1];
    target.Axis3Letter = c.Letters[2];
    target.Axis4Letter = c.Letters[3];
    std::string error;
    ASSERT_EQ(job.SaveProgram(ProgramFormatOf(target.FileName), target, "16/12/2026", error), srWritten) << error;
    // After the save the list is the reduced one the program was written from.
    const std::vector<TLinears> moves(job.Toolpath.LinearArray.begin(),
                                      job.Toolpath.LinearArray.begin() + job.Toolpath.LinearCount);
    int roughing = 0;
    for (const TLinears& m : moves) roughing += m.MoveType != mtFinishing;
    ASSERT_GT(roughing, 0);

    {
        std::FILE* table = std::fopen((dir.Path + "/tool.tbl").c_str(), "w");
        ASSERT_NE(table, nullptr);
        std::fputs("T1 P1 D6.0 Z0 ;ball\n", table);
        std::fclose(table);
    }
    const std::string cmd = "cd " + Quote(dir.Path) + " && rs274 -g -t tool.tbl part.ngc canon.txt </dev/null >log.txt 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string canon = ReadAll(dir.Path + "/canon.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(dir.Path + "/log.txt") << canon;
    ASSERT_NE(canon.find("PROGRAM_END()"), std::string::npos) << canon;

    const double perMm = c.Units == Inch ? 1.0 / 25.4 : 1.0;
    const double lengthTolerance = (c.Units == Inch ? 0.00005 : 0.0005) + 1e-9;
    const double angleTolerance = 0.00005 + 1e-9;
    const int axis[4] = {AxisIndex(c.Letters[0]), AxisIndex(c.Letters[1]), AxisIndex(c.Letters[2]),
                         AxisIndex(c.Letters[3])};
    const double radius = job.Model.FRadius;

    const std::vector<TMotion> motions = Motions(canon);
    ASSERT_GE(motions.size(), 4u + 2u);
    auto at = [&](const TMotion& M, int Word) { return M.At[static_cast<std::size_t>(axis[Word])]; };
    auto matches = [&](const TMotion& M, const std::array<double, 4>& E) {
        for (int w = 0; w < 3; ++w) {
            if (std::fabs(at(M, w) - E[w]) > lengthTolerance) return false;
        }
        return std::fabs(std::remainder(at(M, 3) - E[3], 360.0)) <= angleTolerance;
    };

    // The approach: up to the clearance, the first angle, over the billet's
    // end, down to its top.
    EXPECT_NEAR(at(motions[0], 2), ClearanceHeight(c.Datum, radius) * perMm, lengthTolerance);
    EXPECT_TRUE(matches(motions[3], {0.0, 0.0, TopHeight(c.Datum, radius) * perMm,
                                     ToDegrees(moves.front().RotaryAxis)}));

    // Every move of the reduced list, in order; a feed move that the
    // written precision makes no move at all is left out of the program.
    std::size_t k = 4;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const TLinears& m = moves[i];
        const std::array<double, 4> expected = {m.Axis1 * perMm, m.Axis2 * perMm,
                                                RadialWord(c.Datum, radius, m.Axis3) * perMm,
                                                ToDegrees(m.RotaryAxis)};
        if (m.MoveType != mtRapid && matches(motions[k - 1], expected)) continue;
        ASSERT_LT(k, motions.size()) << "move " << i;
        ASSERT_TRUE(matches(motions[k], expected))
            << "move " << i << " of " << moves.size() << " at motion " << k << ": expected " << expected[0] << " "
            << expected[1] << " " << expected[2] << " " << expected[3] << ", rs274 has " << at(motions[k], 0) << " "
            << at(motions[k], 1) << " " << at(motions[k], 2) << " " << at(motions[k], 3);
        EXPECT_EQ(motions[k].Feed, m.MoveType != mtRapid) << "move " << i;
        ++k;
    }
    // The retract: straight up to the clearance.
    ASSERT_EQ(k + 1, motions.size());
    EXPECT_TRUE(motions[k].Feed);
    EXPECT_TRUE(matches(motions[k], {at(motions[k - 1], 0), at(motions[k - 1], 1),
                                     ClearanceHeight(c.Datum, radius) * perMm, at(motions[k - 1], 3)}));

    // Tip speed over the work and the rotary steps, motion by motion.
    const std::vector<double> inverseTimes = InverseTimes(ReadAll(target.FileName));
    const double feed = options.Feedrate * perMm;
    std::size_t f = 0;
    for (std::size_t j = 1; j < motions.size(); ++j) {
        const TMotion& a = motions[j - 1];
        const TMotion& b = motions[j];
        ASSERT_LE(std::fabs(at(b, 3) - at(a, 3)), 180.0) << "motion " << j;
        if (!b.Feed) continue;
        ASSERT_LT(f, inverseTimes.size());
        auto fromAxis = [&](double Third) { return c.Datum == 0 ? radius * perMm + Third : Third; };
        const double meanRadius = std::fabs(fromAxis(at(a, 2)) + fromAxis(at(b, 2))) / 2.0;
        const double arc = meanRadius * std::fabs(at(b, 3) - at(a, 3)) * std::numbers::pi / 180.0;
        const double linear = std::hypot(at(b, 0) - at(a, 0), at(b, 1) - at(a, 1), at(b, 2) - at(a, 2));
        const double tipSpeed = std::hypot(linear, arc) * inverseTimes[f++];
        ASSERT_NEAR(tipSpeed / feed, 1.0, 0.01) << "motion " << j << " of " << motions.size();
    }
    EXPECT_EQ(f, inverseTimes.size());
}

// Round, Spiral and Linear, each with roughing, in mm and inches, from the
// top and from the centre line, turning either way, with the letters
// swapped once.
INSTANTIATE_TEST_SUITE_P(
    Jobs, JobLinuxCnc,
    ::testing::Values(TCase{"RoundMmTopReversed", 0, Metric, 0, true, {"X", "Y", "Z", "A"}},
                      TCase{"RoundInchCentre", 0, Inch, 1, false, {"X", "Y", "Z", "A"}},
                      TCase{"SpiralMmCentre", 1, Metric, 1, false, {"X", "Y", "Z", "A"}},
                      TCase{"SpiralInchTopReversed", 1, Inch, 0, true, {"X", "Y", "Z", "A"}},
                      TCase{"LinearMmTopAcrossZero", 2, Metric, 0, false, {"X", "Y", "Z", "A"}, true, 330.0, 30.0},
                      TCase{"LinearInchCentreReversedSwapped", 2, Inch, 1, true, {"Y", "X", "Z", "B"}}),
    [](const ::testing::TestParamInfo<TCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
