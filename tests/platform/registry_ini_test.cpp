// The registry stand-in: key paths as INI sections, read afresh, found through the environment.
#include "platform/registry_ini.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.h"

TEST(IniRegistry, ReadsValuesUnderTheirKeyPathWithoutRegardToCase)
{
    TTempFolder dir;
    const std::string file = dir.Path + "/registry.ini";
    std::ofstream(file) << "[Software\\Brenvik\\Quillon5]\nApplication=/opt/q/Quillon5.exe\n\n"
                           "[software\\microsoft\\windows\\currentversion\\uninstall\\Brenvik Quillon]\n"
                           "UninstallString=\"/opt/q/unins000\"\n";
    const TIniRegistry registry(file);
    EXPECT_EQ(registry.ReadString({"Software", "Brenvik", "Quillon5"}, "application"), "/opt/q/Quillon5.exe");
    EXPECT_EQ(registry.ReadString({"Software", "Microsoft", "Windows", "CurrentVersion", "Uninstall", "Brenvik Quillon"},
                                  "UninstallString"),
              "\"/opt/q/unins000\"");
    // A level short, a level too many, a missing value.
    EXPECT_EQ(registry.ReadString({"Software", "Brenvik"}, "Application"), "");
    EXPECT_EQ(registry.ReadString({"Software", "Brenvik", "Quillon5", "X"}, "Application"), "");
    EXPECT_EQ(registry.ReadString({"Software", "Brenvik", "Quillon5"}, "Path"), "");

    // Every read sees the file as it is now.
    std::ofstream(file) << "[Software\\Brenvik\\Quillon5]\nApplication=/elsewhere\n";
    EXPECT_EQ(registry.ReadString({"Software", "Brenvik", "Quillon5"}, "Application"), "/elsewhere");
    EXPECT_EQ(TIniRegistry(dir.Path + "/missing.ini").ReadString({"Software", "Brenvik", "Quillon5"}, "Application"), "");
}

TEST(IniRegistry, TheEnvironmentNamesAnotherFile)
{
    TEnvGuard guard("VELMORA4D_REGISTRY");
    ::unsetenv("VELMORA4D_REGISTRY");
    EXPECT_EQ(RegistryFileName(), "/etc/xdg/Brenvik/registry.ini");
    ::setenv("VELMORA4D_REGISTRY", "/tmp/other.ini", 1);
    EXPECT_EQ(RegistryFileName(), "/tmp/other.ini");
}
