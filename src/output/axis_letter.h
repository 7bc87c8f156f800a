// The address letter of a part-program word: what may stand in front of a coordinate.
#pragma once

#include <string>

// True for one letter A to Z, in either case.
bool IsAxisLetter(const std::string& Letter);

// What a control reads a word of this letter as, whatever its number, when
// that is not a coordinate: F the feed, S the spindle speed, T a tool, N a
// line number, G and M codes (either case). Null for any other text.
const char* ReservedLetterMeaning(const std::string& Letter);

// The message for a letter that cannot address a coordinate (not one
// letter, or one the control reads otherwise), naming the axis (1 to 4) it
// was given for; empty when Letter is fine.
std::string AxisLetterProblem(int Axis, const std::string& Letter);

// The same for the four letters of a program, first axis first: the first
// letter's problem, else a letter given to two axes (either case), which
// would make the control move one axis for both.
std::string AxisLettersProblem(const std::string& Axis1, const std::string& Axis2, const std::string& Axis3,
                               const std::string& Axis4);

// The first two of the four letters that are the same letter (either case):
// their axes (1 to 4), or 0 and 0 when all differ.
void RepeatedAxisLetter(const std::string* const Letters[4], int& First, int& Second);
