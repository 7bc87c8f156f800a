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

TEST(AxisLetter, LettersTheControlReadsOtherwiseAreRefused)
{
    for (const char* reserved : {"F", "f", "S", "T", "N", "G", "m"}) {
        EXPECT_NE(ReservedLetterMeaning(reserved), nullptr) << reserved;
        EXPECT_NE(AxisLetterProblem(2, reserved), "") << reserved;
    }
    for (const char* free : {"A", "B", "C", "U", "V", "W", "X", "Y", "Z", "FF", ""})
        EXPECT_EQ(ReservedLetterMeaning(free), nullptr) << free;
    EXPECT_EQ(AxisLetterProblem(3, "F"), "The letter for the third axis cannot be \"F\": a control reads it as the feed.");
}

TEST(AxisLetter, EachAxisNeedsALetterOfItsOwn)
{
    EXPECT_EQ(AxisLettersProblem("X", "Y", "Z", "A"), "");
    EXPECT_EQ(AxisLettersProblem("y", "x", "W", "b"), "");
    EXPECT_EQ(AxisLettersProblem("X", "Y", "Z", "X"),
              "The first and the rotary axis both have the letter \"X\": each axis needs a letter of its own.");
    EXPECT_EQ(AxisLettersProblem("X", "Y", "y", "A"),
              "The second and the third axis both have the letter \"y\": each axis needs a letter of its own.");
    // A letter that is no letter is named before any repeat.
    EXPECT_EQ(AxisLettersProblem("X", "X", "Z", "M"), AxisLetterProblem(4, "M"));
}
