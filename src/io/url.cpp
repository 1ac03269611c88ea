#include "io/url.h"

#include <string>

namespace {

constexpr uint16_t kHttpPort = 80;

bool IsAlphanumeric(uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

// Percent-encodes each UTF-8 byte for which `keep` is false.
template <typename Keep>
RString PercentEncode(const RString& text, Keep keep) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char character : text.ToUtf8()) {
        const auto byte = static_cast<uint8_t>(character);
        if (keep(byte)) {
            encoded += character;
        } else {
            encoded += {'%', kDigits[byte >> 4], kDigits[byte & 15]};
        }
    }
    return RString(std::string_view(encoded));
}

}  // namespace

RUrl RUrl::Split(const RString& address) {
    RString rest = address;
    if (const int32_t scheme = rest.FindNoCase("://"_s); scheme >= 0) rest.Delete(0, scheme + 3);

    RUrl url;
    const int32_t slash = rest.Find(u'/');
    url.Host = slash < 0 ? rest : rest.Left(slash);
    url.Path = slash < 0 ? "/"_s : rest.Mid(slash);

    const int32_t colon = url.Host.Find(u':');
    if (colon >= 0) {
        const auto port = static_cast<uint16_t>(url.Host.Mid(colon + 1).ToInteger());
        url.Port = port == 0 ? kHttpPort : port;
        url.Host = url.Host.Left(colon);
    }
    return url;
}

RString RUrl::EscapePath(const RString& text) {
    return PercentEncode(text, [](uint8_t byte) { return byte > ' ' && byte < 0x80; });
}

RString RUrl::EncodeFormValue(const RString& text) {
    return PercentEncode(text, IsAlphanumeric);
}
