/*
 * Keeps the queued samples as one unbroken run inside a vector, from `Start` for `Stored` samples.
 * Adding goes through `Extend`, which makes room behind the run; removing only advances `Start`,
 * so it moves no memory. The run returns to the front of the storage when the space behind it no
 * longer suffices.
 */
#include "dsp/filters/array_queue.h"

#include <algorithm>
#include <bit>

#include "core/exception.h"
#include "dsp/vector/vector.h"

template <typename Sample>
void RArrayQueue<Sample>::Reserve(int32_t n) {
    // With 100 samples needed and a storage of 128, 100 exceeds 64, so the storage grows to
    // bit_ceil(200) = 256.
    const size_t needed = static_cast<size_t>(Stored) + std::max(n, 0);
    if (Start + needed <= Storage.size()) return;

    RVector::Copy(Storage.data(), Storage.data() + Start, Stored);
    Start = 0;
    // With room for twice what is needed, the samples move down only after as many have left, which keeps a queue
    // that is fed and emptied block by block from moving its whole contents every block.
    if (needed > Storage.size() / 2) Storage.resize(std::bit_ceil(2 * needed));
}

template <typename Sample>
Sample* RArrayQueue<Sample>::Extend(int32_t n) {
    Reserve(n);
    // Taken after `Reserve`, which may change both `Start` and the address of the storage.
    Sample* added = Storage.data() + Start + Stored;
    Stored += std::max(n, 0);
    return added;
}

template <typename Sample>
void RArrayQueue<Sample>::Push(const Sample* values, int32_t n) {
    RVector::Copy(Extend(n), values, n);
}

template <typename Sample>
void RArrayQueue<Sample>::PushZeros(int32_t n) {
    RVector::Zero(Extend(n), n);
}

template <typename Sample>
void RArrayQueue<Sample>::Pop(Sample* out, int32_t n) {
    if (n > Stored) RThrow("Not enough data in the queue.");
    RVector::Copy(out, Storage.data() + Start, n);
    Discard(n);
}

template <typename Sample>
void RArrayQueue<Sample>::Discard(int32_t n) {
    const int32_t count = std::clamp(n, 0, Stored);
    Start += count;
    Stored -= count;
}

template <typename Sample>
void RArrayQueue<Sample>::DelayThrough(Sample* out, const Sample* in, int32_t n) {
    // An empty queue is a delay of zero. Otherwise pushing first lets `out` be `in`: with 3 stored
    // and 5 coming in, the 3 old and first 2 new samples leave, and 3 remain.
    if (Stored == 0) return RVector::Copy(out, in, n);
    Push(in, n);
    Pop(out, n);
}

template <typename Sample>
void RArrayQueue<Sample>::Restart(int32_t length) {
    Clear();
    PushZeros(length);
}

template <typename Sample>
void RArrayQueue<Sample>::AdjustLength(int32_t length) {
    if (length > Stored) {
        PushZeros(length - Stored);
    } else {
        Discard(Stored - std::max(length, 0));
    }
}

template class RArrayQueue<float>;
