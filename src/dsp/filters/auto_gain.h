#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dsp/filters/biquad.h"
#include "dsp/filters/delay.h"

/// Keeps an effect's output as loud as its input, by comparing their K-weighted levels over a sliding window.
/// Takes no lock; allocates only in `Prepare` and for a block longer than all before it.
class RAutoGain {
public:
    /// Channels beyond these are neither measured nor scaled.
    static constexpr int32_t kMaxChannels = 8;

    /// The mean of the last N values.
    class LevelBuffer {
    public:
        /// Fills the window with `length` zeros, at least one.
        void SetLength(double length);
        void Push(const float* values, int32_t n);
        /// Never negative.
        double GetMean() const;

    private:
        std::vector<float> Values = {0.0f};
        int32_t Position = 0;
        double Sum = 0;
    };

    /// Starts over: the next block fades in from silence, and for two seconds the gain does not exceed 1.
    void Prepare(double sampleRate, int32_t channels);

    /// Call before the effect processes the block.
    void MeasureInput(const float* const* inputs, int32_t frames, int32_t channels);
    /// Stands in for `MeasureInput` when there is no input: the output is driven towards a fixed level.
    void UseReferenceInput() { HasReferenceInput = true; }
    /// Measures the effect's output and scales it in place, by at most 40 dB either way.
    void ApplyToOutput(float* const* outputs, int32_t frames, int32_t channels);

    /// The gain reached at the end of the last block.
    double GetGain() const { return Gain; }

    /// By how many samples the output lags the input. Set it before `Prepare`.
    int32_t Latency = 0;
    /// The length of the measuring window. Set it before `Prepare`.
    double WindowSeconds = 0.4;

private:
    using Weighting = RBiquadCascade<2>;

    struct Meter {
        LevelBuffer Level;
        std::array<Weighting::States, kMaxChannels> States;
    };

    void Measure(Meter& meter, const float* const* block, int32_t frames, int32_t channels, bool delayed);
    double GetTargetGain() const;

    Weighting Filter;
    Meter Input;
    Meter Output;
    std::array<RAudioFilters::Delay<float>, kMaxChannels> Delays;
    std::vector<float> Squares;
    std::vector<float> Scratch;
    int32_t HoldSamples = 0;
    double Gain = 0;
    bool HasReferenceInput = false;
};
