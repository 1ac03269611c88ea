#pragma once

#include "core/placeholder.h"
#include "core/string.h"

#include <array>
#include <concepts>
#include <cstdint>

/// Builds a text from a pattern with the placeholders {0} to {31}. Most callers want `RFormat`, below.
///
/// Behind its number a placeholder takes flags; other characters, such as ":" and ";", only help the reader:
///
///     {0 5}   integer, padded with blanks to 5      {0.2}   2 decimals (default 4; from 10 up significant digits)
///     {0:05}  integer, padded with zeros to 5       {0+}    "+" before a positive number
///     {0x}    integer, hexadecimal                  {{ }}   one brace each
///
/// A number that occurs twice is filled only at its last place. Placeholders without an argument stay empty, and
/// arguments without a placeholder are ignored.
class RFormatter {
public:
    /// Throws when the pattern ends inside a placeholder.
    explicit RFormatter(const RString& pattern);

    /// Each of these fills the next placeholder, counting from 0.
    RFormatter& operator<<(const RString& text);
    RFormatter& operator<<(char16_t character) { return *this << RString(character); }
    RFormatter& operator<<(char character) { return *this << char16_t{static_cast<unsigned char>(character)}; }
    RFormatter& operator<<(int64_t value);
    RFormatter& operator<<(uint64_t value);
    RFormatter& operator<<(double value);
    template <std::integral T>
    RFormatter& operator<<(T value) {
        return *this << static_cast<std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>>(value);
    }
    /// Overrides the placeholder's precision.
    RFormatter& AddDouble(double value, int32_t precision);

    RString ToString() const { return Output; }

private:
    struct Slot {
        /// Where in the output the argument goes; negative when the pattern has no such placeholder.
        int32_t Position = -1;
        /// How many placeholders stand before this one. Positions cannot tell that of adjacent ones.
        int32_t Order = 0;
        RPlaceholder Format;
    };

    void AddSlot(const RPlaceholder& placeholder, int32_t order);
    RPlaceholder GetCurrentFormat() const { return Current < ArgumentCount ? Slots[Current].Format : RPlaceholder(); }
    template <typename T>
    RFormatter& AddInteger(T value);

    std::array<Slot, RPlaceholder::kMaxCount> Slots;
    RString Output;
    int32_t ArgumentCount = 0;
    int32_t Current = 0;
};

/// `RFormat("{0} of {1}", 3, name)`
template <typename... Arguments>
RString RFormat(const RString& pattern, const Arguments&... arguments) {
    RFormatter formatter(pattern);
    ((formatter << arguments), ...);
    return formatter.ToString();
}
