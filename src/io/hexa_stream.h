#pragma once

#include <cstdint>

#include "core/stream.h"

/// A filter that keeps each byte as two hexadecimal digits in its target. Positions and sizes count bytes.
class RHexaStream : public RDispatchStream {
public:
    explicit RHexaStream(RStream& target) : RDispatchStream(&target) {}

    void Write(const void* data, int32_t size) override;
    /// Throws for a character that is no hexadecimal digit. An odd last character is ignored.
    int32_t Read(void* data, int32_t size) override;
    void Seek(int64_t offset, RSeekOrigin origin = RSeekOrigin::Start) override;
    int64_t GetPosition() override;
    int64_t GetSize() override;
};
