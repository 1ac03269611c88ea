#include "io/md5_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "MD5 words are copied straight from and to bytes");

namespace {

/// Entry i is the whole part of 2^32 * |sin(i + 1)|.
constexpr uint32_t kSines[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

constexpr int kRotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

/// The round's function of three state words, plus the message word that belongs to the step.
uint32_t Mix(int32_t step, uint32_t b, uint32_t c, uint32_t d, const std::array<uint32_t, 16>& words) {
    switch (step / 16) {
        case 0: return ((b & c) | (~b & d)) + words[step];
        case 1: return ((b & d) | (c & ~d)) + words[(5 * step + 1) % 16];
        case 2: return (b ^ c ^ d) + words[(3 * step + 5) % 16];
        default: return (c ^ (b | ~d)) + words[7 * step % 16];
    }
}

}  // namespace

void RMD5Stream::Reset() {
    State = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    ByteCount = 0;
}

void RMD5Stream::Write(const void* data, int32_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const int32_t count = std::min(size, kBlockSize - GetBlockFill());
        std::memcpy(&Block[GetBlockFill()], bytes, count);
        ByteCount += count;
        bytes += count;
        size -= count;
        if (GetBlockFill() == 0) DigestBlock();
    }
}

void RMD5Stream::Finish() {
    const uint64_t bitCount = ByteCount * 8;
    const uint8_t endMark = 0x80;
    Write(&endMark, 1);
    constexpr int32_t kCountPosition = kBlockSize - sizeof(bitCount);
    WritePadding((kBlockSize + kCountPosition - GetBlockFill()) % kBlockSize);
    Write(&bitCount, sizeof(bitCount));
}

void RMD5Stream::WriteDigest(RStream& stream) const {
    stream.Write(State.data(), GetDigestSize());
}

void RMD5Stream::DigestBlock() {
    const auto words = std::bit_cast<std::array<uint32_t, 16>>(Block);
    std::array<uint32_t, 4> state = State;
    for (int32_t step = 0; step < 64; ++step) {
        const auto [a, b, c, d] = state;
        const uint32_t sum = a + Mix(step, b, c, d, words) + kSines[step];
        state = {d, b + std::rotl(sum, kRotations[step / 16][step % 4]), b, c};
    }
    for (size_t i = 0; i < State.size(); ++i) State[i] += state[i];
}
