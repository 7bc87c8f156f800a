// The rules of the window-position file: section names, reading with centring and off-screen limits, writing.
#pragma once

#include <string>

class TIniFile;

// How a window stands on the screen, as the position file keeps it.
enum TFormWindowState { fwsNormal = 0, fwsMinimized = 1, fwsMaximized = 2 };

struct TFormBounds {
    int Top = 0;
    int Left = 0;
    int Width = 0;
    int Height = 0;
    int State = fwsNormal;
};

// What the window brings along before anything is read: its designed size
// and state, and whether the user may resize it.
struct TFormDesign {
    int Width = 0;
    int Height = 0;
    int State = fwsNormal;
    bool Sizeable = true;
};

struct TScreenSize {
    int Width = 0;
    int Height = 0;
};

// The section of a window: ControlName when given, else the window's object
// name, else its caption, else its class name without everything up to and
// including the first capital "T" ("TAboutBox" gives "AboutBox").
std::string FormSectionName(const std::string& ControlName, const std::string& ObjectName,
                            const std::string& Caption, const std::string& ClassName);

// Where Value lies when the window is centred on a screen of Screen pixels.
int CentredOrigin(int Screen, int Value);

// The bounds to apply from Section of Ini: a window without a stored place is
// centred, a place beyond the right or bottom edge of the screen falls back to
// 0 on that axis, a minimised window comes back normal, and a window the user
// cannot resize keeps its designed size and state.
TFormBounds ReadFormBounds(const TIniFile& Ini, const std::string& Section, const TFormDesign& Design,
                           const TScreenSize& Screen);

// Stores Bounds under Section: Top and Left always; WindowState, Width and
// Height for a window the user can resize.
void WriteFormBounds(TIniFile& Ini, const std::string& Section, const TFormBounds& Bounds, bool Sizeable);

// An integer key as the classic INI functions read it: a decimal number,
// optionally signed, that fits 32 bits; anything else gives Default.
int ReadIniInteger(const TIniFile& Ini, const std::string& Section, const std::string& Key, int Default);
