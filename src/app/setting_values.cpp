// Text forms of the values in the settings file: reals in the user's number format, integers, escaped strings.
#include "app/setting_values.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

const char Marker = '\xFF';

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

int HexDigit(char C)
{
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

bool HexToInt(const std::string& Digits, int32_t& Value)
{
    if (Digits.empty()) return false;
    uint64_t v = 0;
    for (char c : Digits) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        v = v * 16 + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFull) return false;
    }
    Value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

}  // namespace

std::string FloatToText(double Value, TNumberFormat Format)
{
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
    // to_chars, unlike printf, ignores the C locale a host program may set:
    // the separator below is the only one that reaches the file.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::general, 15);
    std::string s(buf, r.ptr);
    // "1.5e+20" -> "1.5E20", "1e-05" -> "1E-5": the compact exponent form.
    const auto e = s.find('e');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        std::string exp = s.substr(e + 1);
        const bool negExp = exp[0] == '-';
        exp.erase(0, 1);
        while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
        s = mant + "E" + (negExp ? "-" : "") + exp;
    }
    for (char& c : s) {
        if (c == '.') c = Format.DecimalSeparator;
    }
    return s;
}

bool TextToFloat(const std::string& Text, TNumberFormat Format, double& Value)
{
    // Rebuild the number with a full stop after checking its shape strictly,
    // then let from_chars (locale-free) convert it.
    std::string plain;
    size_t i = 0;
    const size_t n = Text.size();
    if (i < n && (Text[i] == '+' || Text[i] == '-')) {
        if (Text[i] == '-') plain += '-';
        ++i;
    }
    int digits = 0;
    while (i < n && IsDigit(Text[i])) { plain += Text[i++]; ++digits; }
    if (i < n && Text[i] == Format.DecimalSeparator) {
        plain += '.';
        ++i;
        while (i < n && IsDigit(Text[i])) { plain += Text[i++]; ++digits; }
    }
    if (digits == 0) return false;
    if (i < n && (Text[i] == 'e' || Text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < n && (Text[i] == '+' || Text[i] == '-')) plain += Text[i++];
        int expDigits = 0;
        while (i < n && IsDigit(Text[i])) { plain += Text[i++]; ++expDigits; }
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    double v = 0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size()) return false;
    Value = v;
    return true;
}

bool TextToInt(const std::string& Text, int32_t& Value)
{
    if (!Text.empty() && Text[0] == '$') return HexToInt(Text.substr(1), Value);
    if (Text.size() >= 3 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
        return HexToInt(Text.substr(2), Value);
    }
    size_t i = 0;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
    if (i == Text.size()) return false;
    int64_t v = 0;
    for (; i < Text.size(); ++i) {
        if (!IsDigit(Text[i])) return false;
        v = v * 10 + (Text[i] - '0');
        if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return false;
    Value = static_cast<int32_t>(v);
    return true;
}

std::string EncodeSettingString(const std::string& Value)
{
    // Leading and trailing blanks would be trimmed by the reader, so a value
    // carrying them goes the escaped way too.
    const bool needs = Value.find_first_of("\r\n") != std::string::npos ||
                       (!Value.empty() && (Value[0] == Marker || Value[0] == ' ' || Value[0] == '\t' ||
                                           Value.back() == ' ' || Value.back() == '\t'));
    if (!needs) return Value;
    std::string out(1, Marker);
    for (char c : Value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case ' ': out += "\\s"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

std::string DecodeSettingString(const std::string& Stored)
{
    if (Stored.empty() || Stored[0] != Marker) return Stored;
    std::string out;
    for (size_t i = 1; i < Stored.size(); ++i) {
        if (Stored[i] == '\\' && i + 1 < Stored.size()) {
            const char c = Stored[++i];
            out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 's' ? ' ' : c == 't' ? '\t' : c;
        } else {
            out += Stored[i];
        }
    }
    return out;
}
