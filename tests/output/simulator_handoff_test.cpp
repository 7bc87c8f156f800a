// The simulator hand-off's rules: which titles count, the drop block, where the executable is looked for, and which way the file goes.
#include "output/simulator_handoff.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

struct TMapRegistry : TRegistryReader {
    std::map<std::string, std::string> Values;  // "key\\path|Value" -> text
    std::string ReadString(const std::vector<std::string>& KeyPath, const std::string& Value) const override
    {
        std::string key;
        for (const std::string& level : KeyPath) key += (key.empty() ? "" : "\\") + level;
        const auto it = Values.find(key + "|" + Value);
        return it == Values.end() ? std::string() : it->second;
    }
};

const std::string AppKey = "Software\\Brenvik\\Quillon5|Application";
const std::string UninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brenvik Quillon|UninstallString";

struct TFakeSystem : TSimulatorSystem {
    std::vector<TRunningApplication> Running;
    bool EnumerationFails = false;
    std::set<std::string> Files;
    std::vector<std::string> Log;
    std::vector<uint8_t> LastBlock;

    bool RunningApplications(std::vector<TRunningApplication>& List) override
    {
        Log.push_back("enumerate");
        List = Running;
        return !EnumerationFails;
    }
    void DropFile(const TRunningApplication& Target, const std::string& FileName,
                  const std::vector<uint8_t>& Block) override
    {
        Log.push_back("drop " + Target.Id + " " + FileName);
        LastBlock = Block;
    }
    void StartProgram(const std::string& Executable, const std::string& FileName) override
    {
        Log.push_back("start " + Executable + " " + FileName);
    }
    bool FileExists(const std::string& Path) override { return Files.count(Path) > 0; }
    void ShowMessage(const std::string& Text) override { Log.push_back("message " + Text); }
};

const TSimulatorPlaces Places{"/opt"};
const std::string FixedPlace = "/opt/Brenvik/Quillon5/Quillon5.exe";

}  // namespace

