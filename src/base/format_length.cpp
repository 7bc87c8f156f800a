// A length as text in millimetres or inches, with the full stop as decimal separator.
#include "base/format_length.h"

#include "base/format_float.h"

void AppendLength(std::string& Out, TUnits Units, double Value)
{
    if (Units == Inch) AppendFixed(Out, Value / MillimetresPerInch, 4, 6);
    else AppendFixed(Out, Value, 3, 7);
}

std::string FormatLength(TUnits Units, double Value)
{
    std::string out;
    AppendLength(out, Units, Value);
    return out;
}
