/*
 * Checks raising a signal's rate and lowering it again, from the zero stuffing to the complete
 * round trip. Rate, factor and phase mode are set first and take effect in Setup. After that each
 * block goes through Upsample, is copied from the up buffer to the down buffer, and returns
 * through Downsample. RoundTrip runs this path in uneven blocks and keeps the raised signal as
 * well as the output, so that each half can be compared with a delayed tone.
 */
#include "dsp/filters/upsampler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/dsp/signals.h"

namespace {

TEST(ZeroStuffing, KeepsTheLevelAndGuardsTheGaps) {
    const Signal input = {1, 2};
    for (const int32_t factor : {1, 2, 3, 4, 5}) {
        // The 7s show that each place is written. Samples are scaled by the factor because
        // removing the images leaves only 1 / factor of the level; the gaps get 1e-15 rather than
        // zero.
        Signal out(2 * factor, 7), expected(2 * factor, 1e-15f);
        expected[0] = (1 + 1e-15f) * static_cast<float>(factor);
        expected[factor] = (2 + 1e-15f) * static_cast<float>(factor);
        RAudioBuffer::ConvertFloat(input.data(), 2, out.data(), factor);
        EXPECT_EQ(out, expected) << factor;
    }
}

TEST(Upsampler, ReportsTheDelayOfItsStage) {
    const struct {
        double Rate;
        int32_t Factor;
        bool LinearPhase;
        int32_t Latency;
    } cases[] = {
        {44100, 1, true, 0},   {44100, 2, true, 768},  {44100, 4, true, 384},
        {48000, 8, true, 768}, {96000, 3, true, 2048}, {44100, 4, false, 0},
    };
    for (const auto& [rate, factor, linearPhase, latency] : cases) {
        RUpsampler upsampler;
        upsampler.SampleRate = rate;
        upsampler.Factor = factor;
        upsampler.LinearPhase = linearPhase;
        // The latency stays 0 until Setup has run, even though the settings are already in place.
        EXPECT_EQ(upsampler.GetLatency(), 0);
        upsampler.Setup();
        // Latency counts samples at the host rate and covers both directions. It is 0 without
        // oversampling and in the mode that is not linear phase.
        EXPECT_EQ(upsampler.GetLatency(), latency) << rate << " x " << factor;
    }
}

/// Passes a tone up and straight back down in blocks of changing sizes, as an effect that changes nothing would.
struct RoundTrip {
    RoundTrip(double rate, int32_t factor, bool linearPhase) : Factor(factor) {
        Upsampler.SampleRate = rate;
        Upsampler.Factor = factor;
        Upsampler.LinearPhase = linearPhase;
        Upsampler.Setup();
        Input = Sine(kLength, 1000, rate, 0.5);
        Up.resize(static_cast<size_t>(kLength) * factor);
        // The starting value of 0.25 tells adding from overwriting: it must remain under the
        // result in one mode and vanish in the other.
        Output.assign(kLength, 0.25f);
    }

    void Run(bool add) {
        const int32_t sizes[] = {441, 1, 64, 1000, 2049, 7};
        for (int32_t at = 0, turn = 0; at < kLength; ++turn) {
            const int32_t n = std::min(sizes[turn % 6], kLength - at);
            Upsampler.Upsample(&Input[at], n);
            std::copy_n(Upsampler.GetUpBuffer(), n * Factor, &Up[static_cast<size_t>(at) * Factor]);
            // Upsample must clear the down buffer for the new block, which otherwise still holds
            // audio copied there in earlier turns. The last sample in use stands for the rest.
            EXPECT_EQ(Upsampler.GetDownBuffer()[n * Factor - 1], 0);
            std::copy_n(Upsampler.GetUpBuffer(), n * Factor, Upsampler.GetDownBuffer());
            Upsampler.Downsample(&Output[at], n, add);
            at += n;
        }
    }

