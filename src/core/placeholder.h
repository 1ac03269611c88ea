#pragma once

#include <cstdint>

/// One "{…}" of a pattern, as `RFormatter` and `RString::Scan` both read it.
struct RPlaceholder {
    static constexpr int32_t kMaxCount = 32;

    /// Reads from just behind the opening brace of a terminated pattern, and leaves `pattern` behind the closing one.
    /// Throws when the pattern ends first.
    static RPlaceholder Read(const char16_t*& pattern);

    /// A placeholder with any other number is ignored.
    bool IsValid() const { return Number >= 0 && Number < kMaxCount; }

    int16_t Number = 0;
    int8_t Width = 0;
    int8_t Precision = 4;
    char16_t Pad = u' ';
    bool Hexadecimal = false;
    bool Sign = false;
};
