#include "core/char_filter.h"

namespace RCharFilter {
namespace {

bool IsAny(char16_t) {
    return true;
}

bool IsOfInteger(char16_t c) {
    return RIsDigit(c) || c == u'-';
}

bool IsOfFloat(char16_t c) {
    return IsOfInteger(c) || c == u'.';
}

bool IsHexDigit(char16_t c) {
    return RDigitValue(c) >= 0;
}

bool IsLetterOrDigit(char16_t c) {
    return RIsLetter(c) || RIsDigit(c);
}

bool IsOfName(char16_t c) {
    return RIsLetter(c) || IsOfFloat(c) || c == u' ';
}

}  // namespace

using enum CharClass;

constinit const Interface AllFilter(Letters | Digits | Signs | Other, IsAny);
// The letters, alpha and hexadecimal filters are part of the documented set; the product uses none of them.
constinit const Interface LettersFilter(Letters, RIsLetter);
constinit const Interface AlphaFilter(Letters | Digits | Signs, IsOfName);
constinit const Interface AlphaStrictFilter(Letters | Digits, IsLetterOrDigit);
constinit const Interface IntegerHexaFilter(Digits | HexLetters, IsHexDigit);
constinit const Interface IntegerFilter(Digits, IsOfInteger);
constinit const Interface FloatFilter(Digits | Signs, IsOfFloat);

}  // namespace RCharFilter
