#pragma once

#include "core/shared.h"

#include <cstdint>
#include <span>
#include <string_view>

/// A block of bytes, owned or borrowed. Usually handed around as `RShared<RBuffer>`.
class RBuffer {
public:
    RBuffer() = default;
    /// `size` zero bytes.
    explicit RBuffer(int32_t size);
    /// A copy of the bytes.
    RBuffer(const void* data, int32_t size);
    explicit RBuffer(std::string_view bytes);
    /// A copy always owns its bytes.
    RBuffer(const RBuffer& other) : RBuffer(other.Data, other.Size) {}
    RBuffer(RBuffer&& other) noexcept;
    RBuffer& operator=(RBuffer other) noexcept;
    ~RBuffer() { Free(); }

    /// Wraps memory that outlives the buffer. Constant memory must not be written through it.
    static RBuffer Borrow(const void* data, int32_t size);

    uint8_t* GetData() { return Data; }
    const uint8_t* GetData() const { return Data; }
    int32_t GetSize() const { return Size; }
    bool IsEmpty() const { return Size == 0; }
    bool IsBorrowed() const { return Borrowed; }
    std::span<const uint8_t> GetBytes() const { return {Data, static_cast<size_t>(Size)}; }
    std::string_view View() const { return {reinterpret_cast<const char*>(Data), static_cast<size_t>(Size)}; }

    /// Keeps the bytes that fit and zeroes new ones. Borrowed bytes are copied first.
    void Resize(int32_t size);
    /// Leaves the buffer empty. Borrowed bytes are only forgotten.
    void Free();

private:
    uint8_t* Data = nullptr;
    int32_t Size = 0;
    bool Borrowed = false;
};
