#include "hosts/vst3/vst3_text.h"

#include <algorithm>
#include <cstring>

namespace Vst3 {

bool SameID(const void* one, const InterfaceID& other) {
    return one && std::memcmp(one, other.data(), other.size()) == 0;
}

void ToString128(const RString& text, String128 target) {
    const int32_t length = std::min(text.GetLength(), 127);
    std::copy_n(text.GetData(), length, target);
    target[length] = 0;
}

RString FromString128(const String128 text) {
    const TChar* end = std::find(text, text + 128, TChar(0));
    return RString(std::u16string_view(text, end - text));
}

void CopyBytes(const char* text, char* target, size_t size) {
    const size_t length = std::min(std::strlen(text), size - 1);
    std::copy_n(text, length, target);
    std::fill(target + length, target + size, '\0');
}

}  // namespace Vst3
