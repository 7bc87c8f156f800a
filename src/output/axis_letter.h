// The address letter of a part-program word: what may stand in front of a coordinate.
#pragma once

#include <string>

// True for one letter A to Z, in either case.
bool IsAxisLetter(const std::string& Letter);

// The message for a letter that is not one, naming the axis (1 to 4) it was
// given for; empty when Letter is fine.
std::string AxisLetterProblem(int Axis, const std::string& Letter);
