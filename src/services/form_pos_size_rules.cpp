// The rules of the window-position file: section names, reading with centring and off-screen limits, writing.
#include "services/form_pos_size_rules.h"

#include <charconv>

#include "base/ini_file.h"

std::string FormSectionName(const std::string& ControlName, const std::string& ObjectName,
                            const std::string& Caption, const std::string& ClassName)
{
    if (!ControlName.empty()) return ControlName;
    if (!ObjectName.empty()) return ObjectName;
    if (!Caption.empty()) return Caption;
    const auto t = ClassName.find('T');
    return t == std::string::npos ? ClassName : ClassName.substr(t + 1);
}

int CentredOrigin(int Screen, int Value)
{
    // Each half is truncated on its own, so odd sizes land where the
    // position file of earlier runs expects them.
    return Screen - Screen / 2 - Value / 2;
}

int ReadIniInteger(const TIniFile& Ini, const std::string& Section, const std::string& Key, int Default)
{
    std::string text;
    if (!Ini.Find(Section, Key, text)) return Default;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last) return Default;
    return value;
}

TFormBounds ReadFormBounds(const TIniFile& Ini, const std::string& Section, const TFormDesign& Design,
                           const TScreenSize& Screen)
{
    const int defaultTop = CentredOrigin(Screen.Height, Design.Height);
    const int defaultLeft = CentredOrigin(Screen.Width, Design.Width);
    TFormBounds b;
    b.Top = ReadIniInteger(Ini, Section, "Top", defaultTop);
    b.Left = ReadIniInteger(Ini, Section, "Left", defaultLeft);
    // Only the far edges are checked: a window pulled partly off the left or
    // top edge stays where the user left it.
    if (b.Top > Screen.Height) b.Top = 0;
    if (b.Left > Screen.Width) b.Left = 0;
    if (Design.Sizeable) {
        b.Width = ReadIniInteger(Ini, Section, "Width", Design.Width);
        b.Height = ReadIniInteger(Ini, Section, "Height", Design.Height);
        // A place that is still the centred default follows the stored size,
        // so the window stays centred.
        if (b.Top == defaultTop) b.Top = CentredOrigin(Screen.Height, b.Height);
        if (b.Left == defaultLeft) b.Left = CentredOrigin(Screen.Width, b.Width);
        b.State = ReadIniInteger(Ini, Section, "WindowState", Design.State);
        if (b.State == fwsMinimized) b.State = fwsNormal;
    } else {
        b.Width = Design.Width;
        b.Height = Design.Height;
        b.State = fwsNormal;
    }
    return b;
}

void WriteFormBounds(TIniFile& Ini, const std::string& Section, const TFormBounds& Bounds, bool Sizeable)
{
    Ini.WriteString(Section, "Top", std::to_string(Bounds.Top));
    Ini.WriteString(Section, "Left", std::to_string(Bounds.Left));
    if (!Sizeable) return;
    Ini.WriteString(Section, "WindowState", std::to_string(Bounds.State));
    Ini.WriteString(Section, "Width", std::to_string(Bounds.Width));
    Ini.WriteString(Section, "Height", std::to_string(Bounds.Height));
}
