// The move list as CSV, for checking a toolpath outside the program.
#include "batch/moves_csv.h"

#include <charconv>

namespace {

void Append(std::string& Out, double Value)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::general, 17);
    Out.append(buf, r.ptr);
}

}  // namespace

std::string MovesCsvText(std::span<const TLinears> Moves)
{
    std::string out = "Axis1,Axis2,Axis3,RotaryAxis,MoveType\n";
    out.reserve(out.size() + Moves.size() * 80);
    for (const TLinears& m : Moves) {
        Append(out, m.Axis1);
        out += ',';
        Append(out, m.Axis2);
        out += ',';
        Append(out, m.Axis3);
        out += ',';
        Append(out, m.RotaryAxis);
        out += ',';
        out += std::to_string(static_cast<int>(m.MoveType));
        out += '\n';
    }
    return out;
}
