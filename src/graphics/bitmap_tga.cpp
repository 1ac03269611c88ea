#include <algorithm>
#include <array>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "graphics/bitmap.h"

namespace {

struct Header {
    uint8_t IdLength;
    bool HasColorMap;
    bool IsRunLengthEncoded;
    uint16_t ColorMapLength;
    uint8_t ColorMapBits;
    /// A side of 32768 or more comes out negative.
    RSize Size;
    uint8_t PixelBits;
    bool IsTopDown;

    /// The bitmap's row for the `index`th row of the file.
    int32_t GetRow(int32_t index) const { return IsTopDown ? index : Size.Height - 1 - index; }
};

uint16_t ReadWord(const uint8_t* bytes) {
    return uint16_t(bytes[0] | bytes[1] << 8);
}

[[noreturn]] void ThrowInvalidHeader() {
    RThrowInvalidFileContents("Invalid TGA header.");
}

Header ReadHeader(RStream& stream) {
    constexpr int32_t kSize = 18;
    constexpr uint8_t kRunLengthType = 0x08;
    constexpr uint8_t kTopDownDescriptor = 0x20;

    uint8_t bytes[kSize];
    if (stream.Read(bytes, kSize) != kSize) RThrowInvalidFileContents("No TGA header present.");
    return {.IdLength = bytes[0],
            .HasColorMap = bytes[1] != 0,
            .IsRunLengthEncoded = (bytes[2] & kRunLengthType) != 0,
            .ColorMapLength = ReadWord(bytes + 5),
            .ColorMapBits = bytes[7],
            .Size = {int16_t(ReadWord(bytes + 12)), int16_t(ReadWord(bytes + 14))},
            .PixelBits = bytes[16],
            .IsTopDown = (bytes[17] & kTopDownDescriptor) != 0};
}

/// Reads rather than seeks, because style pictures come through an inflating stream.
void SkipImageId(RStream& stream, const Header& header) {
    std::array<uint8_t, UINT8_MAX> id;
    stream.Read(id.data(), header.IdLength);
}

/// Entries of 25 to 127 bits pass, though only those of 24 and 32 bits are decoded.
bool IsColorMapValid(const Header& header) {
    constexpr uint8_t kFewestBits = 24, kTooManyBits = 128;
    return header.ColorMapLength <= RPalette().size() && header.ColorMapBits >= kFewestBits &&
           header.ColorMapBits < kTooManyBits;
}

bool IsPixelDepthDecoded(const Header& header) {
    return header.PixelBits == 8 || header.PixelBits == 16 || header.PixelBits == 24 || header.PixelBits == 32;
}

/// The bytes that one stored pixel takes, also for a depth that is not decoded; at least one.
int32_t StoredPixelSize(const Header& header) {
    return std::max((header.PixelBits + 7) / 8, 1);
}

RColor DecodeColor(const uint8_t* bytes, int32_t size) {
    switch (size) {
        case 1: return RColor::FromRGB(bytes[0], bytes[0], bytes[0]);
        case 2: {
            // Five bits for each channel and one for alpha, each placed at the top of its byte.
            const uint16_t word = ReadWord(bytes);
            const auto channel = [word](int shift) { return uint8_t(word >> shift << 3); };
            return {channel(0), channel(5), channel(10), uint8_t(word >> 15 << 7)};
        }
        case 3: return {bytes[0], bytes[1], bytes[2], kOpaque};
        default: return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }
}

/// Hands out the file's pixels, undecoded, in portions of any length. What is left of the last packet is never read.
class PixelReader {
public:
    PixelReader(RStream& stream, const Header& header, int32_t pixelSize)
        : Stream(stream), PixelSize(pixelSize), Remaining(header.IsRunLengthEncoded ? 0 : INT32_MAX) {}

    void Read(uint8_t* bytes, int32_t count) {
        while (count > 0) {
            if (Remaining == 0) BeginPacket();
            const int32_t taken = std::min(count, Remaining);
            if (IsRun) {
                for (int32_t i = 0; i < taken; ++i) std::copy_n(RunPixel.data(), PixelSize, bytes + i * PixelSize);
            } else {
                Stream.ReadRequired(bytes, taken * PixelSize);
            }
            bytes += taken * PixelSize;
            count -= taken;
            Remaining -= taken;
        }
    }

private:
    void BeginPacket() {
        constexpr uint8_t kRunFlag = 0x80;
        uint8_t head = 0;
        Stream.ReadRequired(&head, 1);
        IsRun = head & kRunFlag;
        Remaining = (head & ~kRunFlag) + 1;
        if (IsRun) Stream.ReadRequired(RunPixel.data(), PixelSize);
    }

