#pragma once

#include "core/buffered_text.h"
#include "core/count_leading.h"

#include <algorithm>
#include <string_view>

// The two decoding loops that all codecs share. A codec brings a decoder: an object whose `Put(byte, emit)` calls
// `emit(character)` for each character that the byte completes. If it has a `PassesAscii()` that says so, runs of ASCII
// go around it, which makes long lines several times faster.
namespace REncoding {

template <typename Decoder>
RString DecodeWith(Decoder decoder, std::string_view bytes) {
    RString text;
    bool ended = false;
    for (size_t i = 0; i < bytes.size() && !ended; ++i) {
        decoder.Put(static_cast<uint8_t>(bytes[i]), [&](char16_t c) {
            // An overlong UTF-8 form of 0 is a character, not the terminator.
            ended = c == 0 && bytes[i] == 0;
            if (c != 0) {
                text += c;
            } else if (!ended) {
                text += std::u16string_view(&c, 1);
            }
        });
    }
    return text;
}

template <typename Decoder>
bool ReadLineWith(Decoder decoder, RBufferedReader& reader, RString& line) {
    line.Delete(0);  // Unlike `Clear`, this keeps the buffer for the new line.
    bool ended = false;
    while (!ended) {
        // A byte completes two characters at most.
        constexpr size_t kBlockSize = 256;
        char16_t block[2 * kBlockSize];
        size_t count = 0;
        const auto gather = [&](char16_t c) {
            ended = c == u'\n' || c == 0;
            if (!ended && c != u'\r') block[count++] = c;
        };

        const std::string_view bytes = reader.Peek().substr(0, kBlockSize);
        if (bytes.empty()) return !line.IsEmpty();
        size_t used = 0;
        if constexpr (requires { decoder.PassesAscii(); }) {
            const auto isPlain = [](uint8_t c) { return (c >= ' ' && c < 0x80) || c == '\t'; };
            if (decoder.PassesAscii()) used = RCountLeading(bytes, isPlain);
            count = std::copy_n(bytes.begin(), used, block) - block;
        }
        while (used < bytes.size() && !ended) decoder.Put(static_cast<uint8_t>(bytes[used++]), gather);
        reader.Skip(static_cast<int32_t>(used));
        line += std::u16string_view(block, count);
    }
    return true;
}

}  // namespace REncoding
