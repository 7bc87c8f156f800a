// A number as fixed-point text with a given count of decimals, as fields and the part program show it.
#include "base/format_float.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Digits of |Value| rounded to 15 significant digits, the precision a double
// carries, so that 1.2345 counts as the decimal 1.2345 and not as its binary
// neighbour below. Value = 0.d1d2d3... x 10^Exponent.
struct TDecimal {
    std::string Digits;  // 15 digits, no leading zero unless the value is 0
    int Exponent = 0;
    bool Negative = false;
};

TDecimal ToDecimal(double Value)
{
    TDecimal d;
    d.Negative = std::signbit(Value);
    char buf[64];
    // to_chars, unlike printf, ignores the C locale a host program may set.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(Value), std::chars_format::scientific, 14);
    // buf: "d.dddddddddddddde+XX"
    std::string s(buf, r.ptr);
    const auto e = s.find('e');
    d.Digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.Exponent = std::stoi(s.substr(e + 1)) + 1;
    if (d.Digits.find_first_not_of('0') == std::string::npos) {
        d.Exponent = 0;
    }
    return d;
}

// Keeps Count leading digits, rounding half away from zero on the first
// dropped digit. A carry out of the top digit raises the exponent.
void RoundDigits(TDecimal& d, int Count)
{
    if (Count < 0) {
        d.Digits = "0";
        d.Exponent = 0;
        return;
    }
    if (Count >= static_cast<int>(d.Digits.size())) return;
    const bool up = d.Digits[Count] >= '5';
    d.Digits.resize(Count);
    if (up) {
        int i = Count - 1;
        while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
        if (i >= 0) {
            ++d.Digits[i];
        } else {
            d.Digits.insert(d.Digits.begin(), '1');
            if (d.Digits.size() > 1) d.Digits.pop_back();
            ++d.Exponent;
        }
    }
    if (d.Digits.empty() || d.Digits.find_first_not_of('0') == std::string::npos) {
        d.Digits = "0";
        d.Exponent = 0;
    }
}

}  // namespace

std::string FormatFixed(double Value, int Decimals, int Precision)
{
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";

    if (Decimals < 0) Decimals = 0;
    if (Precision <= 0) Precision = std::numeric_limits<int>::max() / 2;
    TDecimal d = ToDecimal(Value);
    // Round to the lesser of the decimal places and the significant digits.
    RoundDigits(d, std::min(d.Exponent + Decimals, Precision));
    if (d.Exponent > Precision) {
        // More integer digits than the precision holds: scientific form,
        // mantissa rounded to the precision without trailing zeros.
        std::string m = d.Digits;
        while (m.size() > 1 && m.back() == '0') m.pop_back();
        std::string out = d.Negative ? "-" : "";
        out += m.substr(0, 1);
        if (m.size() > 1) out += "." + m.substr(1);
        out += "E" + std::to_string(d.Exponent - 1);
        return out;
    }

    const bool zero = d.Digits == "0";

    std::string intPart;
    std::string fracPart;
    if (zero) {
        intPart = "0";
    } else if (d.Exponent <= 0) {
        intPart = "0";
        fracPart = std::string(-d.Exponent, '0') + d.Digits;
    } else {
        std::string digits = d.Digits;
        if (static_cast<int>(digits.size()) < d.Exponent) digits.append(d.Exponent - digits.size(), '0');
        intPart = digits.substr(0, d.Exponent);
        fracPart = digits.substr(d.Exponent);
    }
    if (static_cast<int>(fracPart.size()) < Decimals) fracPart.append(Decimals - fracPart.size(), '0');
    fracPart.resize(Decimals);

    std::string out = (d.Negative && !zero) ? "-" : "";
    out += intPart;
    if (Decimals > 0) out += "." + fracPart;
    return out;
}


std::string FormatFloat(const std::string& Format, double Value)
{
    const auto dot = Format.find('.');
    int decimals = 0;
    if (dot != std::string::npos) {
        for (std::size_t i = dot + 1; i < Format.size() && Format[i] == '0'; ++i) ++decimals;
    }
    return FormatFixed(Value, decimals);
}
