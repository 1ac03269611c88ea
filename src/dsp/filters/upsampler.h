#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dsp/filters/array_queue.h"
#include "dsp/filters/biquad.h"
#include "dsp/filters/signal_window.h"
#include "dsp/vector/fft.h"

namespace RAudioBuffer {

/// Zero stuffing: out[i * factor] = (in[i] + guard) * factor, and the guard in the samples between. The factor makes up
/// for the level that the inserted samples take away. `out` holds n * factor floats.
void ConvertFloat(const float* in, int32_t n, float* out, int32_t factor);

}  // namespace RAudioBuffer

/// Runs one channel of an effect at a whole multiple of the host's rate: `Upsample` raises a block into the up buffer,
/// the effect processes it into the down buffer, and `Downsample` brings that back to the host's rate.
///
/// The linear-phase mode filters with a windowed-sinc filter by fast convolution in fixed blocks, which delays the
/// signal by `GetLatency` host samples; the minimum-latency mode uses a Butterworth low-pass and adds no fixed delay.
/// Audio thread only; takes no lock. Allocates in `Setup`, and in the block calls only for a longer block than before.
/// Part of the documented signal routines; the product does not use it.
class RUpsampler {
public:
    RUpsampler();

    /// Designs the filter of the current mode for `SampleRate` and `Factor` and restarts that mode's state. Call it
    /// after changing any of the three settings. Does nothing while `Factor` is 1 or less.
    void Setup();

    /// Raises `n` host samples into the up buffer, filtered, and clears the down buffer; both hold n * factor samples.
    void Upsample(const float* input, int32_t n);
    /// Filters the down buffer and stores every factor-th sample of it into `n` output samples, replacing them or, with
    /// `add`, adding to them.
    void Downsample(float* output, int32_t n, bool add);

    float* GetUpBuffer() { return UpBuffer.data(); }
    float* GetDownBuffer() { return DownBuffer.data(); }

    /// The delay that an upsampler adds in host samples, rounded down: up and down through the filter of the mode
    /// and stage that the last `Setup` chose.
    int32_t GetLatency() const;

    /// The host's rate in Hz.
    double SampleRate = 44100;
    /// 1 or less: off. The blocks then pass unfiltered.
    int32_t Factor = 1;
    /// The windowed-sinc filter rather than the Butterworth one.
    bool LinearPhase = true;

    /// The raised rate above which the longer filter is used, in Hz.
    static constexpr double kLongStageRate = 200000;

    /// The in and out queues of one direction through a stage, with the overlap carried from block to block.
    template <int32_t kBlock>
    struct FifoPair {
        FifoPair() { Reset(); }
        /// Empties the queues and primes the output with one block of silence, so that every call can be served.
        void Reset();

        RArrayQueue<float> In;
        RArrayQueue<float> Out;
        std::array<float, kBlock> Tail{};
    };

    /// A low-pass of `kTaps` taps applied by overlap-add convolution in blocks of `kBlock` samples.
    template <int32_t kTaps, int32_t kBlock>
    struct FIRStage {
        static constexpr int32_t kFftSize = 2 * kBlock;
        /// The samples by which one pass through the stage delays: the block, and the filter's centre.
        static constexpr int32_t kDelay = kBlock + (kTaps - 1) / 2;

        /// A windowed sinc with the cutoff `cutoff` at the rate `rate`, both in Hz.
        void Design(float cutoff, float rate);
        /// Computes the spectrum of the taps that the convolution multiplies with.
        void PrepareKernel();
        /// Filters `n` samples in place, delayed by `kDelay`.
        void Convolve(FifoPair<kBlock>& pair, float* data, int32_t n);

        std::array<float, kTaps> Taps{};
        RSignalWindow Window;
        /// The spectrum of the taps padded with zeros, packed as the transform packs it.
        std::array<float, kFftSize> Kernel{};
        /// The block under way.
        std::vector<float> Scratch;
        RFFT FFT;
    };

    using ShortStageType = FIRStage<513, 512>;
    using LongStageType = FIRStage<2049, 2048>;

private:
    using Cascade = RBiquadCascade<10>;

    /// Runs the filter of the mode in use over a block at the raised rate, in place.
    void Filter(float* data, int32_t n, bool up);

    std::vector<float> UpBuffer;
    std::vector<float> DownBuffer;
    ShortStageType ShortStage;
    FifoPair<512> ShortUp;
    FifoPair<512> ShortDown;
    LongStageType LongStage;
    FifoPair<2048> LongUp;
    FifoPair<2048> LongDown;
    bool UseLongStage = false;
    Cascade Butterworth;
    Cascade::States ButterworthUp;
    Cascade::States ButterworthDown;
    /// What the last `Setup` designed for.
    int32_t DesignedFactor = 1;
    bool DesignedLinearPhase = true;
};
