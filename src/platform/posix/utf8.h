#pragma once

#include <string>
#include <string_view>

namespace platform {

// For names that the native system sees. Malformed input gives some other name, never an error.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);

}  // namespace platform
