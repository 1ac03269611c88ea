/*
 * Doubles bytes into digits on the way to the target and halves them on the way back, in pieces
 * that fit a buffer on the stack. Offsets scale in the same manner: position 3 here is position 6
 * in the target.
 */
#include "io/hexa_stream.h"

#include <algorithm>

#include "core/characters.h"

namespace {

constexpr int32_t kPieceSize = 128;

}  // namespace

void RHexaStream::Write(const void* data, int32_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    char digits[2 * kPieceSize];
    while (size > 0) {
        // 300 bytes go out as 128, 128 and 44, the last piece as 88 digits.
        const int32_t count = std::min(size, kPieceSize);
        for (int32_t i = 0; i < count; ++i, ++bytes) {
            digits[2 * i] = RDigitCharacter(*bytes / 16);
            digits[2 * i + 1] = RDigitCharacter(*bytes % 16);
        }
        GetTarget().Write(digits, 2 * count);
        size -= count;
    }
}

int32_t RHexaStream::Read(void* data, int32_t size) {
    auto* bytes = static_cast<uint8_t*>(data);
    uint8_t digits[2 * kPieceSize];
    int32_t total = 0;
    while (total < size) {
        const int32_t wanted = std::min(size - total, kPieceSize);
        const int32_t count = GetTarget().Read(digits, 2 * wanted) / 2;
        for (int32_t i = 0; i < count; ++i) {
            bytes[total++] = RString::ToNumber(digits[2 * i]) * 16 + RString::ToNumber(digits[2 * i + 1]);
        }
        // Fewer digits than asked for are taken as the end of the target.
        if (count < wanted) break;
    }
    return total;
}

void RHexaStream::Seek(int64_t offset, RSeekOrigin origin) {
    // The clamp keeps the doubling within 64 bits for extreme offsets.
    GetTarget().Seek(2 * std::clamp(offset, INT64_MIN / 2, INT64_MAX / 2), origin);
}

int64_t RHexaStream::GetPosition() {
    return GetTarget().GetPosition() / 2;
}

int64_t RHexaStream::GetSize() {
    return GetTarget().GetSize() / 2;
}
