#pragma once

#include <cstdint>
#include <vector>

/// A first-in first-out queue of samples whose storage only grows. Takes no lock. Instantiated for float.
template <typename Sample>
class RArrayQueue {
public:
    /// The number of queued samples.
    int32_t GetStored() const { return Stored; }

    /// Makes room for `n` more samples.
    void Reserve(int32_t n);
    void Push(const Sample* values, int32_t n);
    void PushZeros(int32_t n);

    /// Moves the `n` oldest samples to `out`. Throws, and changes nothing, when there are fewer.
    void Pop(Sample* out, int32_t n);
    /// Drops the `n` oldest samples, or all when there are fewer.
    void Discard(int32_t n);
    void Clear() { Discard(Stored); }

    /// Uses the queue as a delay line of its present length. `out` may be `in`.
    void DelayThrough(Sample* out, const Sample* in, int32_t n);
    /// Replaces the contents by `length` zeros.
    void Restart(int32_t length);
    /// Reaches `length` by appending zeros or dropping the oldest samples.
    void AdjustLength(int32_t length);

private:
    /// Lengthens the queue by `n` samples and returns the first of them.
    Sample* Extend(int32_t n);

    std::vector<Sample> Storage;
    /// Where the oldest sample lies in `Storage`.
    int32_t Start = 0;
    int32_t Stored = 0;
};

extern template class RArrayQueue<float>;
