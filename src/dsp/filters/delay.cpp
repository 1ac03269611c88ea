#include "dsp/filters/delay.h"

#include <algorithm>
#include <bit>

#include "core/page_allocator.h"
#include "dsp/vector/vector.h"

namespace RAudioFilters {

namespace {

/// From this length on, a line that gets shorter gives its spare memory back.
constexpr int32_t kShrinkThreshold = 1'250'000;

/// Below this many samples, exchanging them one by one beats three block copies.
constexpr int32_t kShortRun = 16;

template <typename Sample>
void Exchange(Sample* a, Sample* b, int32_t count) {
    if (count < kShortRun) {
        std::swap_ranges(a, a + count, b);
        return;
    }
    constexpr int32_t kChunk = 1024;
    Sample scratch[kChunk];
    for (int32_t done = 0; done < count; done += kChunk) {
        const int32_t n = std::min(count - done, kChunk);
        RVector::Copy(scratch, a + done, n);
        RVector::Copy(a + done, b + done, n);
        RVector::Copy(b + done, scratch, n);
    }
}

}  // namespace

template <typename Sample>
bool Delay<Sample>::SetDelay(int32_t delay) {
    const int32_t oldLength = GetDelay();
    const int32_t length = std::max(delay, 1);
    if (length == oldLength || length > kMaxDelay) return false;

    std::rotate(Ring.begin(), Ring.begin() + Position, Ring.end());
    Position = 0;

    // At least a page of samples, however short the delay. The lines of the tracks are made one after the other, by
    // blocks on different host threads: shorter ones would lie side by side, and each block would take the lines
    // around its own, which its core fetches along, from the thread of the track beside it.
    const size_t capacity =
        std::max(std::bit_ceil(static_cast<size_t>(length)), RPageAllocator<Sample>::kElementsPerPage);
    Ring.reserve(capacity);
    Ring.resize(std::max(length, oldLength));
    RVector::ResizeLinear(Ring.data(), oldLength, length);
    Ring.resize(length);

    if (length >= kShrinkThreshold && Ring.capacity() > capacity) {
        std::vector<Sample> smaller;
        smaller.reserve(capacity);
        smaller.assign(Ring.begin(), Ring.end());
        Ring.swap(smaller);
    }
    return true;
}

template <typename Sample>
template <typename Visitor>
void Delay<Sample>::Advance(int32_t frames, Visitor visit) {
    const int32_t length = GetDelay();
    if (length == 0) return;
    for (int32_t offset = 0; offset < frames;) {
        const int32_t count = std::min(frames - offset, length - Position);
        visit(Ring.data() + Position, offset, count);
        offset += count;
        Position += count;
        if (Position == length) Position = 0;
    }
}

template <typename Sample>
void Delay<Sample>::Process(const Sample* input, Sample* output, int32_t frames) {
    if (input == output) return ProcessInPlace(output, frames);

    // What the ring holds leaves first; the rest of a longer block goes straight through.
    const int32_t buffered = std::min(frames, GetDelay());
    const int32_t direct = frames - buffered;
    if (direct > 0) std::copy_n(input, direct, output + buffered);
    Advance(buffered, [=](Sample* ring, int32_t offset, int32_t count) {
        std::copy_n(ring, count, output + offset);
        std::copy_n(input + direct + offset, count, ring);
    });
}

template <typename Sample>
void Delay<Sample>::ProcessInPlace(Sample* buffer, int32_t frames) {
    Advance(frames, [=](Sample* ring, int32_t offset, int32_t count) { Exchange(ring, buffer + offset, count); });
}

template <typename Sample>
void Delay<Sample>::Feed(const Sample* input, int32_t frames) {
    // Only the newest samples would stay in the ring.
    const int32_t kept = std::min(frames, GetDelay());
    const Sample* newest = input + (frames - kept);
    Advance(kept, [=](Sample* ring, int32_t offset, int32_t count) { std::copy_n(newest + offset, count, ring); });
}

template class Delay<float>;

}  // namespace RAudioFilters
