#include "core/buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

int32_t CheckedSize(size_t size) {
    if (size > INT32_MAX) throw std::bad_alloc();
    return static_cast<int32_t>(size);
}

}  // namespace

RBuffer::RBuffer(int32_t size) {
    Resize(size);
}

RBuffer::RBuffer(const void* data, int32_t size) : RBuffer(Borrow(data, size)) {
    Resize(size);
}

RBuffer::RBuffer(std::string_view bytes) : RBuffer(bytes.data(), CheckedSize(bytes.size())) {}

RBuffer::RBuffer(RBuffer&& other) noexcept
    : Data(std::exchange(other.Data, nullptr)),
      Size(std::exchange(other.Size, 0)),
      Borrowed(std::exchange(other.Borrowed, false)) {}

RBuffer& RBuffer::operator=(RBuffer other) noexcept {
    std::swap(Data, other.Data);
    std::swap(Size, other.Size);
    std::swap(Borrowed, other.Borrowed);
    return *this;
}

RBuffer RBuffer::Borrow(const void* data, int32_t size) {
    RBuffer buffer;
    buffer.Data = static_cast<uint8_t*>(const_cast<void*>(data));
    buffer.Size = std::max(size, 0);
    buffer.Borrowed = true;
    return buffer;
}

void RBuffer::Resize(int32_t size) {
    if (size <= 0) return Free();
    auto* data = static_cast<uint8_t*>(std::realloc(Borrowed ? nullptr : Data, size));
    if (!data) throw std::bad_alloc();

    const int32_t kept = std::min(Size, size);
    if (Borrowed) std::copy_n(Data, kept, data);
    std::memset(data + kept, 0, size - kept);
    Data = data;
    Size = size;
    Borrowed = false;
}

void RBuffer::Free() {
    if (!Borrowed) std::free(Data);
    Data = nullptr;
    Size = 0;
    Borrowed = false;
}
