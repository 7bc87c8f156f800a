// A number as fixed-point text with a given count of decimals, as fields and the part program show it.
#pragma once

#include <string>

// Rounds Value to Decimals places, or to Precision significant digits when
// that is fewer (0: no such limit), halves away from zero on the decimal
// digits the double carries (15 significant); pads with zeros, uses the full
// stop, and writes a value that rounds to zero without a sign. A value with
// more integer digits than Precision comes out in scientific form ("1.5E7").
// NaN and the infinities come out as "NAN", "INF" and "-INF".
std::string FormatFixed(double Value, int Decimals, int Precision = 0);
// The same text appended to Out.
void AppendFixed(std::string& Out, double Value, int Decimals, int Precision = 0);

// The same through a display format such as "0.000" or "0.0": the number of
// "0" after the "." gives the decimals; a format without "." gives none.
std::string FormatFloat(const std::string& Format, double Value);