TEST(SimulatorTitle, MatchesEitherRuleWhateverTheCase)
{
    const struct {
        const char* Title;
        bool Matches;
    } cases[] = {
        {"Cnc Milling Version 5 - part.fnc", true},
        {"CNC MILLING - part.fnc", false},
        {"Version 5 of something", false},
        {"quillon", true},
        {"Brenvik Quillon 5 [rook.fnc]", true},
        {"CNC Milling, Version 4", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSimulatorTitle(c.Title), c.Matches) << c.Title;
}

TEST(SimulatorTitle, TrimmedOfBlanksAndControlCharacters)
{
    EXPECT_EQ(TrimTitle(" \t\x01Quillon 5 - a b.fnc\r\n "), "Quillon 5 - a b.fnc");
    EXPECT_EQ(TrimTitle("\n\t"), "");
}

TEST(RunningSimulator, FirstMatchingApplicationInOrderWins)
{
    const std::vector<TRunningApplication> list = {
        {"CNC Milling - other", "a"}, {"Text editor", "b"}, {"Cnc Milling Version 5 - x.fnc", "c"}, {"QUILLON", "d"}};
    EXPECT_EQ(FindRunningSimulator(list), 2);
    EXPECT_EQ(FindRunningSimulator({{"editor", "a"}, {"CNC MILLING", "b"}}), -1);
}

TEST(DropFilesBlock, OneFileInSingleByteCharactersWithTwoClosingZeros)
{
    const std::string path = "/home/ann/parts/my part.fnc";
    const std::vector<uint8_t> block = MakeDropFilesBlock(path);
    ASSERT_EQ(block.size(), path.size() + 22);
    const std::vector<uint8_t> head(block.begin(), block.begin() + 20);
    EXPECT_EQ(head, (std::vector<uint8_t>{20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(block.begin() + 20, block.begin() + 20 + path.size()), path);
    EXPECT_EQ(block[20 + path.size()], 0);
    EXPECT_EQ(block.back(), 0);
}

TEST(UninstallString, FolderOfTheUninstallerThenTheExecutable)
{
    const struct {
        const char* Value;
        const char* Executable;
    } cases[] = {
        {"\"C:\\Apps\\Sim\\unins000.exe\"", "C:\\Apps\\Sim\\Ornvale.exe"},
        // A short switch after the quotes goes with the last two characters.
        {"\"C:\\Apps\\Sim\\unins000.exe\" /S", "C:\\Apps\\Sim\\Ornvale.exe"},
        // Unquoted: the last two characters go all the same.
        {"C:\\Apps\\Sim\\unins000.exe", "C:\\Apps\\Sim\\Ornvale.exe"},
        {"\"/opt/Brenvik/Quillon5/uninstall\"", "/opt/Brenvik/Quillon5/Ornvale.exe"},
        {"\"D:unins.exe\"", "D:Ornvale.exe"},
        {"\"x\"", "Ornvale.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(SimulatorFromUninstallString(c.Value), c.Executable) << c.Value;
}

TEST(SimulatorLookup, ApplicationKeyThenFixedPlaceThenUninstallEntry)
{
    TMapRegistry registry;
    TFakeSystem system;
    registry.Values[AppKey] = "/srv/q/Quillon5.exe";
    registry.Values[UninstallKey] = "\"/srv/u/unins000.exe\"";

    // The key names a file that is there.
    system.Files = {"/srv/q/Quillon5.exe", FixedPlace, "/srv/u/Ornvale.exe"};
    EXPECT_EQ(FindSimulatorExecutable(registry, Places, system), "/srv/q/Quillon5.exe");
    // The key names a missing file: the fixed place.
    system.Files = {FixedPlace, "/srv/u/Ornvale.exe"};
    EXPECT_EQ(FindSimulatorByAppKey(registry, Places, system), FixedPlace);
    EXPECT_EQ(FindSimulatorExecutable(registry, Places, system), FixedPlace);
    // Neither: the uninstall entry's folder, whether or not a file is there.
    system.Files = {};
    EXPECT_EQ(FindSimulatorExecutable(registry, Places, system), "/srv/u/Ornvale.exe");
    // No key at all and no uninstall entry.
    registry.Values.clear();
    EXPECT_EQ(FindSimulatorByAppKey(registry, Places, system), FixedPlace);
    EXPECT_EQ(FindSimulatorExecutable(registry, Places, system), "");
}

TEST(HandOff, DroppedOnTheFirstRunningSimulatorAndNothingStarted)
{
    TMapRegistry registry;
    TFakeSystem system;
    system.Files = {"/p/a b.fnc", FixedPlace};
    system.Running = {{"Mail", "m"}, {"QUILLON 5", "first"}, {"Cnc Milling Version 5", "second"}};
    HandOffToSimulator("/p/a b.fnc", registry, Places, system);
    EXPECT_EQ(system.Log, (std::vector<std::string>{"enumerate", "drop first /p/a b.fnc"}));
    // The block holds the name as it is, no quotes added.
    EXPECT_EQ(system.LastBlock, MakeDropFilesBlock("/p/a b.fnc"));
}

TEST(HandOff, StartsTheInstalledSimulatorWhenNoneRuns)
{
    TMapRegistry registry;
    registry.Values[UninstallKey] = "\"/srv/u/unins000.exe\"";
    TFakeSystem system;
    system.Files = {"/p/a b.fnc", "/srv/u/Ornvale.exe"};
    system.Running = {{"CNC MILLING", "not it"}};
    HandOffToSimulator("/p/a b.fnc", registry, Places, system);
    EXPECT_EQ(system.Log, (std::vector<std::string>{"enumerate", "start /srv/u/Ornvale.exe /p/a b.fnc"}));
}

TEST(HandOff, FailuresOfTheSearchFallThroughToTheStart)
{
    TMapRegistry registry;
    TFakeSystem system;
    system.Files = {FixedPlace};  // the part program itself is gone
    system.Running = {{"Quillon", "q"}};
    HandOffToSimulator("/p/gone.fnc", registry, Places, system);
    EXPECT_EQ(system.Log.back(), "start " + FixedPlace + " /p/gone.fnc");

    system.Log.clear();
    system.Files = {"/p/a.fnc", FixedPlace};
    system.EnumerationFails = true;
    HandOffToSimulator("/p/a.fnc", registry, Places, system);
    EXPECT_EQ(system.Log.back(), "start " + FixedPlace + " /p/a.fnc");
}

TEST(HandOff, SaysSoWhenThereIsNoSimulatorAtAll)
{
    TMapRegistry registry;
    registry.Values[UninstallKey] = "\"/srv/u/unins000.exe\"";  // its Ornvale.exe is missing
    TFakeSystem system;
    system.Files = {"/p/a.fnc"};
    HandOffToSimulator("/p/a.fnc", registry, Places, system);
    EXPECT_EQ(system.Log, (std::vector<std::string>{"enumerate", "message Could not find Quillon application"}));
}
