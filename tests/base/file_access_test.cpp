// Tests of the write test for files and of the file-name helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "base/file_access.h"
#include "temp_folder.h"

namespace {

class CanWrite : public ::testing::Test {
protected:
    TTempFolder Temp;
    std::string Make(const std::string& Name, mode_t Mode)
    {
        const std::string p = Temp.Path + "/" + Name;
        std::ofstream(p) << "keep";
        ::chmod(p.c_str(), Mode);
        return p;
    }
};

TEST_F(CanWrite, MissingFileIsWritableEvenInAMissingFolderAndNothingIsCreated)
{
    EXPECT_TRUE(CanWriteFile(Temp.Path + "/new.INI"));
    EXPECT_TRUE(CanWriteFile(Temp.Path + "/no/such/folder/new.INI"));
    EXPECT_FALSE(std::filesystem::exists(Temp.Path + "/new.INI"));
    EXPECT_FALSE(std::filesystem::exists(Temp.Path + "/no"));
}

TEST_F(CanWrite, ExistingWritableFileIsWritableAndKeepsItsContent)
{
    const auto p = Make("a.INI", 0644);
    EXPECT_TRUE(CanWriteFile(p));
    std::ifstream in(p);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
}

TEST_F(CanWrite, FileWithoutWriteBitIsReadOnlyAlsoForRoot)
{
    EXPECT_FALSE(CanWriteFile(Make("ro.INI", 0444)));
    EXPECT_FALSE(CanWriteFile(Make("none.INI", 0000)));
}

TEST_F(CanWrite, FolderAndEmptyPathAreNotWritable)
{
    EXPECT_FALSE(CanWriteFile(Temp.Path));
    EXPECT_FALSE(CanWriteFile(""));
}

TEST_F(CanWrite, PipeWithoutReaderDoesNotHang)
{
    const std::string p = Temp.Path + "/pipe";
    ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
    EXPECT_FALSE(CanWriteFile(p));
}

TEST(FileNames, ExtensionAndParts)
{
    EXPECT_EQ(ChangeFileExt("/opt/velmora/Velmora4D", ".INI"), "/opt/velmora/Velmora4D.INI");
    EXPECT_EQ(ChangeFileExt("/opt/velmora/Velmora4D.bin", ".INI"), "/opt/velmora/Velmora4D.INI");
    EXPECT_EQ(ChangeFileExt("/opt/v1.2/Velmora4D", ".INI"), "/opt/v1.2/Velmora4D.INI");
    EXPECT_EQ(ExtractFileName("/opt/velmora/Velmora4D"), "Velmora4D");
    EXPECT_EQ(ExtractFilePath("/home/u/Models/part.stl"), "/home/u/Models/");
    EXPECT_EQ(ExtractFilePath("part.stl"), "");
}

}  // namespace
