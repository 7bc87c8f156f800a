// Tests of the value texts of the settings file.
#include <gtest/gtest.h>

#include <cmath>

#include "app/setting_values.h"

namespace {

const TNumberFormat Point{'.'};
const TNumberFormat Comma{','};

TEST(SettingValues, RealsAreShortestTextInTheUsersFormat)
{
    struct TCase {
        double Value;
        const char* Point;
        const char* Comma;
    };
    const TCase cases[] = {
        {1000.0, "1000", "1000"},       {0.25, "0.25", "0,25"},   {-1.5, "-1.5", "-1,5"},
        {0.1, "0.1", "0,1"},            {1e20, "1E20", "1E20"},   {1.5e-7, "1.5E-7", "1,5E-7"},
        {1.0 / 3.0, "0.333333333333333", "0,333333333333333"}, {0.0, "0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToText(c.Value, Point), c.Point);
        EXPECT_EQ(FloatToText(c.Value, Comma), c.Comma);
        double back = 0;
        ASSERT_TRUE(TextToFloat(c.Comma, Comma, back)) << c.Comma;
        EXPECT_NEAR(back, c.Value, std::fabs(c.Value) * 1e-14) << c.Comma;
    }
}

TEST(SettingValues, RealsWithTheOtherSeparatorOrOtherNoiseDoNotConvert)
{
    double v = 42;
    for (const char* bad : {"", "1.5x", "abc", "1,000.5", "--1", "1e", ".", "1e999", " 1", "1 000"}) {
        EXPECT_FALSE(TextToFloat(bad, Point, v)) << bad;
    }
    EXPECT_FALSE(TextToFloat("1.5", Comma, v));
    EXPECT_FALSE(TextToFloat("1,5", Point, v));
    EXPECT_EQ(v, 42);
    ASSERT_TRUE(TextToFloat("+2,5E2", Comma, v));
    EXPECT_EQ(v, 250);
    ASSERT_TRUE(TextToFloat(".5", Point, v));
    EXPECT_EQ(v, 0.5);
}

TEST(SettingValues, IntegersDecimalOrHex)
{
    struct TCase {
        const char* Text;
        bool Ok;
        int32_t Value;
    };
    const TCase cases[] = {
        {"4000", true, 4000},      {"-7", true, -7},          {"+7", true, 7},
        {"$FA0", true, 4000},      {"$fa0", true, 4000},      {"0x1F4", true, 500},
        {"0X10", true, 16},        {"$FFFFFFFF", true, -1},   {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"0x", false, 0},          {"$", false, 0},           {"$1G", false, 0},
        {"$100000000", false, 0},  {"2147483648", false, 0},  {"12abc", false, 0},
        {"", false, 0},            {"yes", false, 0},         {"1.0", false, 0},
        {"-$10", false, 0},
    };
    for (const auto& c : cases) {
        int32_t v = 12345;
        EXPECT_EQ(TextToInt(c.Text, v), c.Ok) << c.Text;
        EXPECT_EQ(v, c.Ok ? c.Value : 12345) << c.Text;
    }
}

TEST(SettingValues, PlainStringsAreStoredAsTheyAre)
{
    for (const char* s : {"", "X", "/home/u/Models/part.stl", "C:\\Models\\a b.stl", "a=b", "[x]", "\\n"}) {
        EXPECT_EQ(EncodeSettingString(s), s);
        EXPECT_EQ(DecodeSettingString(s), s);
    }
}

TEST(SettingValues, LineBreaksAndEdgeBlanksRoundTripOnOneLine)
{
    for (const std::string& s : {std::string("/m/a\nLASTSAVEDFNC=x\n[OPTIONS]\nUNITS=INCH.stl"), std::string("a\r\nb\\n"),
                                std::string(" lead"), std::string("trail\t"), std::string("\xFFstarts"),
                                std::string("\n")}) {
        const std::string stored = EncodeSettingString(s);
        EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos) << s;
        EXPECT_NE(stored.front(), ' ');
        EXPECT_NE(stored.back(), ' ');
        EXPECT_EQ(DecodeSettingString(stored), s);
    }
}

}  // namespace
