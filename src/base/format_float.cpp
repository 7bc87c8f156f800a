// A number as fixed-point text with a given count of decimals, as fields and the part program show it.
#include "base/format_float.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Digits of |Value| rounded to 15 significant digits, the precision a double
// carries, so that 1.2345 counts as the decimal 1.2345 and not as its binary
// neighbour below. Value = 0.d1d2d3... x 10^Exponent. Kept in place, without
// the heap: a part program formats a few hundred thousand numbers.
struct TDecimal {
    char Digits[24];  // 15 digits, no leading zero unless the value is 0
    int Size = 0;
    int Exponent = 0;
    bool Negative = false;

    bool AllZeros() const
    {
        for (int i = 0; i < Size; ++i)
            if (Digits[i] != '0') return false;
        return true;
    }
    void SetZero()
    {
        Digits[0] = '0';
        Size = 1;
        Exponent = 0;
    }
};

// High and low halves of the 128-bit product A * B.
void Multiply(uint64_t A, uint64_t B, uint64_t& High, uint64_t& Low)
{
    const uint64_t a0 = A & 0xFFFFFFFFu, a1 = A >> 32, b0 = B & 0xFFFFFFFFu, b1 = B >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    Low = (middle << 32) | (p00 & 0xFFFFFFFFu);
    High = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

constexpr uint64_t Powers[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
                               10000000ull, 100000000ull, 1000000000ull, 10000000000ull,
                               100000000000ull, 1000000000000ull, 10000000000000ull,
                               100000000000000ull, 1000000000000000ull, 10000000000000000ull,
                               100000000000000000ull, 1000000000000000000ull};

// The 15 digits as to_chars gives them (the exact binary value rounded to
// 15 significant digits, a tie to the even digit), worked out in integers
// for the sizes that lengths and angles have: Magnitude is about
// 0.Digits x 10^Exponent, Digits a 15-digit integer. False outside them.
bool FifteenDigits(double Magnitude, uint64_t& Digits, int& Exponent)
{
    if (!(Magnitude >= 1e-3 && Magnitude < 1e7)) return false;
    uint64_t bits;
    std::memcpy(&bits, &Magnitude, sizeof bits);
    // Magnitude = m * 2^-k exactly; here k lies between 29 and 62.
    const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    const int k = 1075 - int(bits >> 52);
    if (k < 1 || k > 63) return false;
    // The decimal exponent from the binary one (1233 / 4096 is about
    // log10 2) may be one off; the integer part below tells, and the next
    // try corrects it.
    int exponent = ((52 - k) * 1233 >> 12) + 1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int p = 15 - exponent;
        if (p < 0 || p > 18) return false;
        uint64_t high, low;
        Multiply(m, Powers[p], high, low);
        if ((high >> k) != 0) return false;
        // Magnitude * 10^p = q + r / 2^k.
        const uint64_t q = (high << (64 - k)) | (low >> k);
        if (q >= Powers[15]) {
            ++exponent;
            continue;
        }
        if (q < Powers[14]) {
            --exponent;
            continue;
        }
        const uint64_t r = low & ((uint64_t(1) << k) - 1), half = uint64_t(1) << (k - 1);
        uint64_t digits = q + ((r > half || (r == half && (q & 1u))) ? 1u : 0u);
        if (digits == Powers[15]) {
            digits = Powers[14];
            ++exponent;
        }
        Digits = digits;
        Exponent = exponent;
        return true;
    }
    return false;
}

// Count digits of Value, leading zeros included, into Out.
void PutDigits(uint64_t Value, int Count, char* Out)
{
    for (int i = Count - 1; i >= 0; --i) {
        Out[i] = char('0' + Value % 10);
        Value /= 10;
    }
}

bool ToDecimalFast(double Magnitude, TDecimal& d)
{
    uint64_t digits;
    if (!FifteenDigits(Magnitude, digits, d.Exponent)) return false;
    PutDigits(digits, 15, d.Digits);
    d.Size = 15;
    return true;
}

TDecimal ToDecimal(double Value)
{
    TDecimal d;
    d.Negative = std::signbit(Value);
    if (ToDecimalFast(std::fabs(Value), d)) return d;
    char buf[64];
    // to_chars, unlike printf, ignores the C locale a host program may set.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(Value), std::chars_format::scientific, 14);
    // buf: "d.dddddddddddddde+XX"
    const char* e = std::find(buf, r.ptr, 'e');
    d.Digits[0] = buf[0];
    d.Size = 1;
    for (const char* p = buf + 2; p < e && d.Size < int(sizeof d.Digits); ++p) d.Digits[d.Size++] = *p;
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), r.ptr, exponent);
    d.Exponent = exponent + 1;
    if (d.AllZeros()) d.Exponent = 0;
    return d;
}

