// The read-only machine registry on this platform: an INI file whose section names are key paths.
#include "platform/registry_ini.h"

#include <cstdlib>

#include "base/ini_file.h"

std::string RegistryFileName()
{
    const char* named = std::getenv("VELMORA4D_REGISTRY");
    return named && *named ? std::string(named) : std::string("/etc/xdg/Brenvik/registry.ini");
}

TIniRegistry::TIniRegistry(std::string FileName) : FFileName(std::move(FileName)) {}

std::string TIniRegistry::ReadString(const std::vector<std::string>& KeyPath, const std::string& Value) const
{
    TIniFile ini;
    if (!ini.Load(FFileName)) return std::string();
    std::string section;
    for (const std::string& level : KeyPath) section += (section.empty() ? "" : "\\") + level;
    std::string found;
    return ini.Find(section, Value, found) ? found : std::string();
}
