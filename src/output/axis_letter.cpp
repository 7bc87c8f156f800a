// The address letter of a part-program word: what may stand in front of a coordinate.
#include "output/axis_letter.h"

#include <algorithm>

namespace {

const char* const AxisNames[] = {"first", "second", "third", "rotary"};

const char* AxisName(int Axis) { return AxisNames[std::clamp(Axis, 1, 4) - 1]; }

char Upper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

}  // namespace

bool IsAxisLetter(const std::string& Letter)
{
    if (Letter.size() != 1) return false;
    const char c = Letter[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

const char* ReservedLetterMeaning(const std::string& Letter)
{
    if (!IsAxisLetter(Letter)) return nullptr;
    switch (Upper(Letter[0])) {
    case 'F': return "the feed";
    case 'S': return "the spindle speed";
    case 'T': return "a tool number";
    case 'N': return "a line number";
    case 'G': return "a G code";
    case 'M': return "an M code";
    default: return nullptr;
    }
}

std::string AxisLetterProblem(int Axis, const std::string& Letter)
{
    const std::string name = AxisName(Axis);
    if (!IsAxisLetter(Letter))
        return "The letter for the " + name + " axis must be a single letter from A to Z, not \"" + Letter + "\".";
    if (const char* meaning = ReservedLetterMeaning(Letter))
        return "The letter for the " + name + " axis cannot be \"" + Letter + "\": a control reads it as " + meaning +
               ".";
    return {};
}

void RepeatedAxisLetter(const std::string* const Letters[4], int& First, int& Second)
{
    First = Second = 0;
    for (int i = 0; i < 4; ++i)
        for (int k = i + 1; k < 4; ++k) {
            const std::string& a = *Letters[i];
            const std::string& b = *Letters[k];
            if (a.size() == 1 && b.size() == 1 && Upper(a[0]) == Upper(b[0])) {
                First = i + 1;
                Second = k + 1;
                return;
            }
        }
}

std::string AxisLettersProblem(const std::string& Axis1, const std::string& Axis2, const std::string& Axis3,
                               const std::string& Axis4)
{
    const std::string* const letters[4] = {&Axis1, &Axis2, &Axis3, &Axis4};
    for (int axis = 1; axis <= 4; ++axis) {
        if (std::string problem = AxisLetterProblem(axis, *letters[axis - 1]); !problem.empty()) return problem;
    }
    int first = 0, second = 0;
    RepeatedAxisLetter(letters, first, second);
    if (first == 0) return {};
    return "The " + std::string(AxisName(first)) + " and the " + AxisName(second) + " axis both have the letter \"" +
           *letters[second - 1] + "\": each axis needs a letter of its own.";
}
