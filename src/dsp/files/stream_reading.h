#pragma once

#include <cstdint>
#include <cstring>

class RStream;

/// What the readers share about the streams that they read.
namespace RAudioStreams {

/// Skips `count` bytes forward from the current position. A negative count is invalid data.
void SkipForward(RStream& stream, int64_t count);

/// Whether the four bytes at `bytes` spell `tag`, as chunk identifiers and format tags do.
inline bool IsTag(const uint8_t* bytes, const char (&tag)[5]) {
    return std::memcmp(bytes, tag, 4) == 0;
}

inline uint16_t ReadU16LE(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t ReadU32LE(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint16_t ReadU16BE(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline uint32_t ReadU32BE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

}  // namespace RAudioStreams
