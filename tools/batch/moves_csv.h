// The move list as CSV, for checking a toolpath outside the program.
#pragma once

#include <span>
#include <string>

#include "toolpath/linears.h"

// Header "Axis1,Axis2,Axis3,RotaryAxis,MoveType", then one line per move:
// the numbers with 17 significant digits (enough to read back the same
// double), MoveType 0, 1 or 2. The text ignores the locale.
std::string MovesCsvText(std::span<const TLinears> Moves);
