// Tests of the INI document: case-blind lookup, edits in place, whole-file writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "base/ini_file.h"
#include "temp_folder.h"

namespace {

TEST(IniFile, LookupIgnoresCaseAndBlanksAndTakesTheFirstMatch)
{
    TIniFile ini;
    ini.SetText("key=before any section\r\n[Values]\r\n  Feedrate = 1500 \r\nFEEDRATE=2\r\n"
                "[other]\nfeedrate=3\n");
    EXPECT_EQ(ini.ReadString("VALUES", "FEEDRATE", "d"), "1500");
    EXPECT_EQ(ini.ReadString("values", "feedrate", "d"), "1500");
    EXPECT_EQ(ini.ReadString("OTHER", "FEEDRATE", "d"), "3");
    EXPECT_EQ(ini.ReadString("VALUES", "KEY", "d"), "d");
    EXPECT_EQ(ini.ReadString("MISSING", "FEEDRATE", "d"), "d");
}

TEST(IniFile, PresentEmptyValueIsNotTheDefault)
{
    TIniFile ini;
    ini.SetText("[OPTIONS]\nUNITS=\n");
    EXPECT_EQ(ini.ReadString("OPTIONS", "UNITS", "METRIC"), "");
}

TEST(IniFile, WritesKeepUnknownLinesInPlace)
{
    TIniFile ini;
    ini.SetText("; my notes\n[Mine]\nfoo=bar\n\n[values]\nextra = 1\nfeedrate=5\n\n; tail comment\n");
    ini.WriteString("VALUES", "FEEDRATE", "1000");    // replaced where it stands
    ini.WriteString("VALUES", "MAXDEPTH", "10");      // added after the section's last line
    ini.WriteString("OPTIONS", "UNITS", "METRIC");    // new section at the end
    EXPECT_EQ(ini.Text(),
              "; my notes\n[Mine]\nfoo=bar\n\n[values]\nextra = 1\nFEEDRATE=1000\n\n; tail comment\n"
              "MAXDEPTH=10\n\n[OPTIONS]\nUNITS=METRIC\n");
}

TEST(IniFile, KeyAddedBeforeTheBlankLinesThatEndASection)
{
    TIniFile ini;
    ini.SetText("[A]\nx=1\n\n[B]\ny=2\n");
    ini.WriteString("A", "Z", "3");
    EXPECT_EQ(ini.Text(), "[A]\nx=1\nZ=3\n\n[B]\ny=2\n");
}

TEST(IniFile, ByteOrderMarkIsKeptAndDoesNotHideTheFirstSection)
{
    TIniFile ini;
    ini.SetText("\xEF\xBB\xBF[FILES]\nLASTFILEOPENED=a.stl\n");
    EXPECT_EQ(ini.ReadString("FILES", "LASTFILEOPENED", ""), "a.stl");
    EXPECT_EQ(ini.Text(), "\xEF\xBB\xBF[FILES]\nLASTFILEOPENED=a.stl\n");
}

TEST(IniFile, SaveReplacesTheFileWholeAndKeepsItsMode)
{
    TTempFolder temp;
    const std::string path = temp.Path + "/s.INI";
    std::ofstream(path) << "[A]\nold=1\n";
    ::chmod(path.c_str(), 0600);

    TIniFile ini;
    ASSERT_TRUE(ini.Load(path));
    ini.WriteString("A", "NEW", "2");
    ASSERT_TRUE(ini.Save(path));
    EXPECT_EQ(ReadAll(path), "[A]\nold=1\nNEW=2\n");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path), {}), 1);
}

TEST(IniFile, FailedSaveLeavesNothingBehind)
{
    TTempFolder temp;
    TIniFile ini;
    ini.WriteString("A", "K", "V");
    EXPECT_FALSE(ini.Save(temp.Path + "/missing/s.INI"));
    EXPECT_FALSE(std::filesystem::exists(temp.Path + "/missing"));
}

TEST(IniFile, MissingFileLoadsEmpty)
{
    TIniFile ini;
    EXPECT_FALSE(ini.Load("/nonexistent-folder-of-velmora/x.INI"));
    EXPECT_FALSE(ini.Loaded());
    EXPECT_EQ(ini.Text(), "");
}

}  // namespace
