#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"

// Tests keep bytes in `std::string`s. These carry them into and out of streams and XML items.

inline std::span<const uint8_t> AsBytes(std::string_view bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

/// A stream at the start of a copy of the bytes.
inline RMemoryStream StreamOf(std::string_view bytes) {
    RMemoryStream stream;
    stream.SetBuffer(RShared<RBuffer>::Create(bytes));
    return stream;
}

inline std::string ContentOf(const RMemoryStream& stream) {
    return {stream.GetBytes().begin(), stream.GetBytes().end()};
}

inline std::string ReadToEnd(RStream& stream) {
    RMemoryStream rest;
    stream.CopyTo(rest);
    return ContentOf(rest);
}

inline void WriteBytes(RStream& stream, std::string_view bytes) {
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

inline std::string Deflated(std::string_view bytes, int32_t level = RZLibStream::kBestLevel) {
    RMemoryStream packed;
    RZLibStream deflater(packed, RZLibStream::Mode::Compress, level);
    WriteBytes(deflater, bytes);
    deflater.Finish();
    return ContentOf(packed);
}

inline std::string Inflated(std::string_view bytes) {
    RMemoryStream packed(AsBytes(bytes));
    RZLibStream inflater(packed, RZLibStream::Mode::Decompress);
    return ReadToEnd(inflater);
}

/// Bytes of all values that hardly compress, the same for every call.
inline std::string NoiseBytes(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 1;
    for (char& byte : bytes) byte = static_cast<char>((state = state * 1664525 + 1013904223) >> 24);
    return bytes;
}

inline RXmlLoadResult LoadXmlText(RXmlItem& item, std::string_view document) {
    RMemoryStream stream(AsBytes(document));
    return item.LoadFromStream(stream);
}

/// Loads `item` from `bytes` as a fuzz target receives them; false where they hold no document or loading throws.
inline bool LoadXmlBytes(RXmlItem& item, std::span<const uint8_t> bytes) {
    try {
        RMemoryStream input(bytes);
        return static_cast<bool>(item.LoadFromStream(input));
    } catch (const RException&) {
        return false;
    }
}

/// The tree in the compact layout, without the declaration and the line ends: `<a x="1"><b/></a>`.
inline std::string XmlTextOf(const RXmlItem& item) {
    RMemoryStream stream;
    item.Save(stream, true);
    std::string text = ContentOf(stream);
    text.erase(0, text.find('\n'));
    std::erase(text, '\n');
    return text;
}
