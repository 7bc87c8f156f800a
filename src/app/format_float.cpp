// A number as fixed-point text with a given count of decimals, as fields and the part program show it.
#include "app/format_float.h"

#include <cmath>
#include <cstdio>

std::string FormatFixed(double Value, int Decimals)
{
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
    if (Decimals < 0) Decimals = 0;

    // Take the 15 significant digits first, so that 2.00005 rounds as the
    // decimal it was typed as and not as its binary neighbour below.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(Value));
    const std::string s(buf);
    const auto e = s.find('e');
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);  // 15 digits
    int exponent = std::stoi(s.substr(e + 1)) + 1;             // value = 0.digits x 10^exponent

    // Integer part and fraction as one digit string with `point` digits
    // before the decimal point.
    std::string all;
    int point;
    if (exponent <= 0) {
        all = std::string(-exponent, '0') + digits;
        point = 0;
    } else {
        all = digits;
        if (static_cast<int>(all.size()) < exponent) all.append(exponent - all.size(), '0');
        point = exponent;
    }
    const int keep = point + Decimals;
    if (static_cast<int>(all.size()) < keep) all.append(keep - all.size(), '0');
    const bool up = static_cast<int>(all.size()) > keep && all[keep] >= '5';
    all.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && all[i] == '9') all[i--] = '0';
        if (i >= 0) {
            ++all[i];
        } else {
            all.insert(all.begin(), '1');
            ++point;
        }
    }

    std::string intPart = point > 0 ? all.substr(0, point) : "0";
    const std::string fracPart = all.substr(point);
    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);
    const bool zero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;

    std::string out = (Value < 0 && !zero) ? "-" : "";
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
