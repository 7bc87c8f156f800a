// A length as text in millimetres or inches, with the full stop as decimal separator.
#include "base/format_length.h"

#include "base/format_float.h"

std::string FormatLength(TUnits Units, double Value)
{
    if (Units == Inch) return FormatFixed(Value / MillimetresPerInch, 4, 6);
    return FormatFixed(Value, 3, 7);
}
