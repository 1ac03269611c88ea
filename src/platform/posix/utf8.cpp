/*
 * Converts between UTF-16 and UTF-8 without rejecting input: an unpaired surrogate is encoded like
 * any other unit, and a sequence cut off by the end yields the bits read so far.
 */
#include "platform/posix/utf8.h"

#include <bit>
#include <cstdint>

namespace platform {

std::string ToUtf8(std::u16string_view text) {
    std::string bytes;
    for (size_t index = 0; index < text.size(); ++index) {
        char32_t code = text[index];
        if ((code & 0xFC00) == 0xD800 && index + 1 < text.size() && (text[index + 1] & 0xFC00) == 0xDC00) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the increment consumes the
            // second unit.
            code = 0x10000 + ((code & 0x3FF) << 10) + (text[++index] & 0x3FF);
        }
        constexpr uint8_t kLeads[] = {0x00, 0xC0, 0xE0, 0xF0};
        // U+20AC needs two trailing bytes and comes out as E2 82 AC.
        int trailing = (code >= 0x80) + (code >= 0x800) + (code >= 0x10000);
        bytes += static_cast<char>(kLeads[trailing] | code >> (6 * trailing));
        while (trailing-- > 0) bytes += static_cast<char>(0x80 | ((code >> (6 * trailing)) & 0x3F));
    }
    return bytes;
}

std::u16string FromUtf8(std::string_view bytes) {
    std::u16string text;
    for (size_t index = 0; index < bytes.size();) {
        const auto lead = static_cast<uint8_t>(bytes[index++]);
        int length = std::countl_one(lead);
        // For E2 the length is 3 and the mask 0x0F, which leaves 2. ASCII has length 0 and keeps
        // all seven bits.
        char32_t code = lead & (0x7F >> length);
        while (--length > 0 && index < bytes.size()) code = code << 6 | (bytes[index++] & 0x3F);
        if (code >= 0x10000) text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        text += static_cast<char16_t>(code >= 0x10000 ? 0xDC00 + (code & 0x3FF) : code);
    }
    return text;
}

}  // namespace platform
