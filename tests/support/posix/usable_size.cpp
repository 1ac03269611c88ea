/*
 * Gives the block's usable size, which may exceed the size requested.
 */
#include "support/usable_size.h"

#include <malloc.h>

std::size_t CountingAllocator::UsableSize(void* memory) noexcept {
    return malloc_usable_size(memory);
}
