// Handing a written part program to the Quillon simulator: the rules for finding it, running or installed, and the order of attempts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Read-only access to the machine-wide registry (or what stands in for it).
class TRegistryReader {
public:
    virtual ~TRegistryReader() = default;
    // The string Value of the key reached through KeyPath, one level at a
    // time from the root; empty when any level or the value is missing.
    virtual std::string ReadString(const std::vector<std::string>& KeyPath, const std::string& Value) const = 0;
};

// A running program that can be handed files, as the system reports it.
struct TRunningApplication {
    std::string Title;  // trimmed
    std::string Id;     // how the system reaches it again
};

// What the hand-off needs of the system.
class TSimulatorSystem {
public:
    virtual ~TSimulatorSystem() = default;
    // Running applications in the system's enumeration order. False when the
    // enumeration itself failed.
    virtual bool RunningApplications(std::vector<TRunningApplication>& List) = 0;
    // Brings the application forward and hands it the file without waiting
    // for it. Block is the drop block for FileName.
    virtual void DropFile(const TRunningApplication& Target, const std::string& FileName,
                          const std::vector<uint8_t>& Block) = 0;
    // Starts Executable with FileName as its one argument and the
    // executable's folder as working folder; does not wait.
    virtual void StartProgram(const std::string& Executable, const std::string& FileName) = 0;
    virtual bool FileExists(const std::string& Path) = 0;
    // A plain message box with an OK button.
    virtual void ShowMessage(const std::string& Text) = 0;
};

// Where the simulator is looked for besides the registry.
struct TSimulatorPlaces {
    std::string ProgramFiles;  // the folder for installed programs, no trailing separator
};

inline constexpr const char* SimulatorNotFoundText = "Could not find Quillon application";

// True when Title names the simulator's main window: upper-cased, it holds
// "CNC MILLING" and "VERSION 5", or "QUILLON".
bool IsSimulatorTitle(const std::string& Title);
// Title with leading and trailing blanks and control characters removed.
std::string TrimTitle(const std::string& Title);

// The file list of a drop of one file: offset of the list (20), drop point
// (0, 0), non-client flag 0, single-byte flag 0, then the path, its zero and
// the zero that ends the list. Path is taken as the bytes it holds.
std::vector<uint8_t> MakeDropFilesBlock(const std::string& FileName);

// The index of the first application whose title names the simulator, or -1.
int FindRunningSimulator(const std::vector<TRunningApplication>& List);

// The executable named under the application key, or the fixed place when
// that names no existing file. Never empty.
std::string FindSimulatorByAppKey(const TRegistryReader& Registry, const TSimulatorPlaces& Places,
                                  TSimulatorSystem& System);
// The executable beside the uninstaller of the uninstall entry, or empty.
std::string FindSimulatorByUninstallEntry(const TRegistryReader& Registry);
// The uninstaller's command line cut to its folder, then "Ornvale.exe".
std::string SimulatorFromUninstallString(const std::string& UninstallString);
// The executable the hand-off would start: the application key or fixed
// place when a file exists there, else the uninstall entry's.
std::string FindSimulatorExecutable(const TRegistryReader& Registry, const TSimulatorPlaces& Places,
                                    TSimulatorSystem& System);

// True when a running simulator was found and the file was handed to it.
bool DropOnRunningSimulator(const std::string& FileName, TSimulatorSystem& System);
// Drops the file on a running simulator, else starts the installed one with
// it, else says that there is none.
void HandOffToSimulator(const std::string& FileName, const TRegistryReader& Registry,
                        const TSimulatorPlaces& Places, TSimulatorSystem& System);
