#pragma once

#include <cstdint>
#include <span>

#include "core/buffer.h"
#include "core/shared.h"
#include "core/stream.h"

/// A stream of up to 2 GB in memory. Its buffer can be shared or borrowed; a shared one is copied at the first write.
class RMemoryStream : public RStream {
public:
    RMemoryStream();
    /// Reads `bytes` in place, so they must outlive the stream. They are never written: a write copies them first.
    explicit RMemoryStream(std::span<const uint8_t> bytes);

    using RStream::ReadLine;

    void Write(const void* data, int32_t size) override;
    int32_t Read(void* data, int32_t size) override;
    RReadLineResult ReadLine(char* buffer, int32_t size) override;
    /// Stops at the ends of the stream.
    void Seek(int64_t offset, RSeekOrigin origin = RSeekOrigin::Start) override;
    int64_t GetPosition() override { return Position; }
    void Flush() override {}
    bool IsEnd() override { return Position >= Size; }
    int64_t GetSize() override { return Size; }

    /// The whole content; valid until the stream changes.
    std::span<const uint8_t> GetBytes() const;
    /// The byte at the position; valid until the stream changes.
    const uint8_t* GetCurrentPointer() const { return GetBytes().data() + Position; }

    void Clear();
    /// Reads and overwrites the caller's memory in place. Growing past its end moves the stream to a copy.
    void Attach(void* data, int32_t size);
    /// Shares `buffer`, all of which becomes the content.
    void SetBuffer(RShared<RBuffer> buffer);
    /// Shares the buffer out. Its size is the stream's capacity: call `Compact` first to get just the content.
    RShared<RBuffer> GetBuffer();
    /// Makes room for `size` bytes, and cuts a longer stream to that size.
    void Reserve(int32_t size);
    /// Shrinks the capacity to the size.
    void Compact();

private:
    int32_t GetCapacity() const;
    /// Moves the content into a buffer of its own.
    void Reallocate(int32_t capacity);

    RShared<RBuffer> Buffer;
    int32_t Size = 0;
    int32_t Position = 0;
    bool IsReadOnly = false;
};
