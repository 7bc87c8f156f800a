// Tests of the length text in millimetres and inches.
#include <gtest/gtest.h>

#include "base/format_length.h"

namespace {

struct TCase {
    TUnits Units;
    double Value;  // millimetres
    const char* Text;
};

// Halves away from zero, 3 decimals within 7 significant digits for mm,
// 4 decimals within 6 for inches, no sign on a zero, always a full stop.
const TCase Cases[] = {
    {Metric, 0.0004, "0.000"},
    {Metric, -0.0004, "0.000"},
    {Metric, 0.0, "0.000"},
    {Metric, -0.0, "0.000"},
    {Metric, 2.5, "2.500"},
    {Metric, 0.0005, "0.001"},
    {Metric, -0.0005, "-0.001"},
    {Metric, 1.0005, "1.001"},
    {Metric, -2.0015, "-2.002"},
    {Metric, 12345.678, "12345.680"},   // five integer digits: two meaningful decimals
    {Metric, 12345.675, "12345.680"},
    {Metric, 1234567.4, "1234567.000"},
    {Metric, 1234567.5, "1234568.000"},
    {Metric, 99.9996, "100.000"},
    {Inch, 25.4, "1.0000"},
    {Inch, -12.7, "-0.5000"},
    {Inch, 123.45678 * 25.4, "123.4570"},
    {Inch, 1000.0, "39.3701"},
    {Inch, -0.001, "0.0000"},
    {Inch, 0.0, "0.0000"},
};

TEST(FormatLength, Table)
{
    for (const auto& c : Cases) {
        EXPECT_EQ(FormatLength(c.Units, c.Value), c.Text)
            << (c.Units == Metric ? "mm " : "in ") << c.Value;
    }
}

TEST(FormatLength, MoreIntegerDigitsThanTheLimitGoScientific)
{
    for (const auto& [units, value, mantissa, power] :
         {std::tuple{Metric, 12345678.0, 1.234568, 7}, std::tuple{Inch, 25.4e6, 1.0, 6}}) {
        const std::string text = FormatLength(units, value);
        const auto e = text.find('E');
        ASSERT_NE(e, std::string::npos) << text;
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        EXPECT_DOUBLE_EQ(std::stod(text.substr(0, e)), mantissa) << text;
        EXPECT_EQ(std::stoi(text.substr(e + 1)), power) << text;
    }
}

}  // namespace
