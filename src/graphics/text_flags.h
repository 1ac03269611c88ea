#pragma once

#include <cstdint>

/// How a text lies in its rectangle: one horizontal place, one vertical place and `SingleLine`, joined by `|`.
enum class RTextFlags : uint8_t {
    Left = 0,
    Center = 1,
    Right = 2,
    /// Fills the width, except in the last line of a paragraph.
    Justify = 3,

    Top = 0,
    Bottom = 4,
    /// Centred vertically; wins over `Bottom`.
    VCenter = 8,

    /// No wrapping: the text up to its first line feed is the only line.
    SingleLine = 16,
    /// A word wider than its line breaks after its last backslash or slash that fits, as a path or an address reads
    /// best, rather than between any two characters. Only the message box asks for it.
    BreakAfterSeparator = 32,
};

constexpr RTextFlags operator|(RTextFlags a, RTextFlags b) {
    return RTextFlags(uint8_t(a) | uint8_t(b));
}

/// `Left`, `Center`, `Right` or `Justify`.
constexpr RTextFlags HorizontalPart(RTextFlags flags) {
    return RTextFlags(uint8_t(flags) & uint8_t(RTextFlags::Justify));
}

/// `Top`, `Bottom` or `VCenter`.
constexpr RTextFlags VerticalPart(RTextFlags flags) {
    if (uint8_t(flags) & uint8_t(RTextFlags::VCenter)) return RTextFlags::VCenter;
    return RTextFlags(uint8_t(flags) & uint8_t(RTextFlags::Bottom));
}

constexpr bool IsSingleLine(RTextFlags flags) {
    return (uint8_t(flags) & uint8_t(RTextFlags::SingleLine)) != 0;
}

constexpr bool BreaksAfterSeparator(RTextFlags flags) {
    return (uint8_t(flags) & uint8_t(RTextFlags::BreakAfterSeparator)) != 0;
}
