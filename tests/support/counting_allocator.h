#pragma once

// Replaces the program's global allocation functions so that a test can count what one thread allocates. A program
// has one set of these functions: include this header in exactly one source file of a test program.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "support/usable_size.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define COUNTING_ALLOCATOR_SEES_MALLOC 1
#endif
#endif

namespace CountingAllocator {

/// Under a sanitizer every block of the C library is counted, `malloc` and `realloc` as well as `new`: the text and
/// buffer classes allocate with those. Elsewhere only `new` is.
#ifdef COUNTING_ALLOCATOR_SEES_MALLOC
inline constexpr bool kSeesMalloc = true;
#else
inline constexpr bool kSeesMalloc = false;
#endif

/// Only the thread inside a `CountedScope` is counted: other threads of the framework may allocate as they please.
/// A plain flag, since a thread-local object with a destructor would outlive the library on some hosts.
inline thread_local bool Counting = false;
/// Every thread is counted, for memory that one thread allocates and another frees.
inline std::atomic<bool> CountingEveryThread = false;
inline std::atomic<int64_t> Allocations = 0;
/// The largest single request among those counted.
inline std::atomic<std::size_t> LargestAllocation = 0;
/// What is held of the memory allocated while counting: the blocks' usable sizes, less those freed while counting.
inline std::atomic<int64_t> HeldBytes = 0;

/// Counts this thread's allocations from zero while it lives.
class CountedScope {
public:
    explicit CountedScope(bool everyThread = false) {
        Allocations = 0;
        LargestAllocation = 0;
        HeldBytes = 0;
        Counting = true;
        CountingEveryThread = everyThread;
    }
    ~CountedScope() {
        Counting = false;
        CountingEveryThread = false;
    }
    CountedScope(const CountedScope&) = delete;
    CountedScope& operator=(const CountedScope&) = delete;
};

/// The allocations that `work` makes on this thread.
template <typename Work>
int64_t CountAllocations(Work work) {
    const CountedScope counting;
    work();
    return Allocations;
}

inline void Count(void* memory, std::size_t size) noexcept {
    if (Counting || CountingEveryThread) {
        ++Allocations;
        if (size > LargestAllocation) LargestAllocation = size;
        if (memory) HeldBytes += static_cast<int64_t>(UsableSize(memory));
    }
}

inline void Uncount(void* memory) noexcept {
    if ((Counting || CountingEveryThread) && memory) HeldBytes -= static_cast<int64_t>(UsableSize(memory));
}

inline void* Allocate(std::size_t size) noexcept {
    void* memory = std::malloc(size ? size : 1);
    if (!kSeesMalloc) Count(memory, size);
    return memory;
}

inline void Free(void* memory) noexcept {
    if (!kSeesMalloc) Uncount(memory);
    std::free(memory);
}

}  // namespace CountingAllocator

// Each of these pairs with the C library's `malloc` and `free` by construction. Once they are inlined, GCC's
// optimiser pairs a `new` expression with the `free` inside and calls it a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    if (void* memory = CountingAllocator::Allocate(size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountingAllocator::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountingAllocator::Allocate(size);
}
void operator delete(void* memory) noexcept {
    CountingAllocator::Free(memory);
}
void operator delete[](void* memory) noexcept {
    CountingAllocator::Free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    CountingAllocator::Free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    CountingAllocator::Free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    CountingAllocator::Free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    CountingAllocator::Free(memory);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#ifdef COUNTING_ALLOCATOR_SEES_MALLOC
// The sanitizer's runtime calls these around every block of the C library; its own weak ones do nothing.
extern "C" void __sanitizer_malloc_hook(const volatile void* memory, std::size_t size) {
    CountingAllocator::Count(const_cast<void*>(memory), size);
}
extern "C" void __sanitizer_free_hook(const volatile void* memory) {
    CountingAllocator::Uncount(const_cast<void*>(memory));
}
#endif
