// The simulator hand-off's system side on a desktop with a session bus: running programs found there, others started as processes.
#pragma once

#include <string>

#include "output/simulator_handoff.h"

// Running applications are the bus names whose object answers with a window
// title, oldest connection first. A file goes to one through its Open method
// with a file URI and the drop block; programs start without a shell.
class TSessionBusSimulator : public TSimulatorSystem {
public:
    bool RunningApplications(std::vector<TRunningApplication>& List) override;
    void DropFile(const TRunningApplication& Target, const std::string& FileName,
                  const std::vector<uint8_t>& Block) override;
    void StartProgram(const std::string& Executable, const std::string& FileName) override;
    bool FileExists(const std::string& Path) override;
    void ShowMessage(const std::string& Text) override;
};

// The places and the registry of this machine.
TSimulatorPlaces SimulatorPlaces();

// The start-up check: true when an executable of the simulator is installed.
bool SimulatorExecutableFound();

// The hand-off after a save, with this machine's bus, registry and places.
void HandOffToSimulator(const std::string& FileName);
