#pragma once

#include <array>
#include <cstdint>

#include "io/hash_stream.h"

/// The MD5 message digest of RFC 1321.
class RMD5Stream final : public RHashStream {
public:
    RMD5Stream() { Reset(); }

    void Write(const void* data, int32_t size) override;
    void Reset() override;
    void Finish() override;
    void WriteDigest(RStream& stream) const override;
    int32_t GetDigestSize() const override { return sizeof(State); }

private:
    static constexpr int32_t kBlockSize = 64;

    int32_t GetBlockFill() const { return static_cast<int32_t>(ByteCount % kBlockSize); }
    void DigestBlock();

    std::array<uint32_t, 4> State;
    std::array<uint8_t, kBlockSize> Block;
    uint64_t ByteCount;
};
