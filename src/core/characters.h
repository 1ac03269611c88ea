#pragma once

#include <cstdint>

// Tests and conversions of single characters. Letters and digits are those of ASCII.

/// The blank and every control character.
constexpr bool RIsBlank(char16_t c) {
    return c <= u' ';
}

constexpr bool RIsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

constexpr char16_t RToLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

constexpr char16_t RToUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

constexpr bool RIsLetter(char16_t c) {
    return RToLower(c) != RToUpper(c);
}

/// 0 to 15 for a hexadecimal digit of either case, otherwise -1.
constexpr int32_t RDigitValue(char16_t c) {
    if (RIsDigit(c)) return c - u'0';
    const char16_t lower = RToLower(c);
    return lower >= u'a' && lower <= u'f' ? lower - u'a' + 10 : -1;
}

/// The digit for a value from 0 to 15, in upper case.
constexpr char RDigitCharacter(uint32_t value) {
    return "0123456789ABCDEF"[value];
}

/// The base letter of an accented letter, by the canonical decompositions of Unicode 3.2; any other character itself.
char16_t RFoldAccent(char16_t c);
