/*
 * Checks how the signal generator turns its settings into one cycle of 8192 samples plus a closing
 * copy of the first. The tests set public fields, call Compute and compare Table with an expected
 * cycle that is built independently in double precision. Compute also writes corrected settings
 * back to the fields, which several tests read afterwards. Since the settings persist between
 * calls, a test that reuses a generator resets an operation before it looks at the next one.
 * Further tests cover copying under the lock, the random harmonics settings, and the smoothing and
 * vector functions next to the generator.
 */
#include "dsp/generator/signal_generator.h"

#include "core/library.h"
#include "dsp/envelope/envelope_computer.h"
#include "dsp/vector/vector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

namespace {

// Many tests write 8192, 8191 or a quarter such as 2048 as plain numbers, so another table length
// would mean reworking them too.
constexpr int32_t kN = RSignalGenerator::kTableLength;
constexpr double kPi = std::numbers::pi;

using Cycle = std::vector<double>;

/// Generators are large: keep them off the stack.
std::unique_ptr<RSignalGenerator> NewGenerator() {
    return std::make_unique<RSignalGenerator>();
}

// Applies the same scaling as the generator: the peak becomes 1, but the divisor is never below
// 0.1. A peak of 0.05 therefore ends at 0.5, and a silent cycle stays silent instead of becoming
// NaN.
Cycle Normalised(Cycle cycle) {
    double peak = 0;
    for (const double v : cycle) peak = std::max(peak, std::abs(v));
    for (double& v : cycle) v /= std::max(peak, 0.1);
    return cycle;
}

Cycle Base(int32_t k) {
    const float* shape = RSignalGenerator::GetBaseShape(k);
    return Cycle(shape, shape + kN);
}

// Gives the largest absolute difference over the cycle without the closing sample, which tests
// check separately where it matters. A result of 0 means that the samples are equal with no
// rounding at all.
double MaxDifference(const RSignalGenerator& generator, const Cycle& expected) {
    double largest = 0;
    for (int32_t i = 0; i < kN; ++i) largest = std::max(largest, std::abs(generator.Table[i] - expected[i]));
    return largest;
}

/// The cycle delayed by `k` samples.
Cycle Delayed(const Cycle& cycle, int32_t k) {
    Cycle out(kN);
    // The remainder of a negative number is negative in C++, so the length is added and the
    // remainder taken again. With i = 0 and k = 2048 the index goes from -2048 to 6144.
    for (int32_t i = 0; i < kN; ++i) out[i] = cycle[((i - k) % kN + kN) % kN];
    return out;
}

/// Interpolated read of a cycle, as the operations read it.
double Read(const Cycle& cycle, double p) {
    const double k = std::floor(p), f = p - k;
    const auto i = static_cast<int32_t>(k) % kN;
    return (1 - f) * cycle[i] + f * cycle[(i + 1) % kN];
}

TEST(SignalGenerator, ANewGeneratorIsASineWithTheDocumentedDefaults) {
    // The process-wide seed has to be set before the first generator is made, because construction
    // draws the next value of the sequence from it.
    RLibrary::RandomSeed64 = 77;
    const auto g = NewGenerator();
    const auto second = NewGenerator();
    EXPECT_EQ(g->Mode, RSignalGeneratorMode::Normal);
    EXPECT_EQ(g->ShapePosition, 5.0);
    EXPECT_EQ(g->StepItemCount, 8);
    EXPECT_EQ(g->HarmonicsCount, 32);
    EXPECT_EQ(g->EnvelopeDepth + g->StepDepth + g->CustomSampleDepth + g->Smoothness, 0);
    EXPECT_EQ(g->Phase + g->Skew + g->FullSkew + g->Halve + g->PostSharpen + g->PostHarmonize, 0);
    EXPECT_TRUE(g->StepBaseLowest);
    EXPECT_FALSE(g->HasCustomSample || g->TransformEnable || g->AmplitudeTransformEnable);
    EXPECT_EQ(g->Harmonicity, 0.5);
    EXPECT_EQ(g->Slope, -0.5);
    EXPECT_EQ(g->Fullness, 0.5);
    EXPECT_EQ(g->FundamentalMinimum, 0.75);
    EXPECT_EQ(g->SampleRatio, 1);
    EXPECT_EQ(g->SamplePosition, 0.2);
    for (int32_t i = 0; i < RSignalGenerator::kMaxSteps; ++i) EXPECT_EQ(g->StepValues[i], i % 2 ? -1 : 1) << i;
    EXPECT_EQ(g->Magnitudes[0], 1);
    for (int32_t k = 1; k < RSignalGenerator::kMaxHarmonics; ++k) EXPECT_EQ(g->Magnitudes[k], 0);
    // Consecutive values of the process-wide seed sequence.
    EXPECT_EQ(g->Seed, RLibrary::AdvanceSeed<uint64_t>(77));
    EXPECT_EQ(second->Seed, RLibrary::AdvanceSeed(g->Seed));

    // An exact match: with the default settings the sine passes through the whole computation
    // unchanged.
    EXPECT_EQ(MaxDifference(*g, Base(5)), 0);
    // The extra sample repeats the first, so interpolation past sample 8191 needs no wrap.
    EXPECT_EQ(g->Table[kN], g->Table[0]);
    EXPECT_EQ(g->PlaybackRatio, 1);
    EXPECT_EQ(g->CycleLength, kN);
    // Both pointers must lead to the generator's own members, which is also what a copy has to
    // restore.
    EXPECT_EQ(g->Synchronizer, &g->Lock);
    EXPECT_EQ(g->DataSource, g.get());
}

TEST(SignalGenerator, TheEnvelopesStartWithTheirDocumentedPoints) {
    const auto g = NewGenerator();
    const REnvelopePoints& points = g->Envelope.Points;
    ASSERT_EQ(points.size(), 4u);
    const double expected[4][2] = {{0, 0}, {0.25, 1}, {0.75, -1}, {1, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(points[i].X, expected[i][0]);
        EXPECT_EQ(points[i].Y, expected[i][1]);
        EXPECT_EQ(points[i].Type, static_cast<int32_t>(REnvelopeControlType::Mode2));
        // The two end points are pinned in both directions, while the inner ones can be moved.
        const bool end = i == 0 || i == 3;
        EXPECT_EQ(points[i].Flags,
                  kEnvelopeLockSides | kEnvelopeProportional | (end ? kEnvelopeFixedX | kEnvelopeFixedY : 0u));
    }
    EXPECT_EQ(g->Envelope.MinY, -1);
    EXPECT_EQ(g->Envelope.MaxY, 1);
    // Both transfer curves begin as a straight diagonal that changes nothing. Their end points are
    // fixed in X but free in Y.
    for (const REnvelope* curve : {&g->Transform, &g->AmplitudeTransform}) {
        ASSERT_EQ(curve->Points.size(), 2u);
        for (const REnvelopePoint& end : curve->Points)
            EXPECT_EQ(end.Flags, kEnvelopeFixedX | kEnvelopeLockSides | kEnvelopeProportional);
        EXPECT_EQ(curve->Points[0].X, curve->MinX);
        EXPECT_EQ(curve->Points[0].Y, curve->MinY);
        EXPECT_EQ(curve->Points[1].Y, 1);
        EXPECT_FALSE(curve->StoreRanges);
    }
    // The amplitude curve maps sample values and so starts at -1; the other maps positions in the
    // cycle and starts at 0.
    EXPECT_EQ(g->AmplitudeTransform.MinX, -1);
    EXPECT_EQ(g->Transform.MinX, 0);
}

TEST(SignalGenerator, TheMorphMixesNeighbouringShapes) {
    const auto g = NewGenerator();
    g->ShapePosition = 5.5;
    g->Compute();
    Cycle mix(kN);
    for (int32_t i = 0; i < kN; ++i) mix[i] = 0.5 * Base(5)[i] + 0.5 * Base(6)[i];
    EXPECT_LT(MaxDifference(*g, Normalised(mix)), 1e-6);
    EXPECT_EQ(g->MorphFraction, 0.5);

    g->ShapePosition = 15;
    g->Compute();
    EXPECT_LT(MaxDifference(*g, Normalised(Base(15))), 1e-6);
    // At the last position the pair is still 14 and 15, with the whole weight on 15, so no shape
    // after the last is needed.
    EXPECT_EQ(g->MorphFraction, 1.0);
    g->ShapePosition = -3;
    g->Compute();
    // The limited position is written back to the setting and not just used for the computation.
    EXPECT_EQ(g->ShapePosition, 0);
    EXPECT_LT(MaxDifference(*g, Normalised(Base(0))), 1e-6);
}

// Samples worked out by hand, in the stated precisions, from the shape tables and the operations' formulas.
TEST(SignalGenerator, WorkedSamplesOfAMorphSkewHarmonicsAndSteps) {
    const auto g = NewGenerator();
    // Position 7.3 mixes 70% of shape 7 with 30% of shape 8 before the skew is applied.
    g->ShapePosition = 7.3;  // "More harmonics" and "Disharmonics"
    g->Skew = 0.4;
    g->Compute();
    for (const auto& [i, expected] : {std::pair{0, 0.0},
                                      {1000, 0.9630946516990662},
                                      {2345, 0.46083325147628784},
                                      {4096, -0.17498774826526642},
                                      {7000, -0.6538001298904419},
                                      {8191, -0.0015928157372400165}})
        EXPECT_NEAR(g->Table[i], expected, 2e-6) << i;

    // The skew stays set, yet the expected values are those of the plain sum of harmonics. At
    // sample 0 the squared levels give 0.25 * sin(0.2 pi) + 0.64 - 0.09 * 0.951 = 0.7014, which
    // the peak of about 0.928 scales to 0.7558.
    g->Mode = RSignalGeneratorMode::Harmonics;
    g->HarmonicsCount = 4;
    const float magnitudes[] = {0.5f, 0.8f, 0, 0.3f}, phases[] = {0.1f, 0.25f, 0, 0.7f};
    std::copy(std::begin(magnitudes), std::end(magnitudes), g->Magnitudes.begin());
    std::copy(std::begin(phases), std::end(phases), g->Phases.begin());
    g->Compute();
    for (const auto& [m, expected] : {std::pair{0, 0.7557634339887694},
                                      {500, 0.691599842209888},
                                      {3000, 0.06417806433565916},
                                      {6000, -0.9775328970910123}})
        EXPECT_NEAR(g->Table[m], expected, 2e-6) << m;

    g->StepItemCount = 5;
    const int8_t types[] = {0, 11, 23, 2, 17};
    const float values[] = {0.7f, -0.4f, 0.9f, 0.2f, -1};
    std::copy(std::begin(types), std::end(types), g->StepTypes.begin());
    std::copy(std::begin(values), std::end(values), g->StepValues.begin());
    std::vector<float> steps(kN);
    // Five steps of 1638.4 samples each. The depth scales a value before its shape is applied,
    // while the base stays at -1. In the second step -0.4 * 0.8 = -0.32, a rise of 0.68 from -1;
    // at sample 1700 shape 11 has reached about 0.0034, which gives -0.9977.
    g->RenderStepSequence(steps.data(), 0.8);
    for (const auto& [i, expected] : {std::pair{5, 0.5600000023841858},
                                      {1700, -0.997687578201294},
                                      {2000, -0.9213477969169617},
                                      {4000, -0.7463523149490356},
                                      {6000, -0.6087976694107056},
                                      {7777, -0.8987292051315308}})
        EXPECT_FLOAT_EQ(steps[i], static_cast<float>(expected)) << i;
}

TEST(SignalGenerator, RotationSkewsAndHalvingMoveTheCycle) {
    const auto g = NewGenerator();
    const Cycle sine = Base(5);
    struct Case {
        double Phase;
        int32_t Delay;
    };
    // A quarter turn is 2048 samples, and a negative quarter is the same as a delay of 8192 - 2048
    // = 6144. A full turn either way changes nothing. Whole-sample delays need no interpolation,
    // so the match is exact.
    for (const Case c : {Case{0.25, 2048}, Case{-0.25, 6144}, Case{1.0, 0}, Case{-1.0, 0}}) {
        g->Phase = c.Phase;
        g->Compute();
        EXPECT_EQ(MaxDifference(*g, Delayed(sine, c.Delay)), 0) << c.Phase;
    }
    g->Phase = 0;

    // The cubic through (0, 0) and (1, 1) with slope 3^Skew at both ends, at worked points.
    g->Skew = 0.5;
    g->Compute();
    const double p = std::sqrt(3.0);
    for (const int32_t i : {0, 1000, 4096, 7000, 8191}) {
        const double t = i / 8191.0;
        // At t = 1 the terms add up to 1 whatever p is, so the skew bends the path through the
        // cycle but keeps both ends in place. The position is rounded to single precision before
        // it is scaled, as in the table's own computation.
        const auto y = static_cast<float>((2 * p - 2) * t * t * t + (3 - 3 * p) * t * t + p * t);
        EXPECT_NEAR(g->Table[i], Read(sine, y * 8191.0), 1e-6) << i;
    }
    g->Skew = 0;
    for (const double fullSkew : {0.3, -0.3}) {
        g->FullSkew = fullSkew;
        g->Compute();
        const double q = std::pow(10.0, 0.3);
        for (const int32_t i : {100, 4096, 8000}) {
            const double t = i / 8191.0;
            // A negative value is the positive curve turned about the centre. In the middle of the
            // cycle the positive one reads at about 0.25 and the negative one at about 0.75.
            const double at = fullSkew > 0 ? std::pow(t, q) : 1 - std::pow(1 - t, q);
            EXPECT_NEAR(g->Table[i], Read(sine, at * 8191), 1e-6) << fullSkew << " " << i;
        }
    }
    g->FullSkew = 0;

    g->ShapePosition = 12;  // the saw: its first half starts at 1 and its second at 0.5
    g->Halve = 0.5;
    g->Compute();
    // At 0.5 the first half of the shape is stretched over three quarters of the table, so the
    // second half begins around sample 6143.
    EXPECT_EQ(g->Table[6143], Base(12)[4096]);
    EXPECT_EQ(g->Table[0], 1);
    // At the lower limit the first half is squeezed into the first two samples and the second half
    // fills the rest.
    g->Halve = -1;
    g->Compute();
    EXPECT_EQ(g->Table[2], Base(12)[4096]);
    EXPECT_EQ(g->Table[1], Base(12)[4095]);
}

TEST(SignalGenerator, AddedHarmonicsPlayTheShapeFaster) {
    const auto g = NewGenerator();
    // Element k stands for harmonic k + 2, since the shape itself is the first.
    g->HarmonicLevels[0] = 0.5;    // harmonic 2
    g->HarmonicLevels[2] = -0.25;  // harmonic 4, a quarter cycle late
    // Whole turns of a phase drop out: 1.25 acts as 0.25 in the expected sum below.
    g->HarmonicPhases[2] = 1.25;
    g->Compute();
    Cycle expected(kN);
    for (int32_t i = 0; i < kN; ++i) {
        const double theta = 2 * kPi * i / kN;
        expected[i] = std::sin(theta) + 0.5 * std::sin(2 * theta) - 0.25 * std::sin(4 * theta + 2 * kPi * 0.25);
    }
    EXPECT_LT(MaxDifference(*g, Normalised(expected)), 2e-6);
}

TEST(SignalGenerator, LayersMixByTheirDepths) {
    const auto g = NewGenerator();
    g->EnvelopeDepth = 1;
    g->Compute();
    REnvelopeComputer computer;
    computer.Build(g->Envelope);
    Cycle envelope(kN);
    // The expected cycle comes from the envelope computer directly. At full depth the envelope
    // replaces the shape entirely.
    for (int32_t i = 0; i < kN; ++i) envelope[i] = computer.GetItemAt(i / 8192.0).GetValue(i / 8192.0);
    EXPECT_LT(MaxDifference(*g, Normalised(envelope)), 1e-6);
    EXPECT_EQ(g->Table[2048], 1);
    EXPECT_EQ(g->Table[6144], -1);

    g->EnvelopeDepth = 0;
    g->StepDepth = 1;
    g->StepItemCount = 3;
    g->StepValues[0] = 1, g->StepValues[1] = -1, g->StepValues[2] = 0.5f;
    g->Compute();
    // A third of the table is 2730.67 samples. Steps begin at the rounded-down boundary, so the
    // second one starts at 2730 and the third at 5461.
    for (const auto& [from, to, value] : {std::tuple{0, 2730, 1.0f}, {2730, 5461, -1.0f}, {5461, kN, 0.5f}})
        for (int32_t i = from; i < to; ++i) ASSERT_EQ(g->Table[i], value) << i;

    // Over the shape the steps enter with the square of their depth.
    g->StepDepth = 0.5;
    g->Compute();
    Cycle mix(kN);
    // With depth 0.5 the shape keeps 1 - 0.5 and the steps get 0.5 * 0.5 = 0.25.
    for (int32_t i = 0; i < kN; ++i) mix[i] = 0.5 * Base(5)[i] + 0.25 * (i < 2730 ? 1 : i < 5461 ? -1 : 0.5);
    EXPECT_LT(MaxDifference(*g, Normalised(mix)), 1e-6);

    // A quiet custom cycle alone is amplified by at most 10.
    g->StepDepth = 0;
    RAudioFile quiet;
    quiet.Create(1, kN);
    for (int32_t i = 0; i < kN; ++i) quiet.Data[0][i] = static_cast<float>(std::sin(2 * kPi * i / kN));
    g->SetCustomSample(quiet);
    // The stored cycle is made quiet after loading, so the result does not hinge on how loading
    // treats the level of the file.
    for (float& v : g->CustomSample) v *= 0.05f;
    g->CustomSampleDepth = 1;
    g->Compute();
    // The peak of 0.05 is divided by the floor of 0.1 and not by itself, which leaves 0.5.
    EXPECT_NEAR(RVector::PeakAbs(g->Table.data(), kN), 0.5, 1e-6);
    g->HasCustomSample = false;
    g->Compute();
    // Without a custom cycle the depth is forced to 0; a depth left at 1 would mute the shape and
    // leave nothing to hear.
    EXPECT_EQ(g->CustomSampleDepth, 0);
    EXPECT_EQ(MaxDifference(*g, Base(5)), 0);
}

TEST(SignalGenerator, StepShapesStretchOverTheirSteps) {
    const auto g = NewGenerator();
    g->StepItemCount = 2;
    g->StepValues[0] = 0.5f;
    g->StepTypes[0] = 1;  // linear up
    std::vector<float> out(kN);
    g->RenderStepSequence(out.data(), 1.0);
    const float* up = RSignalGenerator::GetStepShape(1);
    EXPECT_EQ(out[0], -1.0f);  // based at the lowest: from -1 up to the value
    // One step covers 4096 samples, so sample 2048 reads the shape at 512 of 1024. The shape is
    // scaled by the distance from -1 to 0.5, which is 1.5, then moved down by 1. The cast sits
    // where the rounding to float happens, as the comparison is exact.
    EXPECT_EQ(out[2048], static_cast<float>(up[512] * 1.5) - 1.0f);
    EXPECT_EQ(out[4096], -1.0f);  // the second step, flat, at its value -1
    g->StepBaseLowest = false;
    g->RenderStepSequence(out.data(), 0.5);
    // Without the low base a step grows from 0: value 0.5 times depth 0.5 gives the factor 0.25.
    EXPECT_EQ(out[2048], static_cast<float>(up[512] * 0.25));
    EXPECT_EQ(out[8191], -0.5f);
}

TEST(SignalGenerator, TransferCurvesMapPositionsAndValues) {
    const auto g = NewGenerator();
    g->TransformEnable = true;
    // Positions reach 8192 at the last sample, which wraps round to the start.
    g->Compute();
    // The straight curve reads position i * 8192 / 8191: the last sample takes the value of sample 0.
    const Cycle sine = Base(5);
    EXPECT_EQ(g->Table[8191], sine[0]);
    EXPECT_NEAR(g->Table[4000], Read(sine, 4000 * 8192.0 / 8191), 1e-6);
    g->TransformEnable = false;

    // Values above 0 are halved.
    g->AmplitudeTransformEnable = true;
    REnvelopePoint middle;
    // The curve now runs through (-1, -1), (0, 0) and (1, 0.5). The new point goes between the
    // ends because points are kept in order of X; afterwards the right end has index 2.
    g->AmplitudeTransform.Points.insert(g->AmplitudeTransform.Points.begin() + 1, middle);
    g->AmplitudeTransform.Points[2].Y = 0.5;
    g->Compute();
    for (const int32_t i : {100, 2048, 5000, 6144})
        EXPECT_NEAR(g->Table[i], sine[i] > 0 ? sine[i] / 2 : sine[i], 1e-6) << i;
}

TEST(SignalGenerator, SmoothingIsACircularGaussianConvolution) {
    // Both ways of convolving are held to the same directly summed result.
    for (const double smoothness : {0.02, 0.5}) {  // radius 6 directly, radius 128 by FFT
        const auto g = NewGenerator();
        g->ShapePosition = 11;  // the rectangle
        g->Smoothness = smoothness;
        g->Compute();
        const double w = smoothness * 256;
        const auto r = static_cast<int32_t>(std::ceil(w));
        std::vector<double> taps(2 * r + 1);
        double sum = 0;
        // The bell is cut off at about e^-4 of its height, where j reaches w. Dividing by the sum
        // further down keeps the level of a flat stretch unchanged.
        for (int32_t j = -r; j <= r; ++j) sum += taps[j + r] = std::exp(-std::pow(2 * j / w, 2));
        Cycle expected(kN, 0.0);
        const Cycle rectangle = Base(11);
        for (int32_t i = 0; i < kN; ++i)
            for (int32_t j = -r; j <= r; ++j) expected[i] += taps[j + r] / sum * rectangle[((i + j) % kN + kN) % kN];
        EXPECT_LT(MaxDifference(*g, Normalised(expected)), 2e-5) << smoothness;
    }
}

// The kernel is rebuilt when the rounded-up width changes, not at every new width. Both 10.8 and
// 10.2 round up to 11, so the taps of the first stay in use; the result thus depends on the order
// in which widths are set.
TEST(SignalGenerator, AWidthOfTheSameCeilingKeepsTheKernel) {
    RSmoothingFilter filter;
    filter.SetWidth(10.8);
    const std::vector<float> taps(filter.GetTaps(), filter.GetTaps() + 23);
    filter.SetWidth(10.2);
    EXPECT_EQ(filter.GetRadius(), 11);
    EXPECT_EQ(std::vector<float>(filter.GetTaps(), filter.GetTaps() + 23), taps);
    EXPECT_NEAR(RVector::Sum(taps.data(), 23), 1, 1e-6);
    // Width 0 turns the filter into a plain copy.
    filter.SetWidth(0);
    std::vector<float> in = {1, 2, 3}, out(3);
    filter.Process(out.data(), in.data(), 3, true);
    EXPECT_EQ(out, in);
}

TEST(SignalGenerator, HarmonicsModeSumsSinesOfSquaredLevels) {
    const auto g = NewGenerator();
    g->Mode = RSignalGeneratorMode::Harmonics;
    g->Compute();
    EXPECT_LT(MaxDifference(*g, Base(5)), 1e-6);
    // Confirms the sign: the cycle starts upwards, as a sine does.
    EXPECT_GT(g->Table[1], 0);

    g->HarmonicsCount = 5;
    const float levels[5] = {0.5f, 1, 0, 0.7f, 0.3f}, phases[5] = {0.1f, 0, 0.5f, 0.75f, 0.3f};
    for (int32_t k = 0; k < 5; ++k) g->Magnitudes[k] = levels[k], g->Phases[k] = phases[k];
    // Set to full level so that reading one harmonic too many would show clearly in the table.
    g->Magnitudes[5] = 1;  // beyond the count
    g->Compute();
    Cycle expected(kN, 0.0);
    for (int32_t m = 0; m < kN; ++m)
        for (int32_t k = 0; k < 5; ++k)
            expected[m] += levels[k] * levels[k] * std::sin(2 * kPi * (k + 1) * m / kN + 2 * kPi * phases[k]);
    EXPECT_LT(MaxDifference(*g, Normalised(expected)), 2e-6);

    g->Magnitudes.fill(0);
    g->Compute();
    // All levels at 0 give exact silence, closing sample included, and no division by a zero peak.
    EXPECT_EQ(RVector::PeakAbs(g->Table.data(), kN + 1), 0);
}

TEST(SignalGenerator, ACycleAnalysedIntoHarmonicsSoundsTheSame) {
    const auto g = NewGenerator();
    std::vector<float> cycle(kN);
    for (int32_t m = 0; m < kN; ++m) cycle[m] = static_cast<float>(std::sin(2 * kPi * 3 * m / kN + 2 * kPi * 0.25));
    g->SetHarmonicsFromCycle(cycle.data());
    EXPECT_EQ(g->Mode, RSignalGeneratorMode::Harmonics);
    // Index 2 is the third harmonic. The stored level is the root of the amplitude, which the
    // synthesis squares again.
    EXPECT_NEAR(g->Magnitudes[2], 1, 1e-6);
    EXPECT_NEAR(g->Phases[2], 0.25, 1e-5);
    for (int32_t k = 0; k < RSignalGenerator::kMaxHarmonics; ++k) {
        if (k != 2) {
            // Because levels are roots, a bound of 1e-3 means an amplitude below 1e-6.
            EXPECT_LT(g->Magnitudes[k], 1e-3) << k;
        }
    }

    // A shape of many harmonics: its own table, analysed, comes back within the first 32 harmonics' reach.
    const auto shaped = NewGenerator();
    shaped->ShapePosition = 6;
    shaped->Compute();
    // The copy leaves out the closing sample and has to be taken first, since the analysis
    // overwrites the table it is given.
    const Cycle before(shaped->Table.begin(), shaped->Table.end() - 1);
    shaped->SetHarmonicsFromCycle(shaped->Table.data());
    // No Compute is needed in between: the analysis renders the table itself.
    EXPECT_LT(MaxDifference(*shaped, before), 1e-3);
}

TEST(SignalGenerator, SettingsOutOfRangeAreBroughtIntoIt) {
    const auto g = NewGenerator();
    g->StepDepth = 1;
    g->StepItemCount = 1000;
    g->StepTypes.fill(100);
    g->StepValues[0] = 7;
    g->Halve = 5;
    // NaN and infinity both fall back to 0, whereas finite values out of range go to the nearest
    // limit.
    g->Skew = NAN;
    g->FullSkew = INFINITY;
    g->Smoothness = -1;
    g->HarmonicLevels[3] = 9;
    g->HarmonicPhases[3] = -0.25;
    g->Compute();
    EXPECT_EQ(g->StepItemCount, 32);
    EXPECT_EQ(g->StepTypes[5], 36);
    EXPECT_EQ(g->StepValues[0], 1);
    EXPECT_EQ(g->Halve, 1);
    EXPECT_EQ(g->Skew, 0);
    EXPECT_EQ(g->FullSkew, 0);
    EXPECT_EQ(g->Smoothness, 0);
    EXPECT_EQ(g->HarmonicLevels[3], 1);
    for (const float v : g->Table) ASSERT_TRUE(std::isfinite(v));

    g->HasCustomSample = true;
    g->CustomSampleDepth = 0.5;
    // Stored samples are corrected as well: NaN becomes 0 and 1e30 becomes 1, so no bad value can
    // spread through the smoothing or the scaling.
    g->CustomSample.fill(NAN);
    g->CustomSample[7] = 1e30f;
    g->Compute();
    EXPECT_EQ(g->CustomSample[0], 0);
    EXPECT_EQ(g->CustomSample[7], 1);
    for (const float v : g->Table) ASSERT_TRUE(std::isfinite(v));

    g->Mode = RSignalGeneratorMode::Harmonics;
    g->HarmonicsCount = -4;
    g->Magnitudes[0] = NAN;
    g->Compute();
    // No harmonics at all is a valid setting, unlike the step count, which has a minimum of 1.
    EXPECT_EQ(g->HarmonicsCount, 0);
    EXPECT_EQ(g->Magnitudes[0], 0);
    g->HarmonicsCount = 999;
    g->Compute();
    EXPECT_EQ(g->HarmonicsCount, 256);
}

TEST(SignalGenerator, ACopyKeepsItsOwnLockAndOutlivesItsSource) {
    auto source = NewGenerator();
    source->ShapePosition = 9;
    source->Smoothness = 0.3;
    source->Compute();
    const auto copy = NewGenerator();
    // Set to false to show that the flag belongs to the copy and is not taken over with the
    // settings.
    copy->CopySettings = false;
    copy->Assign(*source);
    EXPECT_EQ(copy->ShapePosition, 9);
    EXPECT_EQ(copy->Table, source->Table);
    EXPECT_EQ(copy->Envelope, source->Envelope);
    EXPECT_EQ(copy->Synchronizer, &copy->Lock);
    EXPECT_EQ(copy->DataSource, copy.get());
    EXPECT_FALSE(copy->CopySettings);
    // With the source destroyed, any pointer that the copy still held into it would be used after
    // its memory was freed by the computation below.
    source.reset();
    copy->Compute();
    EXPECT_EQ(copy->Table[kN], copy->Table[0]);
}

// Holds the source's lock on this thread while another thread copies. The assignment must take
// that lock, so that it cannot read settings and table halfway through a change.
TEST(SignalGenerator, ACopyWaitsWhileTheSourceIsLocked) {
    const auto source = NewGenerator();
    const auto copy = NewGenerator();
    source->ShapePosition = 12;
    source->Compute();
    // Written by one thread and read by the other, so it has to be atomic.
    std::atomic<bool> copied = false;
    source->Lock.Acquire();
    std::thread copier([&] {
        copy->Assign(*source);
        copied = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(copied);
    // Released before the join, as the copier cannot finish while the lock is held and the join
    // would wait forever.
    source->Lock.Release();
    copier.join();
    EXPECT_TRUE(copied);
    EXPECT_EQ(copy->Table, source->Table);
}

TEST(SignalGenerator, RandomHarmonicsSettingsStayWithinTheirRanges) {
    // A fixed seed makes the count of the sharpened cases below the same in each run.
    RLibrary::RandomSeed = 5;
    const auto g = NewGenerator();
    int32_t sharpenedDown = 0;
    for (int32_t i = 0; i < 400; ++i) {
        g->RandomizeHarmonicsGenerator(1);
        sharpenedDown += g->PostSharpen == -1;
        for (const double v : {g->Harmonicity, g->Slope, g->PostSharpen}) ASSERT_TRUE(v >= -1 && v <= 1);
        for (const double v : {g->Fullness, g->FundamentalMinimum, g->PostNoise, g->SampleRatio})
            ASSERT_TRUE(v >= 0 && v <= 1);
    }
    // About half of the draws end at exactly -1. For 400 even chances the standard deviation is
    // 10, so 40 leaves wide room.
    EXPECT_NEAR(sharpenedDown, 200, 40);

    const double before[] = {g->Harmonicity, g->Slope, g->Fullness, g->PostClean, g->SampleRatio};
    const uint64_t seed = g->Seed;
    // The argument limits how far a setting moves from where it was: with 0.1 no listed value
    // changes by more than 0.1, apart from rounding.
    g->RandomizeHarmonicsGenerator(0.1);
    const double after[] = {g->Harmonicity, g->Slope, g->Fullness, g->PostClean, g->SampleRatio};
    for (int32_t i = 0; i < 5; ++i) EXPECT_LE(std::abs(after[i] - before[i]), 0.1 + 1e-12) << i;
    EXPECT_EQ(g->Seed, seed);
}

TEST(SignalGeneratorVectors, LinearResamplingKeepsTheEnds) {
    std::vector<float> in(4096);
    for (int32_t i = 0; i < 4096; ++i) in[i] = static_cast<float>(i);
    std::vector<float> out(8000);
    RVector::ResampleLinear(out.data(), 2, in.data(), 4096);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 4095);
    // A single output sample has no interval to divide by, and it takes the first input sample.
    RVector::ResampleLinear(out.data(), 1, in.data(), 4096);
    EXPECT_EQ(out[0], 0);
    RVector::ResampleLinear(out.data(), 8000, in.data(), 4096);
    EXPECT_EQ(out[7999], 4095);
    // Drift of the position must never make it step backwards, so a rising input has to stay
    // rising.
    for (int32_t i = 1; i < 8000; ++i) ASSERT_GE(out[i], out[i - 1]) << i;
    // The positions are summed in single precision, as the stored cycles were made: they drift a little.
    EXPECT_NEAR(out[4000], 4000 * 4095.0 / 7999, 0.25);

    std::vector<float> values = {2, 4, 3}, flat = {1, 1};
    // Input and output may be the same array. The lowest value 2 maps to 0, the highest 4 to 1,
    // and 3 to 0.5.
    RVector::NormalizeRange(values.data(), values.data(), 3);
    EXPECT_EQ(values, (std::vector<float>{0, 1, 0.5f}));
    // Equal values have a range of 0; they are left as they are instead of being divided by it.
    RVector::NormalizeRange(flat.data(), flat.data(), 2);
    EXPECT_EQ(flat, (std::vector<float>{1, 1}));
}

}  // namespace
