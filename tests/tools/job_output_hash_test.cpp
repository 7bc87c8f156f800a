// The whole job through the batch tool, its move lists and part programs held to stored hashes: speed work must not change a bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "model/stl_export.h"
#include "ridged_body.h"

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& S)
{
    std::string q = "'";
    for (const char c : S) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ReadFile(const fs::path& P)
{
    std::ifstream in(P, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint64_t Fnv1a(const std::string& Bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : Bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The program's third line holds today's date; it is left out of the hash.
std::string WithoutDate(const std::string& Program)
{
    std::size_t start = 0;
    for (int line = 0; line < 2 && start != std::string::npos; ++line) {
        start = Program.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos || Program.compare(start, 9, "(DATE = \"") != 0) return Program;
    const auto end = Program.find('\n', start);
    return Program.substr(0, start) + (end == std::string::npos ? std::string() : Program.substr(end + 1));
}

enum TBody { bdRidged100k, bdRidged1M, bdRook };

struct TCase {
    const char* Name;
    TBody Body;
    std::vector<std::string> Args;
    // FNV-1a of the move list as CSV (every double to 17 digits, so the
    // exact values) and of the program without its date line, both made
    // before the speed work on the read, the index and the writer.
    uint64_t MovesHash;
    uint64_t ProgramHash;
};

void PrintTo(const TCase& C, std::ostream* Out) { *Out << C.Name; }

class JobOutputHash : public ::testing::TestWithParam<TCase> {
protected:
    static void SetUpTestSuite()
    {
        Dir = new fs::path(fs::temp_directory_path() / ("velmora_hash_" + std::to_string(::getpid())));
        fs::remove_all(*Dir);
        fs::create_directories(*Dir / "config");
        std::ofstream(*Dir / "settings.ini");  // empty: every default
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*Dir);
        delete Dir;
        Dir = nullptr;
    }

    // The body's file, written on first use: the benchmark's ridged bodies
    // as binary STL, or the bundled sample.
    static std::string ModelFile(TBody Body)
    {
        if (Body == bdRook) return VELMORA_SAMPLE_MODEL;
        const bool big = Body == bdRidged1M;
        const fs::path file = *Dir / (big ? "ridged1M.stl" : "ridged100k.stl");
        if (!fs::exists(file)) {
            std::string error;
            const TFreeForm model = big ? RidgedBody(1000, 499) : RidgedBody(316, 157);
            EXPECT_TRUE(WriteStlFile(model, file.string(), error)) << error;
        }
        return file.string();
    }

    // Runs the tool with its own empty configuration; false when it fails.
    static bool Run(const std::vector<std::string>& Args)
    {
        std::string cmd = "cd " + Quote(Dir->string()) + " && XDG_CONFIG_HOME=" + Quote((*Dir / "config").string()) +
                          " HOME=" + Quote(Dir->string()) + " " + Quote(VELMORA_BATCH_TOOL);
        for (const std::string& a : Args) cmd += " " + Quote(a);
        cmd += " 2>" + Quote((*Dir / "stderr.txt").string());
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    static fs::path* Dir;
};

fs::path* JobOutputHash::Dir = nullptr;

TEST_P(JobOutputHash, MovesAndProgramAreAsBefore)
{
    const TCase& c = GetParam();
    std::vector<std::string> args = {ModelFile(c.Body), "-q", "--settings", (*Dir / "settings.ini").string(),
                                     "-o", "job.fnc", "--moves-csv", "moves.csv"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    ASSERT_TRUE(Run(args)) << ReadFile(*Dir / "stderr.txt");
    const std::string moves = ReadFile(*Dir / "moves.csv");
    const std::string program = ReadFile(*Dir / "job.fnc");
    EXPECT_GT(moves.size(), 1000u);
    EXPECT_EQ(Fnv1a(moves), c.MovesHash) << std::hex << "0x" << Fnv1a(moves);
    // The date line is found and left out, so the hash holds on any day.
    EXPECT_NE(WithoutDate(program), program);
    EXPECT_EQ(Fnv1a(WithoutDate(program)), c.ProgramHash) << std::hex << "0x" << Fnv1a(WithoutDate(program));
}

// The benchmark's sampling: 0.5 degrees and 0.25 mm with the 6 mm ball.
const std::vector<std::string> Fine = {"--angle-step", "0.5", "--linear-step", "0.25", "--tool-diameter", "6"};

std::vector<std::string> With(std::vector<std::string> Args, const std::vector<std::string>& More)
{
    Args.insert(Args.end(), More.begin(), More.end());
    return Args;
}

// Round and Spiral pass through the reversed revolutions (the default) and
// the forward ones; the inch and centre-datum program and the Linear
// program's rotary lines take the writer's other paths.
const TCase Cases[] = {
    {"RidgedRound", bdRidged100k, With(Fine, {"-s", "round"}),
     0xe543a951d2e96aeb, 0x4dbb95f6e27db580},
    // Spiral positions come from the sample's index, no longer from a float
    // sum that strayed by up to 0.02 mm (ridged and rook alike).
    {"RidgedSpiral", bdRidged100k, With(Fine, {"-s", "spiral", "--no-reverse"}),
     0x720ad6f8326f767e, 0xc5683a3238313d37},
    {"RidgedLinear", bdRidged100k, With(Fine, {"-s", "linear"}),
     0xb9dc8862250fd53f, 0x23c17b64ec3de2c0},
    // A step in inches is no whole float in mm: the rings no longer drift by
    // a float sum's roundings (at most 0.00013 mm here).
    {"RidgedRoundInchCentre", bdRidged100k, With(Fine, {"-s", "round", "--units", "inch", "--datum", "centre"}),
     0xf75ca119bd2363fc, 0x1d1a690788cac2ea},
    {"RookRound", bdRook, With(Fine, {"-s", "round", "--no-reverse"}),
     0xb012efc859c07446, 0xc9b6a5b07f8397c0},
    {"RookSpiral", bdRook, With(Fine, {"-s", "spiral"}),
     0x230d16fe531bc21c, 0x044f5e49f0a2c6ab},
    // The passes span the billet as fitted (90 mm), no longer the length
    // as its field showed it in inches (3.5433 in, 0.0002 mm shorter), and
    // their samples keep to the grid of steps as the rings do.
    {"RookLinear", bdRook, With(Fine, {"-s", "linear", "--units", "inch"}),
     0xd04a95ddeaa231fa, 0x954b949d0231949f},
};

INSTANTIATE_TEST_SUITE_P(Bodies, JobOutputHash, ::testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The million-triangle body takes several seconds a strategy: run it with
// --gtest_also_run_disabled_tests before and after a change to the job's speed.
const TCase BigCases[] = {
    {"BigRound", bdRidged1M, With(Fine, {"-s", "round"}),
     0x207d149d9d97ecf1, 0x9d473564cba75fea},
    // Renewed with the other spirals: positions from the sample's index.
    {"BigSpiral", bdRidged1M, With(Fine, {"-s", "spiral"}),
     0xf818a9b49e21b6e1, 0x74723b90963ed15f},
    {"BigLinear", bdRidged1M, With(Fine, {"-s", "linear"}),
     0xbb4ebf8c8cec6cbd, 0x1ea628eece8b056f},
};

INSTANTIATE_TEST_SUITE_P(DISABLED_BigBody, JobOutputHash, ::testing::ValuesIn(BigCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
