#pragma once

namespace mirovane {

// Lower-case digits by value, for writers that escape bytes or UTF-16 units in hex.
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

// The value of an ASCII hex digit in either case, or -1 for any other character; wide enough
// for bytes and UTF-16 units alike, so every text format here reads hex the same way.
constexpr int hexDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    return -1;
}

} // namespace mirovane