    static constexpr int32_t kLength = 20000;
    const int32_t Factor;
    RUpsampler Upsampler;
    Signal Input, Up, Output;
};

// Returns the largest absolute difference from index `from` on. `expected` must be at least as
// long as `actual`.
double LargestError(const Signal& actual, const Signal& expected, size_t from) {
    double largest = 0;
    for (size_t i = from; i < actual.size(); ++i)
        largest = std::max(largest, std::fabs(double{actual[i]} - expected[i]));
    return largest;
}

TEST(Upsampler, LinearPhaseDelaysByItsLatencyAndKeepsTheLevel) {
    const struct {
        double Rate;
        int32_t Factor;
    } cases[] = {{44100, 2}, {48000, 8}};
    for (const auto& [rate, factor] : cases) {
        SCOPED_TRACE(factor);
        RoundTrip trip(rate, factor, true);
        trip.Run(false);
        const int32_t latency = trip.Upsampler.GetLatency();
        EXPECT_LT(LargestError(trip.Output, Delayed(trip.Input, latency), 0), 1e-3);

        // On the way up the tone is smooth at the raised rate: the images of zero stuffing are gone.
        const Signal raised = Sine(trip.Up.size(), 1000, rate * factor, 0.5);
        // Past the onset of the tone, which rings.
        const size_t delay = latency * factor / 2;
        // One direction takes half the round trip: at factor 2 that is 768 * 2 / 2 = 768 raised
        // samples, and the comparison starts at 1536.
        EXPECT_LT(LargestError(trip.Up, Delayed(raised, delay), 2 * delay), 1e-4);
    }
}

TEST(Upsampler, MinimumLatencyKeepsTheLevelAndAdds) {
    RoundTrip trip(44100, 4, false);
    trip.Run(true);
    // The Butterworth filters shift the phase of the tone, but not its level.
    double energy = 0;
    for (size_t i = 2000; i < trip.Output.size(); ++i) energy += std::pow(trip.Output[i] - 0.25, 2);
    // The first 2000 samples are left out while the filters settle. A tone of amplitude 0.5 then
    // has an RMS of 0.5 / sqrt(2), about 0.354.
    EXPECT_NEAR(std::sqrt(energy / (trip.Output.size() - 2000)), 0.5 / std::sqrt(2), 1e-3);
}

TEST(Upsampler, ButterworthCutoffFollowsTheHostRate) {
    // At 96 kHz the low-pass is 3 dB down at 43,537.4 Hz, and far down an octave above it.
    constexpr int32_t kLength = 8192;
    RUpsampler upsampler;
    upsampler.SampleRate = 96000;
    upsampler.Factor = 2;
    upsampler.LinearPhase = false;
    upsampler.Setup();
    // 43,537.4 Hz equals 20 kHz * 96000 / 44100, so a cutoff that stayed at 20 kHz would let much
    // less of this tone through.
    const Signal tone = Sine(kLength, 43537.4, 96000);
    upsampler.Upsample(tone.data(), kLength);
    double energy = 0;
    for (int32_t i = kLength; i < 2 * kLength; ++i) energy += upsampler.GetUpBuffer()[i] * upsampler.GetUpBuffer()[i];
    // The tone's RMS of 0.707 drops by 3 dB to 0.5. Only the second half of the raised block is
    // measured, after the filter has settled.
    EXPECT_NEAR(std::sqrt(energy / kLength), 0.5, 0.01);
}

TEST(Upsampler, FactorOnePassesBlocksThrough) {
    RUpsampler upsampler;
    upsampler.Setup();
    const Signal input = Noise(100);
    Signal output(100, 1);
    upsampler.Upsample(input.data(), 100);
    // Without oversampling the block must arrive unchanged, bit for bit.
    EXPECT_EQ(Signal(upsampler.GetUpBuffer(), upsampler.GetUpBuffer() + 100), input);
    std::copy_n(input.data(), 100, upsampler.GetDownBuffer());
    upsampler.Downsample(output.data(), 100, true);
    for (float& sample : output) sample -= 1;
    // Adding 1 and taking it away again rounds the samples, hence the small tolerance.
    EXPECT_LT(MaxDifference(output, input), 1e-6);
}

TEST(Upsampler, AnImpulseUpAndDownPeaksAtTheLatency) {
    const struct {
        double Rate;
        int32_t Factor;
    } cases[] = {{44100, 2}, {48000, 8}, {96000, 3}};
    for (const auto& [rate, factor] : cases) {
        RoundTrip trip(rate, factor, true);
        constexpr int32_t kAt = 100;
        // The tone made by the constructor is replaced before Run, so the filters see nothing but
        // the impulse.
        trip.Input.assign(trip.Input.size(), 0);
        trip.Input[kAt] = 1;
        trip.Run(false);
        const auto peak = std::max_element(trip.Output.begin(), trip.Output.end(),
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        // The search goes by magnitude, so a strong negative lobe would be found too and then fail
        // the check on the value below.
        EXPECT_EQ(peak - trip.Output.begin(), kAt + trip.Upsampler.GetLatency()) << rate << " x " << factor;
        EXPECT_NEAR(*peak, 1.0f, 0.05f) << rate << " x " << factor;
    }
}

}  // namespace
