// A length as text in millimetres or inches, with the full stop as decimal separator.
#pragma once

#include <string>

#include "base/units.h"

// Metric: mm, three decimals, at most 7 significant digits. Inch: Value/25.4,
// four decimals, at most 6 significant digits. Halves round away from zero;
// a value that rounds to zero has no sign.
std::string FormatLength(TUnits Units, double Value);
// The same text appended to Out.
void AppendLength(std::string& Out, TUnits Units, double Value);
