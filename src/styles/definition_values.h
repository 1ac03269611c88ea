#pragma once

#include <cmath>
#include <cstdint>

#include "io/xml_item.h"

// The numbers of a style definition: an absent attribute gives the fallback, a malformed number its valid start or 0.
// Definitions come from anyone, so a number beyond the bounds below counts as absent. Within them no sum or product
// that the style makes of a number can overflow, and every real is finite.

/// Integers are lengths in pixels, bytes and flags. A length is scaled by a size factor of at most 16, doubled, and
/// added to a few others and to the sizes of controls; half a scaled length is a dial's radius, which a real ratio
/// multiplies. A bound of 2^15 keeps a scaled length at 2^19, and that radius times the largest real below 2^31.
inline constexpr int32_t kMaxDefinitionInteger = 1 << 15;

/// Reals are size factors, picture adjustments, font sizes in pixels, angles and ratios. A contrast becomes 255ths
/// that multiply a channel's distance from its middle, at most 128; a font size, tripled for the largest font and
/// scaled by 16, must fit the font engine's 32-bit 64ths of a pixel, and a refused size shrinks by tenths, so that at
/// most some 50 tries reach the largest size a font accepts.
inline constexpr double kMaxDefinitionReal = 1 << 12;

/// Whether `text` starts with an integer within the bounds; `value` receives it.
inline bool ParseDefinitionInteger(const RString& text, int64_t& value) {
    int32_t consumed = 0;
    value = text.ToInteger(10, &consumed);
    // Past ten significant digits the value may have wrapped around.
    const std::u16string_view digits = text.View().substr(0, static_cast<size_t>(consumed));
    const size_t first = digits.find_first_not_of(u"-0");
    if (first != std::u16string_view::npos && digits.size() - first > 10) return false;
    return value >= -kMaxDefinitionInteger && value <= kMaxDefinitionInteger;
}

inline int32_t ReadDefinitionInteger(const RXmlItem& item, const RString& name, int32_t fallback) {
    const RString* text = item.FindAttribute(name);
    int64_t value = 0;
    return text && ParseDefinitionInteger(*text, value) ? static_cast<int32_t>(value) : fallback;
}

/// An integer that the definition must give; one beyond the bounds reads as 0, as a text that is no number does.
inline int32_t ReadRequiredDefinitionInteger(const RXmlItem& item, const RString& name) {
    int64_t value = 0;
    return ParseDefinitionInteger(item.GetRequiredAttribute(name), value) ? static_cast<int32_t>(value) : 0;
}

/// Whether `text` starts with a real within the bounds; `value` receives it.
inline bool ParseDefinitionReal(const RString& text, double& value) {
    value = text.ToDouble();
    // Also false for a value that is not a number.
    return std::abs(value) <= kMaxDefinitionReal;
}

inline double ReadDefinitionReal(const RXmlItem& item, const RString& name, double fallback) {
    const RString* text = item.FindAttribute(name);
    double value = 0;
    return text && ParseDefinitionReal(*text, value) ? value : fallback;
}
