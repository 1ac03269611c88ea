#pragma once

#include "core/characters.h"
#include "core/flags.h"

#include <cstdint>

/// Which characters an edit field accepts. Each filter exists once, and its users hold `&RCharFilter::FloatFilter`.
namespace RCharFilter {

/// The groups of keys that the on-screen keyboard offers for a filter.
enum class CharClass : uint8_t { Letters = 1, Digits = 2, Signs = 4, HexLetters = 8, Other = 16 };
R_FLAG_OPERATORS(CharClass)

class Interface {
public:
    using Test = bool (*)(char16_t);

    constexpr Interface(RFlags<CharClass> classes, Test accepts) : Classes(classes), Accepts(accepts) {}
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    constexpr bool IsAllowed(char16_t character) const { return Accepts(character); }
    constexpr RFlags<CharClass> GetCharClasses() const { return Classes; }

private:
    RFlags<CharClass> Classes;
    Test Accepts;
};

extern const Interface AllFilter;
/// A to Z in both cases.
extern const Interface LettersFilter;
/// Letters, digits, "-", "." and the blank.
extern const Interface AlphaFilter;
/// Letters and digits.
extern const Interface AlphaStrictFilter;
/// Digits, and A to F in both cases.
extern const Interface IntegerHexaFilter;
/// Digits and "-".
extern const Interface IntegerFilter;
/// Digits, "-" and ".".
extern const Interface FloatFilter;

}  // namespace RCharFilter
