#include "io/memory_stream.h"

#include <algorithm>
#include <cstring>

#include "core/exception.h"

namespace {

constexpr int64_t kMaxSize = INT32_MAX;

int32_t CheckedSize(int64_t size) {
    if (size > kMaxSize) RThrow(RErrorCode::InvalidArgument, "Memory stream is too large.");
    return static_cast<int32_t>(size);
}

int32_t GrownCapacity(int32_t capacity, int32_t needed) {
    if (capacity == 0) return needed;
    int64_t grown = capacity;
    while (grown < needed) grown *= 2;
    return static_cast<int32_t>(std::min(grown, kMaxSize));
}

}  // namespace

RMemoryStream::RMemoryStream() : Buffer(RShared<RBuffer>::Create()) {}

RMemoryStream::RMemoryStream(std::span<const uint8_t> bytes) {
    SetBuffer(RShared<RBuffer>::Create(RBuffer::Borrow(bytes.data(), CheckedSize(std::ssize(bytes)))));
    IsReadOnly = true;
}

void RMemoryStream::Write(const void* data, int32_t size) {
    if (size <= 0) return;
    const int32_t end = CheckedSize(int64_t{Position} + size);
    if (end > GetCapacity() || IsReadOnly) Reallocate(GrownCapacity(GetCapacity(), end));
    std::memcpy(Buffer.MakeUnique().GetData() + Position, data, size);
    Position = end;
    Size = std::max(Size, end);
}

int32_t RMemoryStream::Read(void* data, int32_t size) {
    const int32_t count = std::min(size, Size - Position);
    if (count <= 0) return 0;
    std::memcpy(data, GetCurrentPointer(), count);
    Position += count;
    return count;
}

RReadLineResult RMemoryStream::ReadLine(char* buffer, int32_t size) {
    if (size < 1) return RReadLineResult::Partial;
    auto result = IsEnd() ? RReadLineResult::End : RReadLineResult::Complete;
    int32_t length = 0;
    while (Position < Size && length < size - 1) {
        const auto byte = static_cast<char>(Buffer->GetData()[Position++]);
        if (byte == '\n') break;
        if (byte != '\r') buffer[length++] = byte;
    }
    buffer[length] = '\0';
    if (length == size - 1 && result != RReadLineResult::End) result = RReadLineResult::Partial;
    return result;
}

void RMemoryStream::Seek(int64_t offset, RSeekOrigin origin) {
    int64_t base = 0;
    switch (origin) {
        case RSeekOrigin::Start: break;
        case RSeekOrigin::Current: base = Position; break;
        case RSeekOrigin::End: base = Size; break;
        default: RThrow(RErrorCode::InvalidArgument, "Invalid seek origin.");
    }
    Position = static_cast<int32_t>(base + std::clamp(offset, -base, Size - base));
}

std::span<const uint8_t> RMemoryStream::GetBytes() const {
    return Buffer->GetBytes().first(Size);
}

void RMemoryStream::Clear() {
    SetBuffer(nullptr);
}

void RMemoryStream::Attach(void* data, int32_t size) {
    SetBuffer(RShared<RBuffer>::Create(RBuffer::Borrow(data, std::max(size, 0))));
}

void RMemoryStream::SetBuffer(RShared<RBuffer> buffer) {
    Buffer = buffer ? std::move(buffer) : RShared<RBuffer>::Create();
    Size = GetCapacity();
    Position = 0;
    IsReadOnly = false;
}

RShared<RBuffer> RMemoryStream::GetBuffer() {
    // Another holder would not know that it must not write these bytes.
    if (IsReadOnly) Reallocate(Size);
    return Buffer;
}

void RMemoryStream::Reserve(int32_t size) {
    size = std::max(size, 0);
    if (size > GetCapacity()) Reallocate(GrownCapacity(GetCapacity(), size));
    Size = std::min(Size, size);
    Position = std::min(Position, size);
}

void RMemoryStream::Compact() {
    if (GetCapacity() != Size) Reallocate(Size);
}

int32_t RMemoryStream::GetCapacity() const {
    return Buffer->GetSize();
}

void RMemoryStream::Reallocate(int32_t capacity) {
    RBuffer buffer(capacity);
    std::copy_n(Buffer->GetData(), Size, buffer.GetData());
    Buffer = RShared<RBuffer>::Create(std::move(buffer));
    IsReadOnly = false;
}