    RStream& Stream;
    int32_t PixelSize;
    /// Of the current packet. A file without packets counts as one endless raw packet.
    int32_t Remaining;
    bool IsRun = false;
    std::array<uint8_t, 4> RunPixel{};
};

/// Entries of a width other than 24 or 32 bits are passed over and stay black.
RPalette ReadColorMap(RStream& stream, const Header& header) {
    const int32_t entrySize = (header.ColorMapBits + 7) / 8;
    const bool decoded = header.ColorMapBits == 24 || header.ColorMapBits == 32;
    RPalette palette;
    palette.fill(kBlack);
    for (size_t i = 0; i < header.ColorMapLength; ++i) {
        std::array<uint8_t, 16> entry;
        stream.ReadRequired(entry.data(), entrySize);
        if (decoded) palette[i] = DecodeColor(entry.data(), entrySize);
    }
    return palette;
}

/// Throws the stream's read error unless the rest of the stream can hold the pixels that the header declares. Checked
/// before the bitmap is allocated, so that a small file cannot claim more memory than it could fill. Packets hold at
/// least a head byte and one pixel, and cover up to 128 pixels each.
void CheckPixelsPresent(RStream& stream, const Header& header, int32_t pixelSize) {
    constexpr int64_t kMostPixelsOfPacket = 128;
    const int64_t pixels = int64_t{header.Size.Width} * header.Size.Height;
    const int64_t least = header.IsRunLengthEncoded
                              ? (pixels + kMostPixelsOfPacket - 1) / kMostPixelsOfPacket * (1 + pixelSize)
                              : pixels * pixelSize;
    if (least > stream.GetBytesLeft()) RStream::ThrowReadError();
}

/// Uncompressed indices that end early leave the rest of the picture at index 0.
void ReadPlainIndices(RStream& stream, const Header& header, RBitmap& bitmap) {
    const int32_t width = bitmap.GetWidth();
    for (int32_t i = 0; i < bitmap.GetHeight(); ++i) {
        if (stream.Read(bitmap.GetIndexRow(header.GetRow(i)), width) != width) return;
    }
}

void ReadIndices(RStream& stream, const Header& header, RBitmap& bitmap) {
    PixelReader reader(stream, header, 1);
    for (int32_t i = 0; i < bitmap.GetHeight(); ++i)
        reader.Read(bitmap.GetIndexRow(header.GetRow(i)), bitmap.GetWidth());
}

void ReadColors(RStream& stream, const Header& header, RBitmap& bitmap) {
    const int32_t pixelSize = header.PixelBits / 8;
    const int32_t width = bitmap.GetWidth();
    PixelReader reader(stream, header, pixelSize);
    std::vector<uint8_t> bytes(width * pixelSize);
    for (int32_t i = 0; i < bitmap.GetHeight(); ++i) {
        reader.Read(bytes.data(), width);
        RColor* row = bitmap.GetRow(header.GetRow(i));
        for (int32_t x = 0; x < width; ++x) row[x] = DecodeColor(&bytes[x * pixelSize], pixelSize);
    }
}

}  // namespace

void RBitmap::LoadTGA(RStream& stream, RBitmapAccess access) {
    ReleasePixels();
    const Header header = ReadHeader(stream);
    SkipImageId(stream, header);
    if (header.HasColorMap && !IsColorMapValid(header)) ThrowInvalidHeader();
    if (header.Size.IsEmpty()) return;

    if (header.HasColorMap) {
        const RPalette palette = ReadColorMap(stream, header);
        if (header.IsRunLengthEncoded) CheckPixelsPresent(stream, header, 1);
        CreateIndexed(header.Size, palette);
        if (header.IsRunLengthEncoded) {
            ReadIndices(stream, header, *this);
        } else {
            ReadPlainIndices(stream, header, *this);
        }
    } else {
        CheckPixelsPresent(stream, header, StoredPixelSize(header));
        Create(header.Size, access);
        // A depth that is not decoded leaves the pixels as they were created.
        if (IsPixelDepthDecoded(header)) ReadColors(stream, header, *this);
    }
}
