// The ".fnc" part-program writer: the job's move list as G-code lines for a four-axis mill with a rotary axis.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/units.h"
#include "toolpath/linears.h"

// What the writer reads from the job and the settings. Lengths in mm,
// angles in degrees, feed in mm per minute.
struct TFNCJob {
    TUnits Units = Metric;
    double FRadius = 0.0;        // billet radius
    double FBilletLength = 0.0;
    double FToolRadius = 0.0;
    int MachiningType = 0;       // 0 Round, 1 Spiral, 2 Linear
    double AngularIncrement = 1.0;
    double LinearIncrement = 1.0;
    int SpindleSpeed = 4000;     // revolutions per minute
    double Feedrate = 1000.0;
    std::string DateText;        // today in the user's short date format
    std::span<const TLinears> Moves;
};

// What the user chose in the output dialog.
struct TFNCTarget {
    std::string FileName;        // full path of the program to write
    int DatumIndex = 0;          // 0 top of the billet, 1 centre line
    std::string Axis1Letter = "X";
    std::string Axis2Letter = "Y";
    std::string Axis3Letter = "Z";
    std::string Axis4Letter = "A";
};

// The whole program as lines, without line ends. The letters, the datum and
// the values are written as given; nothing is checked.
std::vector<std::string> BuildFNCProgram(const TFNCJob& Job, const TFNCTarget& Target);

// Builds the program and writes it to Target.FileName, CR LF after every
// line, whole or not at all. Returns an empty text on success, otherwise the
// error to show; an existing file is then left as it was.
std::string WriteFNCProgram(const TFNCJob& Job, const TFNCTarget& Target);
