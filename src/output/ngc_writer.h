// The LinuxCNC part-program writer: the job's move list as a ".ngc" program that LinuxCNC runs as it stands.
#pragma once

#include <string>
#include <vector>

#include "output/fnc_writer.h"

// The two dialects a part program is written in.
enum TProgramFormat { pfFNC, pfNGC };

// A name ending in ".ngc" (any case) is a LinuxCNC program; any other name
// keeps the ".fnc" dialect.
TProgramFormat ProgramFormatOf(const std::string& FileName);

// Empty when LinuxCNC can take the target: X, Y and Z, each once, for the
// three linear letters (either case), A, B or C for the rotary one, and a
// datum of 0 or 1. Otherwise the message to show.
std::string NGCTargetError(const TFNCTarget& Target);
// The same for either dialect (FNCTargetError for the ".fnc" one).
std::string ProgramTargetError(TProgramFormat Format, const TFNCTarget& Target);

// The whole program as lines, without line ends, for a target that passes
// NGCTargetError. Feed moves are in inverse time (G93), each with the F that
// moves the tool tip over the work at the job's feed; the rotary word is a
// continuous angle that never jumps back a full turn.
std::vector<std::string> BuildNGCProgram(const TFNCJob& Job, const TFNCTarget& Target);

// Checks the target, builds the program and writes it to Target.FileName,
// LF after every line, whole or not at all. Returns an empty text on
// success, otherwise the error to show; nothing is written then.
std::string WriteNGCProgram(const TFNCJob& Job, const TFNCTarget& Target);
