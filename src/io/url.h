#pragma once

#include <cstdint>

#include "core/string.h"

/// The parts of a web address.
struct RUrl {
    RString Host;
    RString Path;
    uint16_t Port = 80;

    /// Drops the scheme. The path is at least "/".
    static RUrl Split(const RString& address);

    /// Percent-encodes the UTF-8 bytes of blanks, control characters and everything beyond ASCII.
    static RString EscapePath(const RString& text);
    /// Percent-encodes the UTF-8 bytes of everything but a to z, A to Z and digits.
    static RString EncodeFormValue(const RString& text);
};
