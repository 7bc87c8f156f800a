// Handing a written part program to the Quillon simulator: the rules for finding it, running or installed, and the order of attempts.
#include "output/simulator_handoff.h"

namespace {

std::string UpperAscii(std::string Text)
{
    for (char& c : Text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return Text;
}

bool Blank(unsigned char c) { return c <= ' ' || c == 0x7F; }

void PutU32(std::vector<uint8_t>& Block, std::size_t At, uint32_t Value)
{
    for (int i = 0; i < 4; ++i) Block[At + i] = static_cast<uint8_t>(Value >> (8 * i));
}

}  // namespace

bool IsSimulatorTitle(const std::string& Title)
{
    const std::string t = UpperAscii(Title);
    const auto has = [&](const char* Word) { return t.find(Word) != std::string::npos; };
    if (has("CNC MILLING") && has("VERSION 5")) return true;
    return has("QUILLON");
}

std::string TrimTitle(const std::string& Title)
{
    std::size_t b = 0, e = Title.size();
    while (b < e && Blank(static_cast<unsigned char>(Title[b]))) ++b;
    while (e > b && Blank(static_cast<unsigned char>(Title[e - 1]))) --e;
    return Title.substr(b, e - b);
}

std::vector<uint8_t> MakeDropFilesBlock(const std::string& FileName)
{
    constexpr std::size_t ListOffset = 20;
    // Zero-filled, so the drop point, the flags and both closing zeros are there already.
    std::vector<uint8_t> block(FileName.size() + ListOffset + 2, 0);
    PutU32(block, 0, ListOffset);
    PutU32(block, 16, 0);  // single-byte characters
    for (std::size_t i = 0; i < FileName.size(); ++i) block[ListOffset + i] = static_cast<uint8_t>(FileName[i]);
    return block;
}

int FindRunningSimulator(const std::vector<TRunningApplication>& List)
{
    for (std::size_t i = 0; i < List.size(); ++i) {
        if (IsSimulatorTitle(List[i].Title)) return static_cast<int>(i);
    }
    return -1;
}

std::string FindSimulatorByAppKey(const TRegistryReader& Registry, const TSimulatorPlaces& Places,
                                  TSimulatorSystem& System)
{
    const std::string value = Registry.ReadString({"Software", "Brenvik", "Quillon5"}, "Application");
    if (value.empty() || !System.FileExists(value)) return Places.ProgramFiles + "/Brenvik/Quillon5/Quillon5.exe";
    return value;
}

std::string SimulatorFromUninstallString(const std::string& UninstallString)
{
    // Made for the usual "folder\unins000.exe" with its quotes: skip up to the
    // first quote and drop the last two characters, the closing quote among
    // them. Only the folder of what is left matters.
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(UninstallString.size());
    const std::size_t quote = UninstallString.find('"');
    const std::ptrdiff_t q = quote == std::string::npos ? 0 : static_cast<std::ptrdiff_t>(quote) + 1;
    const std::ptrdiff_t count = n - q - 2;
    const std::string path = count > 0 ? UninstallString.substr(static_cast<std::size_t>(q), static_cast<std::size_t>(count))
                                       : std::string();
    const std::size_t cut = path.find_last_of("\\/:");
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    return folder + "Ornvale.exe";
}

std::string FindSimulatorByUninstallEntry(const TRegistryReader& Registry)
{
    const std::string value = Registry.ReadString(
        {"Software", "Microsoft", "Windows", "CurrentVersion", "Uninstall", "Brenvik Quillon"}, "UninstallString");
    if (value.empty()) return std::string();
    return SimulatorFromUninstallString(value);
}

std::string FindSimulatorExecutable(const TRegistryReader& Registry, const TSimulatorPlaces& Places,
                                    TSimulatorSystem& System)
{
    const std::string byKey = FindSimulatorByAppKey(Registry, Places, System);
    if (System.FileExists(byKey)) return byKey;
    return FindSimulatorByUninstallEntry(Registry);
}

bool DropOnRunningSimulator(const std::string& FileName, TSimulatorSystem& System)
{
    std::vector<TRunningApplication> list;
    if (!System.RunningApplications(list)) return false;
    const int found = FindRunningSimulator(list);
    if (found < 0 || !System.FileExists(FileName)) return false;
    System.DropFile(list[static_cast<std::size_t>(found)], FileName, MakeDropFilesBlock(FileName));
    return true;
}

void HandOffToSimulator(const std::string& FileName, const TRegistryReader& Registry,
                        const TSimulatorPlaces& Places, TSimulatorSystem& System)
{
    if (DropOnRunningSimulator(FileName, System)) return;
    const std::string executable = FindSimulatorExecutable(Registry, Places, System);
    if (!executable.empty() && System.FileExists(executable)) {
        System.StartProgram(executable, FileName);
    } else {
        System.ShowMessage(SimulatorNotFoundText);
    }
}
