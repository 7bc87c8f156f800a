// The address letter of a part-program word: what may stand in front of a coordinate.
#include "output/axis_letter.h"

#include <algorithm>

bool IsAxisLetter(const std::string& Letter)
{
    if (Letter.size() != 1) return false;
    const char c = Letter[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string AxisLetterProblem(int Axis, const std::string& Letter)
{
    if (IsAxisLetter(Letter)) return std::string();
    static const char* const names[] = {"first", "second", "third", "rotary"};
    const std::string name = names[std::clamp(Axis, 1, 4) - 1];
    return "The letter for the " + name + " axis must be a single letter from A to Z, not \"" + Letter + "\".";
}
