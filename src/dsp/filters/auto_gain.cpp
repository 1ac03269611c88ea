/*
 * Matches loudness block by block. Input and output each pass through the same weighting filter
 * with their own states, and the squares, averaged over the channels, enter a sliding window per
 * meter. `ApplyToOutput` derives a target gain from the two window means and ramps towards it.
 * `Prepare` must come first, as it sizes the windows and designs the filter; `MeasureInput` must
 * then see the input before an effect overwrites it in place.
 */
#include "dsp/filters/auto_gain.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "dsp/vector/vector.h"

namespace {

constexpr double kHoldSeconds = 2;
constexpr double kMinGain = 0.01;
constexpr double kMaxGain = 100;

// Mean squares.
constexpr double kSilence = 1e-10;
// As an RMS value this is about 0.22, or -13 dB.
constexpr double kReferenceLevel = 0.05;

}  // namespace

void RAutoGain::LevelBuffer::SetLength(double length) {
    Values.assign(length >= 1 ? static_cast<size_t>(length) : 1, 0.0f);
    Position = 0;
    Sum = 0;
}

void RAutoGain::LevelBuffer::Push(const float* values, int32_t n) {
    const auto length = static_cast<int32_t>(Values.size());
    // Of a block longer than the window only the last values count, so the earlier ones are passed
    // over.
    for (int32_t i = std::max(n - length, 0); i < n; ++i) {
        Sum += static_cast<double>(values[i]) - Values[Position];
        Values[Position] = values[i];
        if (++Position < length) continue;

        // Summing afresh once a round sheds rounding errors, and any infinity that has left the window.
        Position = 0;
        Sum = std::accumulate(Values.begin(), Values.end(), 0.0);
    }
}

double RAutoGain::LevelBuffer::GetMean() const {
    return std::max(Sum, 0.0) / static_cast<double>(Values.size());
}

void RAutoGain::Prepare(double sampleRate, int32_t channels) {
    for (Meter* meter : {&Input, &Output}) {
        meter->Level.SetLength(sampleRate * WindowSeconds);
        meter->States = {};
    }
    Filter.DesignKWeighting(sampleRate);
    if (Latency > 0) {
        for (int32_t c = 0; c < std::min(channels, kMaxChannels); ++c) Delays[c].SetDelay(Latency);
    }
    HoldSamples = static_cast<int32_t>(sampleRate * kHoldSeconds);
    // The first ramp starts from this zero, which makes the fade-in.
    Gain = 0;
    HasReferenceInput = false;
}

void RAutoGain::MeasureInput(const float* const* inputs, int32_t frames, int32_t channels) {
    HasReferenceInput = false;
    Measure(Input, inputs, frames, std::min(channels, kMaxChannels), Latency > 0);
}

void RAutoGain::ApplyToOutput(float* const* outputs, int32_t frames, int32_t channels) {
    if (frames < 1) return;
    channels = std::min(channels, kMaxChannels);
    Measure(Output, outputs, frames, channels, false);

    double target = GetTargetGain();
    if (HoldSamples > 0) {
        // The window starts out filled with zeros, so early ratios are unreliable; the cap keeps
        // them from boosting. At 48 kHz it lasts 96000 samples, rounded up to whole blocks.
        target = std::min(target, 1.0);
        HoldSamples -= frames;
    }

    // Spreads the change over the block, so that the gain continues from where the last block
    // ended.
    const auto step = static_cast<float>((target - Gain) / frames);
    for (int32_t c = 0; c < channels; ++c) {
        RVector::RampMultiply(outputs[c], outputs[c], frames, static_cast<float>(Gain), step);
    }
    Gain = target;
}

void RAutoGain::Measure(Meter& meter, const float* const* block, int32_t frames, int32_t channels, bool delayed) {
    if (frames < 1 || channels < 1) return;
    Squares.assign(frames, 0.0f);
    Scratch.resize(frames);

    for (int32_t c = 0; c < channels; ++c) {
        const float* samples = block[c];
        // Delays the input by the latency, so that both windows cover the same stretch of signal.
        if (delayed) {
            Delays[c].Process(samples, Scratch.data(), frames);
            samples = Scratch.data();
        }
        Filter.FilterBlock(meter.States[c], samples, Scratch.data(), frames);
        RVector::AddProduct(Squares.data(), Scratch.data(), Scratch.data(), frames);
    }
    RVector::Scale(Squares.data(), frames, 1.0f / static_cast<float>(channels));
    meter.Level.Push(Squares.data(), frames);
}

double RAutoGain::GetTargetGain() const {
    const double input = HasReferenceInput ? kReferenceLevel : Input.Level.GetMean();
    const double output = Output.Level.GetMean();
    // An infinity or NaN in a window holds the last gain, or 1 when there is none yet.
    if (!std::isfinite(input) || !std::isfinite(output)) return Gain > 0 ? Gain : 1;
    if (output < kSilence) return 1;
    // The levels are mean squares, hence the root: 0.04 against 0.01 gives a gain of 2.
    return std::clamp(std::sqrt(input / output), kMinGain, kMaxGain);
}
