#pragma once

#include "core/string.h"
#include "hosts/vst3/vst3_interface.h"

namespace Vst3 {

/// At most 127 characters and a terminator.
void ToString128(const RString& text, String128 target);
/// Up to the first 0, or all 128 characters.
RString FromString128(const String128 text);
/// Copies at most `size` - 1 bytes and a terminator, padding the rest with zeros.
void CopyBytes(const char* text, char* target, size_t size);

}  // namespace Vst3