// Keeps Count leading digits, rounding half away from zero on the first
// dropped digit. A carry out of the top digit raises the exponent.
void RoundDigits(TDecimal& d, int Count)
{
    if (Count < 0) {
        d.SetZero();
        return;
    }
    if (Count >= d.Size) return;
    const bool up = d.Digits[Count] >= '5';
    d.Size = Count;
    if (up) {
        int i = Count - 1;
        while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
        if (i >= 0) {
            ++d.Digits[i];
        } else {
            // A leading 1 before the zeros, the length kept (at least one digit).
            std::memmove(d.Digits + 1, d.Digits, std::size_t(d.Size));
            d.Digits[0] = '1';
            if (d.Size == 0) d.Size = 1;
            ++d.Exponent;
        }
    }
    if (d.Size == 0 || d.AllZeros()) d.SetZero();
}

// The decimal Size Digits x 10^(Exponent - Size) in fixed point with
// Decimals places, in one piece: digit i stands at place Exponent - 1 - i
// before the point, and the places outside the digits are zeros.
void AppendPlaced(std::string& Out, const char* Digits, int Size, int Exponent, bool Negative, int Decimals)
{
    const int whole = std::max(Exponent, 1);
    const std::size_t at = Out.size();
    Out.resize(at + (Negative ? 1 : 0) + std::size_t(whole) + (Decimals > 0 ? 1 + std::size_t(Decimals) : 0));
    char* p = Out.data() + at;
    if (Negative) *p++ = '-';
    const auto digit = [&](int i) { return i >= 0 && i < Size ? Digits[i] : '0'; };
    for (int i = Exponent - whole; i < Exponent; ++i) *p++ = digit(i);
    if (Decimals > 0) {
        *p++ = '.';
        for (int j = 0; j < Decimals; ++j) *p++ = digit(Exponent + j);
    }
}

// The part program's usual case: a value that FifteenDigits takes, keeping
// between 1 and 15 of its digits and needing no scientific form. It is
// rounded in integers, to the digits RoundDigits gives. False, with
// nothing written, for any other value.
bool AppendFixedFast(std::string& Out, double Value, int Decimals, int Precision)
{
    uint64_t digits;
    int exponent;
    if (!FifteenDigits(std::fabs(Value), digits, exponent)) return false;
    const int keep = std::min(exponent + Decimals, Precision);
    if (keep < 1 || keep > 15) return false;
    if (keep < 15) {
        // Half away from zero on the first dropped digit; a carry out of
        // the top digit leaves a one and zeros.
        const uint64_t scaled = digits / Powers[14 - keep];
        digits = scaled / 10 + (scaled % 10 >= 5 ? 1 : 0);
        if (digits == Powers[keep]) {
            digits = Powers[keep - 1];
            ++exponent;
        }
    }
    if (exponent > Precision) return false;
    char kept[16];
    PutDigits(digits, keep, kept);
    AppendPlaced(Out, kept, keep, exponent, std::signbit(Value), Decimals);
    return true;
}

}  // namespace

void AppendFixed(std::string& Out, double Value, int Decimals, int Precision)
{
    if (std::isnan(Value)) {
        Out += "NAN";
        return;
    }
    if (std::isinf(Value)) {
        Out += Value < 0 ? "-INF" : "INF";
        return;
    }

    if (Decimals < 0) Decimals = 0;
    if (Precision <= 0) Precision = std::numeric_limits<int>::max() / 2;
    if (AppendFixedFast(Out, Value, Decimals, Precision)) return;
    TDecimal d = ToDecimal(Value);
    // Round to the lesser of the decimal places and the significant digits.
    RoundDigits(d, std::min(d.Exponent + Decimals, Precision));
    if (d.Exponent > Precision) {
        // More integer digits than the precision holds: scientific form,
        // mantissa rounded to the precision without trailing zeros.
        int size = d.Size;
        while (size > 1 && d.Digits[size - 1] == '0') --size;
        if (d.Negative) Out += '-';
        Out += d.Digits[0];
        if (size > 1) {
            Out += '.';
            Out.append(d.Digits + 1, std::size_t(size - 1));
        }
        Out += 'E';
        Out += std::to_string(d.Exponent - 1);
        return;
    }

    // A value that rounds to zero is written without a sign.
    const bool zero = d.Size == 1 && d.Digits[0] == '0';
    AppendPlaced(Out, d.Digits, d.Size, d.Exponent, d.Negative && !zero, Decimals);
}

std::string FormatFixed(double Value, int Decimals, int Precision)
{
    std::string out;
    AppendFixed(out, Value, Decimals, Precision);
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
