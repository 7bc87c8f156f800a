// Text forms of the values in the settings file: reals in the user's number format, integers, escaped strings.
#pragma once

#include <cstdint>
#include <string>

// The user's number format as far as the settings file needs it. The desktop
// program takes it from the user's locale; the core never guesses it.
struct TNumberFormat {
    char DecimalSeparator = '.';
};

// Shortest text of up to 15 significant digits ("1000", "0.25", "1E20"), with
// the given decimal separator.
std::string FloatToText(double Value, TNumberFormat Format);
// Reads a real written with the given separator: optional sign, digits with at
// most one separator, optional exponent. Anything else (another separator,
// thousands marks, words, overflow) fails.
bool TextToFloat(const std::string& Text, TNumberFormat Format, double& Value);

// A 32-bit integer in decimal (optional sign), or in hexadecimal when the text
// begins with "$" or, being at least three characters long, with "0x"/"0X".
// Hexadecimal takes up to 32 bits and wraps into the signed range
// ("$FFFFFFFF" is -1), as the classic conversion does.
bool TextToInt(const std::string& Text, int32_t& Value);

// A string value must stay on its line: a value holding a line break would
// otherwise end the line early and let the rest pose as another key. Such
// values, values with leading or trailing blanks (which the reader trims) and
// the rare value that starts with the marker itself are written as the marker
// followed by the value with '\\', CR, LF, space and tab escaped. The marker
// is the byte 0xFF, which never occurs in UTF-8 text, so every value written as
// plain text reads back exactly as before.
std::string EncodeSettingString(const std::string& Value);
std::string DecodeSettingString(const std::string& Stored);
