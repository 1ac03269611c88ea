// The framework's alpha-mask file: a header, one record per tile and the terminator "MASK".

#include <limits>

#include "core/exception.h"
#include "core/stream.h"
#include "graphics/alpha_mask.h"
#include "io/memory_stream.h"

namespace {

constexpr uint32_t kTerminator = 0x4B53414D;  // "MASK"

enum class TileState : uint32_t { Uniform = 0, Block = 1 };

uint32_t ReadWord(RStream& stream) {
    uint8_t bytes[4];
    stream.ReadRequired(bytes, sizeof bytes);
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

void Skip(RStream& stream, int32_t size) {
    uint8_t bytes[4];
    stream.ReadRequired(bytes, size);
}

}  // namespace

void RAlphaMask::Tile::Load(RStream& stream) {
    switch (TileState(ReadWord(stream))) {
        case TileState::Uniform: Value = static_cast<uint8_t>(ReadWord(stream)); break;
        // A short block keeps the rest of its values; the next read then fails.
        case TileState::Block: stream.Read(MakeBlock().data(), kTileSide * kTileSide); break;
        default: RThrowInvalidFileContents("Invalid sector state.");
    }
}

void RAlphaMask::Load(RStream& stream) {
    const uint32_t width = ReadWord(stream);
    const uint32_t height = ReadWord(stream);
    Skip(stream, 2);
    Skip(stream, 2);
    Skip(stream, 4);
    Skip(stream, 4);
    // The header comes from outside: a size beyond the limits would allocate without bound or overrun the tiles.
    constexpr uint32_t kLargestSide = std::numeric_limits<int32_t>::max();
    if (width > kLargestSide || height > kLargestSide || !FitsLimits({int32_t(width), int32_t(height)})) {
        SetSize({});
        RThrowInvalidFileContents("Invalid alpha mask size.");
    }
    SetSize({int32_t(width), int32_t(height)});
    for (Tile& tile : Tiles) tile.Load(stream);
    if (ReadWord(stream) != kTerminator) RThrowInvalidFileContents("No alpha mask terminator found.");
}

void RAlphaMask::LoadFromMemory(const void* data, size_t size) {
    RMemoryStream stream(std::span(static_cast<const uint8_t*>(data), size));
    Load(stream);
}
