// Which texts may stand as the address letter of an axis word.
#include "output/axis_letter.h"

#include <gtest/gtest.h>

TEST(AxisLetter, OneLetterAToZInEitherCase)
{
    for (const char* good : {"A", "B", "x", "z", "Z"}) {
        EXPECT_TRUE(IsAxisLetter(good)) << good;
        EXPECT_EQ(AxisLetterProblem(4, good), "") << good;
    }
    for (const char* bad : {"", "XY", " B", "B ", "1", "@", "[", "`", "{", "\xC3\x84"}) EXPECT_FALSE(IsAxisLetter(bad)) << bad;
}

TEST(AxisLetter, TheMessageNamesTheAxisAndTheText)
{
    EXPECT_EQ(AxisLetterProblem(4, "AB"), "The letter for the rotary axis must be a single letter from A to Z, not \"AB\".");
    EXPECT_EQ(AxisLetterProblem(1, ""), "The letter for the first axis must be a single letter from A to Z, not \"\".");
}
