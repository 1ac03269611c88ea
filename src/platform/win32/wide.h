#pragma once

#include <string>
#include <string_view>

// Between our characters and those of Windows, which are the same but for their type.
namespace platform {

inline std::wstring ToWide(std::u16string_view text) {
    return {text.begin(), text.end()};
}

inline std::u16string FromWide(std::wstring_view text) {
    return {text.begin(), text.end()};
}

}  // namespace platform
