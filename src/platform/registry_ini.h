// The read-only machine registry on this platform: an INI file whose section names are key paths.
#pragma once

#include <string>
#include <vector>

#include "output/simulator_handoff.h"

// "/etc/xdg/Brenvik/registry.ini", or the file the environment variable
// VELMORA4D_REGISTRY names.
std::string RegistryFileName();

// Reads the file afresh on every call, as a registry read would see the
// machine's current state. Keys are joined with backslashes into a section
// name ("Software\Brenvik\Quillon5"); names compare without regard to case.
class TIniRegistry : public TRegistryReader {
public:
    explicit TIniRegistry(std::string FileName = RegistryFileName());
    std::string ReadString(const std::vector<std::string>& KeyPath, const std::string& Value) const override;

private:
    std::string FFileName;
};
