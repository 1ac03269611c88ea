#pragma once

#include <cstdint>
#include <vector>

namespace RAudioFilters {

/// Delays one channel by a whole number of samples. Takes no lock. Instantiated for float.
template <typename Sample>
class Delay {
public:
    /// Over six minutes at 44.1 kHz, and 64 MiB of floats.
    static constexpr int32_t kMaxDelay = 1 << 24;

    /// Sets the delay to at least 1 sample. The samples under way are stretched or squeezed to the new length, so a
    /// change does not click. Returns false and changes nothing when the line has that delay already, or when `delay`
    /// exceeds `kMaxDelay`. Moving back and forth among delays below 1,250,000 samples does not reallocate, nor among
    /// delays up to a page of samples.
    bool SetDelay(int32_t delay);

    /// 0 until the first `SetDelay`; such a line passes its input through.
    int32_t GetDelay() const { return static_cast<int32_t>(Ring.size()); }
    /// The longest delay that needs no allocation.
    int32_t GetCapacity() const { return static_cast<int32_t>(Ring.capacity()); }

    /// `input` and `output` may be the same buffer.
    void Process(const Sample* input, Sample* output, int32_t frames);
    void ProcessInPlace(Sample* buffer, int32_t frames);

    /// Takes samples in without giving any out, so that the line continues seamlessly after a bypass.
    void Feed(const Sample* input, int32_t frames);

private:
    /// Moves on by `frames`, calling `visit(ring, offset, count)` for each unbroken run of the ring on the way.
    template <typename Visitor>
    void Advance(int32_t frames, Visitor visit);

    std::vector<Sample> Ring;
    /// The oldest sample: the next one to leave.
    int32_t Position = 0;
};

extern template class Delay<float>;

}  // namespace RAudioFilters
