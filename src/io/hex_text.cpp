/*
 * Converts between bytes and hexadecimal text, optionally with zlib in between. Packing compresses
 * into memory and then reads that as digits; unpacking chains a memory stream, a digit filter and
 * a decompressor, so that reading the last one pulls the text through all three.
 */
#include "io/hex_text.h"

#include <algorithm>

#include "core/exception.h"
#include "io/hexa_stream.h"
#include "io/memory_stream.h"
#include "io/zlib_stream.h"

namespace {

/// Reads the bytes of a compressed text.
class Inflater {
public:
    explicit Inflater(const RString& text) { Digits.SetBuffer(text.ToAsciiBuffer()); }

    RStream& GetStream() { return Bytes; }

private:
    // `Compressed` reads from `Digits` and `Bytes` from `Compressed`, so this order of declaration
    // must stay.
    RMemoryStream Digits;
    RHexaStream Compressed{Digits};
    RZLibStream Bytes{Compressed, RZLibStream::Mode::Decompress};
};

/// Byte by byte, so that what stands before a bad digit is not lost.
void WritePairs(const RString& text, int32_t count, RStream& target) {
    for (int32_t i = 0; i < count; ++i) {
        // "4F" gives 4 * 16 + 15 = 79.
        const uint8_t byte = RString::ToNumber(text[2 * i]) * 16 + RString::ToNumber(text[2 * i + 1]);
        target.Write(&byte, 1);
    }
}

}  // namespace

RString RBytesToHexText(const void* data, int32_t size, bool compressed) {
    // A negative size would turn into a huge `size_t`.
    RMemoryStream source({static_cast<const uint8_t*>(data), static_cast<size_t>(std::max(size, 0))});
    return RBytesToHexText(source, compressed);
}

RString RBytesToHexText(RStream& source, bool compressed) {
    if (!compressed) return source.ReadHexText(false);

    RMemoryStream packed;
    RZLibStream deflater(packed, RZLibStream::Mode::Compress);
    source.CopyTo(deflater);
    // The compressor holds back its last bytes until this call, so the text is taken afterwards.
    deflater.Finish();
    return packed.ReadHexText(true);
}

void RHexTextToBytes(const RString& text, void* data, int32_t size, bool compressed) {
    if (compressed) {
        if (Inflater(text).GetStream().Read(data, size) < size) RThrow("Value doesn't have correct format.");
    } else {
        RMemoryStream target;
        target.Attach(data, size);
        // Seven digits make three bytes: the odd one is dropped.
        WritePairs(text, std::min(text.GetLength() / 2, size), target);
    }
}

void RHexTextToBytes(const RString& text, RStream& target, bool compressed) {
    if (compressed) {
        Inflater(text).GetStream().CopyTo(target);
    } else {
        WritePairs(text, text.GetLength() / 2, target);
    }
}
