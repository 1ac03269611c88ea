#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

/// Allocates whole pages, each block beginning one, for the buffers that an audio thread writes block after block.
///
/// The tracks of a mix play on several host threads at once, and their buffers are made one after the other, so the
/// heap puts one track's buffer right beside another's. A core that streams through its buffer then fetches the lines
/// around it too, and its prefetcher runs on into the next buffer on the page: every block, the two threads take
/// those lines from each other. A buffer on pages of its own shares none; one of a few hundred samples takes a page.
template <typename T>
class RPageAllocator {
public:
    using value_type = T;

    static constexpr std::size_t kPageSize = 4096;
    /// As many elements as one page holds.
    static constexpr std::size_t kElementsPerPage = kPageSize / sizeof(T);

    RPageAllocator() = default;
    template <typename U>
    RPageAllocator(const RPageAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > max_size()) throw std::bad_array_new_length();
        return static_cast<T*>(::operator new (RoundUp(count * sizeof(T)), std::align_val_t{kPageSize}));
    }

    void deallocate(T* memory, std::size_t) noexcept { ::operator delete (memory, std::align_val_t{kPageSize}); }

    static constexpr std::size_t max_size() noexcept {
        return (std::numeric_limits<std::size_t>::max() - kPageSize) / sizeof(T);
    }

    /// The bytes that a block of `bytes` takes: whole pages.
    static constexpr std::size_t RoundUp(std::size_t bytes) noexcept {
        return (bytes + kPageSize - 1) / kPageSize * kPageSize;
    }

    template <typename U>
    bool operator==(const RPageAllocator<U>&) const noexcept {
        return true;
    }
};

/// A vector whose elements lie on pages of their own.
template <typename T>
using RPageVector = std::vector<T, RPageAllocator<T>>;
