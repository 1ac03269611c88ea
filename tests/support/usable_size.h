#pragma once

#include <cstddef>

namespace CountingAllocator {

/// The size of a block that the C library allocated, which may exceed the request.
std::size_t UsableSize(void* memory) noexcept;

}  // namespace CountingAllocator
