/*
 * Checks how a signal generator gets its harmonic levels, either from a seeded random source or
 * from one period of a loaded sample, and how a recording becomes its custom cycle. The settings
 * are written into the generator's fields, AnalyzeSamplePitch does the work, and Magnitudes and
 * SampleAnalysisText hold the result. ExpectedRandomHarmonics repeats the random path and its
 * post-processing in doubles as an independent reference. It has to draw its random numbers in
 * exactly the same order as the generator, since one draw more or less would shift all later
 * levels.
 */
#include "dsp/generator/signal_generator.h"

#include "core/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

namespace {

constexpr int32_t kN = RSignalGenerator::kTableLength;
constexpr int32_t kH = RSignalGenerator::kMaxHarmonics;

using Levels = std::array<double, kH>;

/// The harmonics generator written out from its description, in doubles, for a generator without a sample.
Levels ExpectedRandomHarmonics(const RSignalGenerator& g) {
    // Unsigned arithmetic wraps at 2^64, both here and in each step of the generator below, and
    // the sequence relies on it.
    uint64_t s = (g.Seed + 1) * (g.Seed * 0xABCDEF12u);
    const auto draw = [&s] {
        s = s * 214013u + 2531011u;
        // Dividing by 2^64 brings the whole state into the range 0 to 1.
        return static_cast<double>(s) / 18446744073709551616.0;
    };
    // One weight for each semitone of the octave, indexed by a harmonic's distance from the
    // fundamental.
    const double weights[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};
    const double f = std::pow(1 - g.Fullness, 10), h = g.Harmonicity;
    Levels t{};
    t[0] = g.FundamentalMinimum + draw() * (1 - g.FundamentalMinimum);
    for (int32_t k = 1; k < kH; ++k) {
        // The value is not used, but leaving out the draw would put all the following ones out of
        // step.
        draw();  // the phase
        const double sigma = 12 * std::log2(k + 1.0), m = std::floor(sigma + 0.5);
        // The nearest semitone gives the weight, less a penalty for being out of tune. For the
        // third harmonic sigma is 19.02 and m is 19, so weight 7 applies: 0.8 - 0.0391^2, about
        // 0.798.
        const double base = std::max(0.0, weights[static_cast<int32_t>(m) % 12] - std::pow(2 * (sigma - m), 2));
        // The four ranges join without a jump: the weight is `base` at 0.5, 1 at 0 and 1 - `base`
        // at -0.5. Beyond either half the exponent grows from 1 to 5 and sharpens the contrast.
        const double w = h >= 0.5   ? std::pow(base, (h - 0.5) * 8 + 1)
                         : h >= 0   ? 1 - 2 * h + 2 * h * base
                         : h > -0.5 ? 1 + 2 * h * base
                                    : std::pow(1 - base, (-h - 0.5) * 8 + 1);
        const double r = draw();
        // Fullness 1 makes f zero, so the level is just r. At fullness 0 the sum is 1201 * r -
        // 1000, which silences each harmonic whose r is below about 0.833.
        double v = std::clamp((1 - r) * -1000 * f + r * (200 * f + 1), 0.0, 1.0);
        // A positive slope weakens the low harmonics and a negative one the high; at 0 the
        // exponent is 0 and the levels stay as they are.
        v *= g.Slope >= 0 ? std::pow(k / 256.0, 10 * g.Slope * g.Slope)
                          : std::pow(1 - k / 256.0, 10 * g.Slope * g.Slope);
        t[k] = v * w;
    }
    // Normalising comes before the post-processing, whose thresholds count on a peak of 1.
    const double largest = *std::max_element(t.begin(), t.end());
    for (double& v : t) v /= largest;

    bool changed = false;
    if (g.PostSharpen != 0) {
        // The exponent is 4^PostSharpen: 0.5 squares the levels, and -1 takes their fourth root.
        for (double& v : t) v = std::pow(v, std::pow(4.0, g.PostSharpen));
        changed = true;
    }
    if (g.PostNoise > 1e-5) {
        // The noise goes on with the same random sequence and leaves out the fundamental. Dividing
        // by 2^63 and taking away 1 gives -1 to 1.
        for (int32_t i = 1; i < kH; ++i) {
            s = s * 214013u + 2531011u;
            t[i] = std::clamp(t[i] + g.PostNoise * (static_cast<double>(s) / 9223372036854775808.0 - 1), 0.0, 1.0);
        }
        changed = true;
    }
    if (g.PostClean > 1e-5) {
        const double c = g.PostClean, c0 = 0.9 * c;
        // Levels below 90% of the threshold vanish, and those up to it climb steeply back to their
        // old value. With c = 0.5, 0.45 becomes 0, 0.475 becomes 0.25 and 0.5 stays.
        for (double& v : t) v = v < c0 ? 0 : v < c ? (v - c0) * c / (c - c0) : v;
        changed = true;
    }
    if (g.PostCompress > 1e-5) {
        const double k = 0.5 - 0.499 * g.PostCompress;
        // Two straight lines meet at k, which is mapped to 1 - k. At PostCompress 0.7, k is 0.1507
        // and rises to 0.8493, while 0 and 1 stay in place.
        for (double& v : t) v = v < k ? v * (1 - k) / k : (v - k) * k / (1 - k) + (1 - k);
        changed = true;
    }
    if (g.PostHarmonize > 1e-5) {
        // Going downwards, each harmonic passes on its level before lower ones add to it. Upwards,
        // the additions would themselves be spread again.
        for (int32_t j = 128; j >= 1; --j)
            if (t[j - 1] >= 1e-5)
                for (int32_t o = 2 * j; o <= kH; o *= 2) t[o - 1] += g.PostHarmonize * t[j - 1];
        changed = true;
    }
    // Harmonizing can lift levels above 1, so the range is restored at the end.
    if (changed)
        for (double& v : t) v = std::clamp(v, 0.0, 1.0);
    return t;
}

std::unique_ptr<RSignalGenerator> NewGenerator() {
    return std::make_unique<RSignalGenerator>();
}

/// A rising sawtooth of `frequency` at 44100 Hz.
RAudioFile Sawtooth(double frequency, int32_t length) {
    RAudioFile file;
    file.Prepare(1, 44100, length);
    for (int32_t i = 0; i < length; ++i) {
        // The offset of 0.5 starts the wave at zero. At 441 Hz a period is exactly 100 samples.
        const double phase = std::fmod(i * frequency / 44100 + 0.5, 1.0);
        file.Data[0][i] = static_cast<float>(0.8 * (2 * phase - 1));
    }
    return file;
}

TEST(SignalGeneratorAnalysis, WithoutASampleTheHarmonicsAreRandomButRepeatable) {
    struct Case {
        double Harmonicity, Slope, Fullness, Sharpen, Noise, Clean, Compress, Harmonize;
    };
    // The harmonicities reach all four ranges of the weighting, and each post-processing step is
    // switched on in at least one case.
    const Case cases[] = {
        {0.5, -0.5, 0.5, 0, 0, 0, 0, 0},          {0, 0, 1, 0, 0, 0, 0, 0},
        {0.9, 0.7, 0.2, 0.5, 0, 0, 0, 0},         {-0.2, -1, 0.8, -1, 0.3, 0, 0, 0},
        {-0.8, 0.3, 0.6, 0, 0, 0.5, 0, 0},        {0.3, -0.3, 0.7, 0, 0, 0, 0.7, 0.4},
        {0.2, 0.1, 0.9, 0.2, 0.1, 0.2, 0.3, 0.5},
    };
    for (const Case& c : cases) {
        const auto g = NewGenerator();
        g->Seed = 0x123456789ABCDEFull;
        g->Harmonicity = c.Harmonicity, g->Slope = c.Slope, g->Fullness = c.Fullness;
        g->PostSharpen = c.Sharpen, g->PostNoise = c.Noise, g->PostClean = c.Clean;
        g->PostCompress = c.Compress, g->PostHarmonize = c.Harmonize;
        g->AnalyzeSamplePitch();
        EXPECT_EQ(g->SampleAnalysisText, "Sample not loaded or too short."_s);
        const Levels expected = ExpectedRandomHarmonics(*g);
        for (int32_t k = 0; k < kH; ++k) ASSERT_NEAR(g->Magnitudes[k], expected[k], 2e-5) << c.Harmonicity << " " << k;
        // Where only cleaning may run, the peak is still exactly 1, because levels at or above the
        // threshold pass unchanged.
        if (c.Sharpen == 0 && c.Compress == 0 && c.Harmonize == 0) {
            EXPECT_EQ(*std::max_element(g->Magnitudes.begin(), g->Magnitudes.end()), 1.0f);
        }

        const std::array<float, kH> first = g->Magnitudes;
        // A second analysis must start again from Seed and not continue the sequence of the first.
        g->AnalyzeSamplePitch();
        EXPECT_EQ(g->Magnitudes, first);
    }
}

TEST(SignalGeneratorAnalysis, ASampledPeriodGivesItsPitchAndHarmonics) {
    const auto g = NewGenerator();
    g->Sample = Sawtooth(441, 44100);
    g->SampleRatio = 1;
    g->AnalyzeSamplePitch();
    const std::string text = g->SampleAnalysisText.ToUtf8();
    // Searching backwards from position 0 tests for a prefix. It ends at 44, which leaves the
    // detector some room around 441 Hz.
    EXPECT_EQ(text.rfind("Sample analyzed successfuly.\nDetected pitch 44", 0), 0u) << text;
    EXPECT_NE(text.find(", length of a period 101 samples"), std::string::npos) << text;
    EXPECT_EQ(g->Mode, RSignalGeneratorMode::Harmonics);
    EXPECT_EQ(g->SampleCycle.Length, kN);

    // With the sample's share at 1 the levels are the period's own.
    const auto reference = NewGenerator();
    reference->SetHarmonicsFromCycle(g->SampleCycle.Data[0]);
    for (int32_t k = 0; k < kH; ++k) EXPECT_NEAR(g->Magnitudes[k], reference->Magnitudes[k], 1e-6) << k;
    // A sawtooth's harmonics fall as 1/k; the levels are their square roots.
    EXPECT_NEAR(g->Magnitudes[3] / g->Magnitudes[0], 0.5, 0.05);
}

TEST(SignalGeneratorAnalysis, ShortSamplesAndPositionsOutsideAreReadWithinTheSample) {
    for (const double position : {-3.0, 0.5, 7.0, std::nan("")}) {
        const auto g = NewGenerator();
        g->Sample = Sawtooth(441, 10000);
        g->SamplePosition = position;
        g->SampleRatio = 1;
        g->AnalyzeSamplePitch();
        EXPECT_EQ(g->SampleAnalysisText.ToUtf8().rfind("Sample analyzed", 0), 0u) << position;
        // Written as two comparisons, the check also fails for a NaN.
        for (const float m : g->Magnitudes) ASSERT_TRUE(m >= 0 && m <= 1);
    }
    const auto quiet = NewGenerator();
    quiet->Sample.Prepare(1, 44100, 20000);
    std::fill_n(quiet->Sample.Data[0], 20000, 0.0f);
    quiet->AnalyzeSamplePitch();
    // Silence that is long enough to analyse gets a different message from a sample that is
    // missing or too short.
    EXPECT_EQ(quiet->SampleAnalysisText, "Unable to detect sample pitch."_s);
}

TEST(SignalGeneratorAnalysis, TheNoiseOfThePostProcessingIsSeededToo) {
    // With the sample's share at 1 no random harmonics are drawn, yet the noise draws from the same source.
    const auto a = NewGenerator(), b = NewGenerator();
    // Two separate generators are compared, so an equal result cannot come from state kept between
    // analyses.
    for (RSignalGenerator* g : {a.get(), b.get()}) {
        g->Sample = Sawtooth(441, 44100);
        g->SampleRatio = 1;
        g->PostNoise = 0.2;
        g->Seed = 99;
        g->AnalyzeSamplePitch();
    }
    EXPECT_EQ(a->Magnitudes, b->Magnitudes);
}

TEST(SignalGeneratorAnalysis, HarmonizingAddsAHarmonicToItsOctaves) {
    // A pure sine, cleaned of its leakage, leaves only the fundamental to spread.
    const auto g = NewGenerator();
    g->Sample.Prepare(1, 44100, 44100);
    for (int32_t i = 0; i < 44100; ++i)
        g->Sample.Data[0][i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 441 * i / 44100));
    g->SampleRatio = 1;
    g->PostClean = 0.5;
    g->PostHarmonize = 0.5;
    g->AnalyzeSamplePitch();
    for (int32_t k = 1; k <= kH; ++k) {
        const bool octave = (k & (k - 1)) == 0;
        // The fundamental gives 1 * 0.5 to harmonics 2, 4, 8 and so on. If harmonic 2 passed its
        // share on as well, harmonic 4 would reach 0.75.
        EXPECT_EQ(g->Magnitudes[k - 1], k == 1 ? 1.0f : octave ? 0.5f : 0.0f) << k;
    }
}

