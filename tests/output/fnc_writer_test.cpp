// Golden-line tests of the part-program writer and of its file output.
#include "output/fnc_writer.h"
#include "output/ngc_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "program_fixtures.h"

namespace fs = std::filesystem;

namespace {

TFNCJob Job(const std::vector<TLinears>& Moves) { return SmallJob(Moves, 1.0, 0.5); }

TFNCTarget Target(int Datum = 0)
{
    TFNCTarget t;
    t.FileName = "/jobs/rook/part.fnc";
    t.DatumIndex = Datum;
    return t;
}

// The lines after the header (12 lines with a datum of 0 or 1).
std::vector<std::string> Body(const std::vector<std::string>& Lines)
{
    return {Lines.begin() + 12, Lines.end()};
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(FncWriter, WorkedExampleWholeProgram)
{
    const std::vector<TLinears> moves = {Move(0, 2, 0), Move(0, 2.5, 1), Move(0, 2.5, 2), Move(0, 2.5, 2)};
    const Lines expected = {
        "(Velmora 4D ROTARY output",
        "(part.fnc",
        "(DATE = \"16/12/2026\"",
        "(Z Datum is top of Billet",
        "G21",
        "(BILLET Diameter 40.000 Length 100.000",
        "[TOOLDEF T1 D6.000",
        "(Angular steps = 1.0000",
        "(Linear steps = 0.500",
        "G91 G28 X0 Y0 Z0 M05",
        "G90 M6 T1",
        "M03 S4000",
        "G00 A0.0000",
        "G00 X0.000 Y0.000",
        "G00 X0.000 Y0.000 Z5.000",
        "G01 X0.000 Y0.000 Z0.000 F1000.000",
        "Z-2.000 A0.0000",
        "Z-2.500 A1.0000",
        "A2.0000",
        "",
        "G01 X0.000 Y0.000 Z5.000 A2.0000 F1000.000",
        "M05",
        "G28 X0 Y0 Z0",
        "M30",
    };
    EXPECT_EQ(BuildFNCProgram(Job(moves), Target()), expected);
}

TEST(FncWriter, InchModeDividesEveryLengthAndTheFeed)
{
    const std::vector<TLinears> moves = {Move(12.7, 2.54, 0)};
    TFNCJob job = Job(moves);
    job.Units = Inch;
    const Lines lines = BuildFNCProgram(job, Target());
    EXPECT_EQ(lines[4], "G20");
    EXPECT_EQ(lines[5], "(BILLET Diameter 1.5748 Length 3.9370");
    EXPECT_EQ(lines[6], "[TOOLDEF T1 D0.2362");
    EXPECT_EQ(lines[8], "(Linear steps = 0.0197");
    const Lines body = {
        "G00 A0.0000",
        "G00 X0.0000 Y0.0000",
        "G00 X0.0000 Y0.0000 Z0.1969",
        "G01 X0.0000 Y0.0000 Z0.0000 F39.3701",
        "X0.5000 Z-0.1000 A0.0000",
        "G01 X0.5000 Y0.0000 Z0.1969 A0.0000 F39.3701",
        "M05",
        "G28 X0 Y0 Z0",
        "M30",
    };
    EXPECT_EQ(Body(lines), body);
}

TEST(FncWriter, CentreLineDatumMeasuresFromTheAxis)
{
    const std::vector<TLinears> moves = {Move(0, 2, 0), Move(1, 0, 0)};
    const Lines lines = BuildFNCProgram(Job(moves), Target(1));
    EXPECT_EQ(lines[3], "(Z Datum is centre of Billet");
    const Lines body = {
        "G00 A0.0000",
        "G00 X0.000 Y0.000",
        "G00 X0.000 Y0.000 Z25.000",
        "G01 X0.000 Y0.000 Z20.000 F1000.000",
        "Z18.000 A0.0000",
        "X1.000 Z20.000 ",
        "G01 X1.000 Y0.000 Z25.000 A0.0000 F1000.000",
        "M05",
        "G28 X0 Y0 Z0",
        "M30",
    };
    EXPECT_EQ(Body(lines), body);
}

TEST(FncWriter, AngleReductionAndFourDecimals)
{
    struct Case {
        double Degrees;
        const char* Modal;      // the rotary word of a feed move
        const char* PrePosition;  // the first move's angle, never reduced
    };
    const Case cases[] = {
        {360.0, "A0.0000", "G00 A360.0000"},
        {359.99995, "A0.0000", "G00 A360.0000"},  // the half rounds up
        {359.9, "A359.9000", "G00 A359.9000"},
        {-90.0, "A-90.0000", "G00 A-90.0000"},
        {725.0, "A365.0000", "G00 A725.0000"},
        {12.34565, "A12.3457", "G00 A12.3457"},  // a half rounds away from zero
        {-12.34565, "A-12.3457", "G00 A-12.3457"},
        {-0.00001, "A0.0000", "G00 A0.0000"},      // never a signed zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Degrees);
        const std::vector<TLinears> moves = {Move(0, 0, c.Degrees)};
        const Lines body = Body(BuildFNCProgram(Job(moves), Target()));
        EXPECT_EQ(body[0], c.PrePosition);
        EXPECT_EQ(body[4], c.Modal);
        // The retract carries the reduced angle as well.
        EXPECT_EQ(body[5], std::string("G01 X0.000 Y0.000 Z5.000 ") + c.Modal + " F1000.000");
    }
}

TEST(FncWriter, RapidMovesAndTheFullLineAfterThem)
{
    const std::vector<TLinears> moves = {
        Move(10, 1, 0), Move(10, 0, 360, mtRapid), Move(10, 0, 360), Move(10, 0, 360), Move(11, 0, 360, mtRoughing)};
    const Lines body = Body(BuildFNCProgram(Job(moves), Target()));
    const Lines expected = {
        "G00 A0.0000",
        "G00 X0.000 Y0.000",
        "G00 X0.000 Y0.000 Z5.000",
        "G01 X0.000 Y0.000 Z0.000 F1000.000",
        "X10.000 Z-1.000 A0.0000",
        // A depth of zero is 0.000, never -0.000; a rapid shows the reduced angle.
        "G00 X10.000 Y0.000 Z0.000 A0.0000",
        // Written in full although nothing changed since the rapid.
        "G01 X10.000 Y0.000 Z0.000 A0.0000 F1000.000",
        // The last written angle is the reduced 0, the move's is 360: due again.
        "A0.0000",
        "X11.000 ",
        "G01 X11.000 Y0.000 Z5.000 A0.0000 F1000.000",
        "M05",
        "G28 X0 Y0 Z0",
        "M30",
    };
    EXPECT_EQ(body, expected);
}

TEST(FncWriter, ModalWordsCompareUnroundedValues)
{
    // 2.0000001 prints as 2.000 but differs from 2, so its word is written.
    const std::vector<TLinears> moves = {Move(0, 2, 5), Move(0, 2.0000001, 5)};
    const Lines body = Body(BuildFNCProgram(Job(moves), Target()));
    EXPECT_EQ(body[4], "Z-2.000 A5.0000");
    EXPECT_EQ(body[5], "Z-2.000 ");
}

TEST(FncWriter, LinearStrategyPutsTheRotaryWordOnItsOwnLine)
{
    const std::vector<TLinears> moves = {
        Move(0, 1, 0), Move(0, 1, 10), Move(0, 1, 10), Move(2, 1.5, 20),
        Move(2, 0, 30, mtRapid), Move(3, 0.5, 30)};
    TFNCJob job = Job(moves);
    job.MachiningType = 2;
    const Lines body = Body(BuildFNCProgram(job, Target()));
    const Lines expected = {
        "G00 A0.0000",
        "G00 X0.000 Y0.000",
        "G00 X0.000 Y0.000 Z5.000",
        "G01 X0.000 Y0.000 Z0.000 F1000.000",
        "Z-1.000 ",
        "A0.0000",
        "",  // only the angle changed
        "A10.0000",
        "",  // nothing changed
        "X2.000 Z-1.500 ",
        "A20.0000",
        "G00 X2.000 Y0.000 Z0.000 A30.0000",
        "G01 X3.000 Y0.000 Z-0.500 F1000.000",
        "A30.0000",
        "G01 X3.000 Y0.000 Z5.000 F1000.000",
        "A30.0000",
        "M05",
        "G28 X0 Y0 Z0",
        "M30",
    };
    EXPECT_EQ(body, expected);
}

TEST(FncWriter, ChosenLettersAreWrittenAsGiven)
{
    const std::vector<TLinears> moves = {Move(0, 0, 15, mtRapid), Move(4, 1, 15)};
    TFNCTarget target = Target();
    target.Axis1Letter = "Y";
    target.Axis2Letter = "X";
    target.Axis3Letter = "Z";
    target.Axis4Letter = "B";
    const Lines lines = BuildFNCProgram(Job(moves), target);
    EXPECT_EQ(lines[3], "(Z Datum is top of Billet");
    EXPECT_EQ(lines[9], "G91 G28 X0 Y0 Z0 M05");  // fixed letters
    const Lines body = {
        "G00 B15.0000",
        "G00 Y0.000 X0.000",
        "G00 Y0.000 X0.000 Z5.000",
        "G01 Y0.000 X0.000 Z0.000 F1000.000",
        "G00 Y0.000 X0.000 Z0.000 B15.0000",
        "G01 Y4.000 X0.000 Z-1.000 B15.0000 F1000.000",
        "G01 Y4.000 X0.000 Z5.000 B15.0000 F1000.000",
        "M05",
        "G28 X0 Y0 Z0",
        "M30",
    };
    EXPECT_EQ(Body(lines), body);
}

TEST(FncWriter, UnknownDatumWritesNoDatumLineApproachOrMoves)
{
    const std::vector<TLinears> moves = {Move(0, 1, 90), Move(1, 1, 90)};
    const Lines lines = BuildFNCProgram(Job(moves), Target(2));
    const Lines expected = {
        "(Velmora 4D ROTARY output", "(part.fnc", "(DATE = \"16/12/2026\"", "G21",
        "(BILLET Diameter 40.000 Length 100.000", "[TOOLDEF T1 D6.000", "(Angular steps = 1.0000",
        "(Linear steps = 0.500", "G91 G28 X0 Y0 Z0 M05", "G90 M6 T1", "M03 S4000",
        "G00 A90.0000", "M05", "G28 X0 Y0 Z0", "M30",
    };
    EXPECT_EQ(lines, expected);
}

TEST(FncWriter, FileNameCommentStaysOnOneLine)
{
    TFNCTarget target = Target();
    target.FileName = "/jobs/odd\r\nM30\tname\x7f\xc2\x85.fnc";
    const std::vector<TLinears> moves = {Move(0, 1, 0)};
    EXPECT_EQ(BuildFNCProgram(Job(moves), target)[1], "(odd  M30 name  .fnc");
    target.FileName = "plain \xc3\xa9.fnc";  // no folder; non-ASCII text kept
    EXPECT_EQ(BuildFNCProgram(Job(moves), target)[1], "(plain \xc3\xa9.fnc");
}

class FncWriterFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dir = fs::temp_directory_path() /
              ("velmora_fnc_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(Dir / "part.fnc", fs::perms::owner_all, ec);
        fs::remove_all(Dir);
    }
    static std::string Read(const fs::path& P)
    {
        std::ifstream in(P, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path Dir;
    std::vector<TLinears> Moves = {Move(0, 2, 0), Move(0, 2.5, 1)};
};

TEST_F(FncWriterFile, EveryLineEndsWithCrLf)
{
    TFNCTarget target = Target();
    target.FileName = (Dir / "part.fnc").string();
    // An older, longer program of the same name is replaced whole.
    std::ofstream(target.FileName) << std::string(5000, 'x');
    ASSERT_EQ(WriteFNCProgram(Job(Moves), target), "");
    const std::string bytes = Read(target.FileName);
    std::string expected;
    for (const std::string& line : BuildFNCProgram(Job(Moves), target)) expected += line + "\r\n";
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.substr(0, 27), "(Velmora 4D ROTARY output\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "M30\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(FncWriterFile, FailedWriteKeepsTheOldFileAndReportsIt)
{
    TFNCTarget target = Target();
    target.FileName = (Dir / "part.fnc").string();
    std::ofstream(target.FileName) << "old program";
    fs::permissions(target.FileName, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string error = WriteFNCProgram(Job(Moves), target);
    EXPECT_NE(error, "");
    EXPECT_NE(error.find(target.FileName), std::string::npos);
    EXPECT_EQ(Read(target.FileName), "old program");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);

    target.FileName = (Dir / "missing" / "part.fnc").string();
    EXPECT_NE(WriteFNCProgram(Job(Moves), target), "");
    EXPECT_FALSE(fs::exists(target.FileName));
}

TEST_F(FncWriterFile, AxisLettersOtherThanOneLetterAreRefusedBeforeAnythingIsWritten)
{
    struct {
        const char* Letter;
        bool Good;
    } cases[] = {{"W", true}, {"b", true}, {"z", true}, {"", false}, {"X ", false}, {"Y;", false},
                 {"(Z", false}, {"AB", false}, {"1", false}, {"\n", false}, {"\xc3\x84", false}, {"[", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(AxisLetterError(c.Letter).empty(), c.Good) << c.Letter;
        TFNCTarget target = Target();
        target.FileName = (Dir / "part.fnc").string();
        target.Axis3Letter = c.Letter;
        const std::string error = WriteFNCProgram(Job(Moves), target);
        EXPECT_EQ(error.empty(), c.Good) << c.Letter;
        EXPECT_EQ(fs::exists(target.FileName), c.Good) << c.Letter;
        fs::remove(target.FileName);
    }
}

// Letters a control reads as something other than an axis, whatever their
// number, a letter given to two axes (the control would move one axis for
// both) and a datum that leaves the program without its moves make a program
// that does something else: refused, nothing written.
TEST_F(FncWriterFile, TargetsWhoseProgramWouldDoSomethingElseAreRefused)
{
    const struct {
        std::array<const char*, 4> Letters;
        int Datum;
        const char* Why;  // a part of the message; empty for a target that is written
    } cases[] = {
        {{"X", "Y", "Z", "A"}, 0, ""},
        {{"x", "y", "z", "b"}, 1, ""},
        {{"Y", "X", "W", "C"}, 0, ""},
        {{"X", "Y", "F", "M"}, 0, "the feed"},
        {{"X", "Y", "Z", "f"}, 0, "the feed"},
        {{"X", "Y", "Z", "S"}, 0, "the spindle speed"},
        {{"T", "Y", "Z", "A"}, 0, "a tool number"},
        {{"X", "N", "Z", "A"}, 0, "a line number"},
        {{"X", "Y", "g", "A"}, 0, "a G code"},
        {{"X", "Y", "Z", "M"}, 0, "an M code"},
        {{"X", "Y", "Z", "X"}, 0, "\"X\" is given for two axes"},
        {{"X", "Y", "x", "A"}, 0, "given for two axes"},
        {{"X", "X", "X", "X"}, 0, "given for two axes"},
        {{"X", "Y", "Z", "A"}, -1, "The datum must be"},
        {{"X", "Y", "Z", "A"}, 2, "The datum must be"},
    };
    for (const auto& c : cases) {
        TFNCTarget target = Target(c.Datum);
        target.FileName = (Dir / "part.fnc").string();
        target.Axis1Letter = c.Letters[0];
        target.Axis2Letter = c.Letters[1];
        target.Axis3Letter = c.Letters[2];
        target.Axis4Letter = c.Letters[3];
        const std::string trace = std::string(c.Letters[0]) + c.Letters[1] + c.Letters[2] + c.Letters[3] + " datum " +
                                  std::to_string(c.Datum);
        const bool good = *c.Why == '\0';
        EXPECT_EQ(FNCTargetError(target).empty(), good) << trace;
        EXPECT_EQ(ProgramTargetError(pfFNC, target), FNCTargetError(target)) << trace;
        const std::string error = WriteFNCProgram(Job(Moves), target);
        EXPECT_EQ(error.empty(), good) << trace;
        EXPECT_NE(error.find(c.Why), std::string::npos) << trace << ": " << error;
        EXPECT_EQ(fs::exists(target.FileName), good) << trace;
        fs::remove(target.FileName);
    }
    // The letters one by one: a reserved letter is refused wherever it stands.
    EXPECT_NE(AxisLetterError("S").find("spindle speed"), std::string::npos);
    EXPECT_EQ(AxisLetterError("X"), "");
}

// A long program is written in two halves at once; the second half starts
// from the words the first half's last move leaves. Whatever that move is (a
// rapid, the full line after one, a modal line at a full turn), the file must
// hold exactly the lines written one after the other.
TEST_F(FncWriterFile, LongProgramWrittenInHalvesIsTheSameAsLineByLine)
{
    const std::vector<TLinears> pattern = {Move(1, 0.5, 359.99996), Move(1, 0.5, 360, mtRapid), Move(1, 0.5, 360),
                                           Move(1, 0.75, 360),      Move(2, 0.75, 10),          Move(2, 1, 10.00001)};
    TFNCTarget target = Target();
    target.FileName = (Dir / "part.fnc").string();
    for (const int32_t type : {0, 2})
        for (std::size_t shift = 0; shift < pattern.size(); ++shift) {
            std::vector<TLinears> moves;
            for (std::size_t i = 0; moves.size() < 60001; ++i) {
                TLinears m = pattern[(i + shift) % pattern.size()];
                m.Axis1 += double(i / pattern.size()) * 0.25;
                moves.push_back(m);
            }
            TFNCJob job = Job(moves);
            job.MachiningType = type;
            ASSERT_EQ(WriteFNCProgram(job, target), "");
            std::string expected;
            for (const std::string& line : BuildFNCProgram(job, target)) expected += line + "\r\n";
            // Compared as a whole, with the place of the first difference, not shown: megabytes.
            const std::string bytes = Read(target.FileName);
            const std::size_t same = std::size_t(
                std::mismatch(bytes.begin(), bytes.end(), expected.begin(), expected.end()).first - bytes.begin());
            EXPECT_TRUE(bytes == expected) << "type " << type << " shift " << shift << ": differs from byte " << same
                                           << ", \"" << expected.substr(same, 40) << "\"";
        }
}
