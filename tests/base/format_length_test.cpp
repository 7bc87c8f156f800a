// Tests of the length text in millimetres and inches.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/format_float.h"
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

// The writer formats a few hundred thousand numbers per program, so its
// formatting is tuned for speed; this holds it to the texts it gave before,
// over values of every size near the rounding edges (halves, nines, powers
// of ten, signed zeros, subnormals, the infinities and NaN) and every
// decimals and precision the program uses, plus some it does not.
TEST(FormatFixed, ManyValuesFormatAsBefore)
{
    std::vector<double> values = {0.0, -0.0, 5e-324, -5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                                  -1.7976931348623157e308, std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (int e = -30; e <= 30; ++e) {
        const double p = std::pow(10.0, e);
        for (const double m : {1.0, 5.0, 9.5, 9.95, 9.9995, 9.99995, 9.999995, 1.0005, 1.00005, 4.9999999, 2.5, 1.25})
            for (const double s : {1.0, -1.0}) {
                values.push_back(s * m * p);
                values.push_back(std::nextafter(s * m * p, 0.0));
                values.push_back(std::nextafter(s * m * p, s * INFINITY));
            }
    }
    uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 15000; ++i) {
        // Lengths and angles as a toolpath gives them, and some of any size.
        const double unit = double(next() >> 11) / double(1ull << 53);
        values.push_back((unit - 0.5) * 400.0);
        values.push_back(unit * 360.0);
        values.push_back(std::round(unit * 2e6) / 2000.0 + 0.0005);
        uint64_t bits = next();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        values.push_back(any);
    }
    const int forms[][2] = {{3, 7}, {4, 6}, {4, 0}, {0, 0}, {1, 0}, {2, 3}, {15, 0}, {17, 20}, {-1, 0}, {3, -2}};
    uint64_t hash = 14695981039346656037ull;
    for (const double v : values)
        for (const auto& f : forms) {
            for (const char c : FormatFixed(v, f[0], f[1]) + "|") {
                hash ^= static_cast<unsigned char>(c);
                hash *= 1099511628211ull;
            }
        }
    EXPECT_EQ(hash, 0xe0a755841d33a44cull) << std::hex << "0x" << hash;
}

// Lengths and angles get their 15 significant digits by a shortcut of our
// own; they must be the digits the standard library's correctly rounded
// conversion gives, ties to the even digit included. Two different 15-digit
// decimals never read back as the same double, so comparing the values
// read back compares the digits.
TEST(FormatFixed, SignificantDigitsAreThoseOfTheStandardConversion)
{
    uint64_t state = 0x2545F4914F6CDD1Dull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        const double unit = double(next() >> 11) / double(1ull << 53);
        double v = std::pow(10.0, unit * 11.0 - 4.0);  // 1e-4 ... 1e7
        // Every third value has few binary digits, so that its 16th decimal
        // digit can be an exact 5: a tie.
        if (i % 3 == 0) v = std::ldexp(std::round(std::ldexp(v, 20)), -20 - int(next() % 8));
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
        const std::string expected(buf, r.ptr);
        const std::string shown = FormatFixed(v, 30, 15);
        ASSERT_EQ(std::stod(shown), std::stod(expected)) << v << ": " << shown << " against " << expected;
    }
}
