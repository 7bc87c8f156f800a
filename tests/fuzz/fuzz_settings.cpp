// Fuzz target: the settings file reader on any bytes, and a value written into that file reading back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/settings.h"
#include "base/ini_file.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    TVelmora4DOptions options(TNumberFormat{Size % 2 ? ',' : '.'});
    options.LoadOptions(FuzzInputFile("Velmora4D.INI", Data, Size));

    // Whatever the file held, a string the store writes into it must read
    // back unchanged, and the lines around it must keep their values.
    TIniFile ini;
    ini.SetText(text);
    const std::string before = ini.ReadString("VALUES", "FEEDRATE", "(none)");
    const std::string value = text.substr(0, std::min<std::size_t>(Size, 40));
    ini.WriteString("FILES", "LASTFILEOPENED", EncodeSettingString(value));
    TIniFile again;
    again.SetText(ini.Text());
    std::string stored;
    if (!again.Find("FILES", "LASTFILEOPENED", stored) || DecodeSettingString(stored) != value) std::abort();
    if (again.ReadString("VALUES", "FEEDRATE", "(none)") != before) std::abort();
    return 0;
}
