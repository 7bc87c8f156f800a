// Tests of the special folders and of folder-path tidying.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/special_folders.h"
#include "temp_folder.h"

namespace {

TEST(NormalizeFolderPath, Cases)
{
    struct TCase {
        const char* Path;
        bool Trailing;
        const char* Result;
    };
    const TCase cases[] = {
        {"C:\\Models\\\\Parts", false, "C:\\Models\\Parts"},
        {"C:\\Models\\\\Parts", true, "C:\\Models\\Parts\\"},
        {"C:\\Models\\", true, "C:\\Models\\"},
        {"\\\\server\\share\\\\dir", false, "\\\\server\\share\\dir"},
        {"\\\\server\\share", true, "\\\\server\\share\\"},
        {"C:\\a\\\\\\b", false, "C:\\a\\b"},
        {"\\\\\\server", false, "\\\\server"},
        {"", false, ""},
        {"", true, ""},
        {"/home/user", true, "/home/user\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeFolderPath(c.Path, c.Trailing), c.Result) << c.Path << " " << c.Trailing;
    }
}

class SpecialFolder : public ::testing::Test {
protected:
    TTempFolder Temp;
    TEnvGuard Xdg{"XDG_CONFIG_HOME"};
    TEnvGuard Home{"HOME"};
};

TEST_F(SpecialFolder, AppDataIsXdgConfigHomeWithoutTrailingSlash)
{
    ::setenv("XDG_CONFIG_HOME", (Temp.Path + "/conf/").c_str(), 1);
    std::filesystem::create_directory(Temp.Path + "/conf");
    EXPECT_EQ(GetSpecialFolder(sfAppData), Temp.Path + "/conf");
}

TEST_F(SpecialFolder, AppDataFallsBackToDotConfigAndCreatesIt)
{
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", Temp.Path.c_str(), 1);
    EXPECT_EQ(GetSpecialFolder(sfAppData), Temp.Path + "/.config");
    EXPECT_TRUE(std::filesystem::is_directory(Temp.Path + "/.config"));

    // A relative XDG_CONFIG_HOME is not a valid setting and is ignored.
    ::setenv("XDG_CONFIG_HOME", "relative/conf", 1);
    EXPECT_EQ(GetSpecialFolder(sfAppData), Temp.Path + "/.config");
}

TEST_F(SpecialFolder, AppDataIsEmptyWhenTheFolderCannotBeMade)
{
    std::ofstream(Temp.Path + "/plainfile") << "x";
    ::setenv("XDG_CONFIG_HOME", (Temp.Path + "/plainfile/conf").c_str(), 1);
    EXPECT_EQ(GetSpecialFolder(sfAppData), "");
}

TEST(SpecialFolderProgramFiles, IsOpt)
{
    EXPECT_EQ(GetSpecialFolder(sfProgramFiles), "/opt");
}

}  // namespace
