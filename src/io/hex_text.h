#pragma once

#include <cstdint>

#include "core/string.h"

class RStream;

// Binary data as text: two upper-case hexadecimal digits per byte, of the bytes themselves or of their zlib stream.

RString RBytesToHexText(const void* data, int32_t size, bool compressed);
/// The text of what is left of `source`.
RString RBytesToHexText(RStream& source, bool compressed);

/// Fills at most `size` bytes. A plain text that is too short leaves the rest as it is; a compressed one throws.
void RHexTextToBytes(const RString& text, void* data, int32_t size, bool compressed);
/// Writes all the bytes of the text to `target`.
void RHexTextToBytes(const RString& text, RStream& target, bool compressed);