TEST(SignalGeneratorAnalysis, ARecordingBecomesTheCustomCycle) {
    const auto g = NewGenerator();
    RAudioFile three;
    three.Prepare(1, 44100, 3);
    three.Data[0][0] = 0.5f, three.Data[0][1] = -0.25f, three.Data[0][2] = 0.125f;
    g->SetCustomSample(three);
    EXPECT_TRUE(g->HasCustomSample);
    // The three samples become flat steps across the table, without interpolation, and are scaled
    // by the peak of 0.5: 0.5, -0.25, 0.125 turn into 1, -0.5, 0.25.
    EXPECT_EQ(std::count(g->CustomSample.begin(), g->CustomSample.end(), 1.0f), 2731);
    EXPECT_EQ(std::count(g->CustomSample.begin(), g->CustomSample.end(), -0.5f), 2731);
    EXPECT_EQ(g->CustomSample[kN - 1], 0.25f);

    RAudioFile empty;
    EXPECT_THROW(g->SetCustomSample(empty), RException);
    // The rejected recording must leave the earlier cycle in place.
    EXPECT_EQ(g->CustomSample[0], 1.0f);
}

TEST(SignalGeneratorAnalysis, SamplesThatAreNoNumberEnterTheCustomCycleAsSilence) {
    const auto g = NewGenerator();
    RAudioFile damaged;
    damaged.Prepare(1, 44100, 4);
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), 0.5f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    std::copy(std::begin(values), std::end(values), damaged.Data[0]);
    g->SetCustomSample(damaged);
    // The finite sample alone sets the normalisation.
    EXPECT_EQ(std::count(g->CustomSample.begin(), g->CustomSample.end(), 1.0f), kN / 4);
    EXPECT_EQ(std::count(g->CustomSample.begin(), g->CustomSample.end(), 0.0f), kN / 4 * 3);

    g->CustomSampleDepth = 1;
    g->Compute();
    EXPECT_TRUE(std::all_of(g->Table.begin(), g->Table.end(), [](float v) { return std::isfinite(v); }));
    // This index lies just inside the second quarter, where the only finite sample, 0.5, was
    // scaled to 1.
    EXPECT_EQ(g->Table[kN / 4 + 1], 1.0f);
}

}  // namespace
