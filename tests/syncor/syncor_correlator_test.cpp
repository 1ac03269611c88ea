#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "support/syncor/correlator_table.h"
#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"
#include "syncor/syncor_correlator.h"

namespace {

using namespace CorrelatorTable;
using Verdict = SyncorCorrelator::Verdict;

TEST(SyncorCorrelator, TracksShareAWaveformOnlyWhereTheyHoldOne) {
    // Drums heard twice, far apart and under noise, share their waveform; two kits do not. Nor do two tracks that
    // hold little above the lowest bin, whose captures' ends would line up where the captures start.
    const size_t length = kSkip + kHalf + 4 * kWindow;
    const Signal drums = DrumsLike(length, kRate, 1), other = DrumsLike(length, kRate, 2);
    const Signal low = LowPassed(drums, 150, kRate), otherLow = LowPassed(other, 150, kRate);
    const auto lowest = static_cast<int32_t>(SyncorCorrelator::kWaveformLowest * kLength / kRate);
    struct Case {
        const char* Name;
        const Signal& A;
        Signal B;
        bool Shared;
    };
    const Case cases[] = {
        {"one kit", drums, WithNoise(MakeTrack(drums, 1200, 0.2f), 0, 12), true},
        {"two kits", drums, other, false},
        {"two low kits", low, otherLow, false},
    };
    SyncorCorrelator correlator;
    correlator.Setup(kLength);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Capture a(correlator, c.A), b(correlator, c.B);
        const double stands = correlator.MeasureSharedWaveform(a.Track(), b.Track(), lowest, 4 * kWindow);
        EXPECT_EQ(stands >= SyncorCorrelator::kSharedWaveform, c.Shared) << stands;
    }
}

// Every related pair of the table must be found at its lag, every unrelated pair refused. A kick drum low-passed on
// one track and buried in noise on both shares too little to be placed to the sample, and reverberated its lobe may
// lean towards the reflections: either may be left out as imprecise, but never found anywhere else.
TEST(SyncorCorrelator, FindsRelatedPairsAndRefusesUnrelatedOnes) {
    const std::vector<PairRow> rows = MeasurePairs();
    ASSERT_EQ(rows.size(), 3u * 2 * 3 * 4);
    for (const PairRow& row : rows) {
        SCOPED_TRACE(std::string(row.Material) + " " + row.Filter + " " + row.Pair + " " + std::to_string(row.Snr));
        const SyncorCorrelator::Result& result = row.Result;
        if (!row.Related) {
            EXPECT_EQ(result.Kind, Verdict::NoCommonSignal);
            continue;
        }
        const bool inside = std::abs(row.Lag) <= kWindow;
        if (!inside || !row.Blurred || result.Kind != Verdict::Imprecise) {
            EXPECT_EQ(result.Kind, inside ? Verdict::Found : Verdict::Beyond);
            EXPECT_EQ(result.Lag, row.Lag);
            EXPECT_FALSE(result.Inverted);
        }
    }
}

// One drawing of the noise says little of a lag that noise moves: each material runs with several, and both lag
// signs, and with the filter on either track. Those that share enough are placed exactly every time; drums low-passed
// at 0 dB (which the plain correlation missed by up to 8 samples, in either direction alike) are placed exactly or
// left out, never elsewhere.
TEST(SyncorCorrelator, PlacesALowPassedTrackExactlyOrNotAtAll) {
    const std::vector<SweepRow> rows = MeasureSweep();
    ASSERT_EQ(rows.size(), 4u * 2 * 2 * 2);
    for (const SweepRow& row : rows) {
        SCOPED_TRACE(std::string(row.Material) + " at " + std::to_string(row.Snr) + " dB, lag " +
                     std::to_string(row.Lag) + (row.FilterReference ? ", reference" : ", track") +
                     " low-passed, seed " + std::to_string(row.Seed));
        if (row.MayBeImprecise && row.Result.Kind == Verdict::Imprecise) continue;
        EXPECT_EQ(row.Result.Kind, Verdict::Found);
        EXPECT_EQ(row.Result.Lag, row.Lag);
    }
}

// The passes that leave out what is not read give what the plain passes give, to the bits: pairs placed with and
// without weights, found, imprecise, beyond the window and unrelated.
TEST(SyncorCorrelator, ShortcutsGiveThePlainPassesBits) {
    const std::vector<ShortcutRow> rows = MeasureShortcuts();
    ASSERT_EQ(rows.size(), 7u);
    for (const ShortcutRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const SyncorCorrelator::Result &expected = row.Plain, &result = row.Shortcut;
        EXPECT_EQ(result.Kind, expected.Kind);
        EXPECT_EQ(result.Lag, expected.Lag);
        EXPECT_EQ(result.Inverted, expected.Inverted);
        EXPECT_EQ(result.Height, expected.Height);
        EXPECT_EQ(result.Clearance, expected.Clearance);
        EXPECT_EQ(result.Outside, expected.Outside);
        EXPECT_EQ(result.OutsideClearance, expected.OutsideClearance);
        EXPECT_EQ(result.Spread, expected.Spread);
        EXPECT_EQ(result.Agreement, expected.Agreement);
        EXPECT_EQ(result.Margin, expected.Margin);
        EXPECT_EQ(result.Fraction, expected.Fraction);
    }
}

// Where a track lies between two samples, the top's fraction says on which side of the lag and how far: low-passed
// noise delayed by 137.25 and 137.75 samples, by the mix of its two neighbours, and on the sample.
TEST(SyncorCorrelator, PlacesTheTopBetweenTwoSamples) {
    const size_t length = kSkip + kHalf + 4 * kWindow;
    SyncorCorrelator correlator;
    correlator.Setup(kLength);
    const Signal source = LowPassed(Noise(length, 5), 2000, kRate);
    const Capture reference(correlator, source);
    for (const double delay : {137.0, 137.25, 137.75}) {
        SCOPED_TRACE(delay);
        const auto whole = static_cast<int32_t>(std::floor(delay));
        const auto part = static_cast<float>(delay - whole);
        const Signal early = MakeTrack(source, whole, 1 - part), late = MakeTrack(source, whole + 1, part);
        Signal moved(early.size());
        for (size_t n = 0; n < moved.size(); ++n) moved[n] = early[n] + late[n];
        const Capture track(correlator, moved);
        const SyncorCorrelator::Result result = correlator.Correlate(reference.Track(), track.Track(), 0, kWindow);
        ASSERT_EQ(result.Kind, Verdict::Found);
        EXPECT_EQ(result.Lag, std::lround(delay));
        EXPECT_NEAR(result.Lag + result.Fraction, delay, 0.05);
    }
}

// A far track that hears a loud reflection just after the direct sound: the reflection keeps the peak from standing
// clear of the window, but not of the lags towards the earlier track, whichever of the two is the reference. A rival
// on that side counts: a second source heard earlier.
TEST(SyncorCorrelator, MeasuresTheClearanceTowardsTheEarlierTrack) {
    const size_t length = kSkip + kHalf + 4 * kWindow;
    SyncorCorrelator correlator;
    correlator.Setup(kLength);
    const Signal source = Noise(length, 5), other = Noise(length, 6);
    const Signal close = MakeTrack(source, 0, 1.0f);
    Signal far = MakeTrack(source, 365, 0.5f), rival = far;
    const Signal reflection = MakeTrack(source, 398, 0.4f), earlier = MakeTrack(source, 200, 0.4f);
    for (size_t n = 0; n < far.size(); ++n) {
        far[n] += reflection[n];
        rival[n] += earlier[n];
    }
    const Capture closeCapture(correlator, close), farCapture(correlator, far), rivalCapture(correlator, rival);
    for (const bool farIsReference : {false, true}) {
        SCOPED_TRACE(farIsReference ? "the far track the reference" : "the close track the reference");
        const auto measure = [&](const Capture& late) {
            return farIsReference ? correlator.Correlate(late.Track(), closeCapture.Track(), 0, kWindow)
                                  : correlator.Correlate(closeCapture.Track(), late.Track(), 0, kWindow);
        };
        const SyncorCorrelator::Result reflected = measure(farCapture);
        ASSERT_EQ(reflected.Kind, Verdict::Found);
        EXPECT_EQ(reflected.Lag, farIsReference ? -365 : 365);
        EXPECT_NEAR(reflected.Clearance, 1.25, 0.1);
        EXPECT_GT(reflected.ClearOfReflections, 3.0);
        const SyncorCorrelator::Result beside = measure(rivalCapture);
        EXPECT_NEAR(beside.ClearOfReflections, 1.25, 0.1);
    }
}

// The peak of a range read from its blocks' peaks is the peak of every value there, and found at its first place:
// ranges within one block, from and to block edges and beside them, and a magnitude that peaks twice.
TEST(SyncorCorrelator, FindsPeaksFromTheBlocksPeaks) {
    constexpr int32_t step = SyncorCorrelator::kEnergyStep, count = 16 * step + 5;
    Signal heights = Noise(count, 3);
    heights[2 * step + 7] = 2.0f;
    heights[9 * step] = -2.0f;
    heights[9 * step - 1] = 1.5f;
    Signal peaks((count + step - 1) / step, 0.0f);
    for (int32_t i = 0; i < count; ++i) peaks[i / step] = std::max(peaks[i / step], std::fabs(heights[i]));
    const int32_t edges[] = {0,
                             1,
                             step - 1,
                             step,
                             step + 1,
                             2 * step + 7,
                             2 * step + 8,
                             9 * step - 1,
                             9 * step,
                             9 * step + 1,
                             16 * step - 1,
                             16 * step,
                             count};
    for (const int32_t begin : edges) {
        for (const int32_t end : edges) {
            SCOPED_TRACE(std::to_string(begin) + " to " + std::to_string(end));
            float expected = 0;
            int32_t first = -1;
            for (int32_t i = begin; i < end; ++i) expected = std::max(expected, std::fabs(heights[i]));
            for (int32_t i = begin; i < end && first < 0; ++i) first = std::fabs(heights[i]) == expected ? i : -1;
            EXPECT_EQ(SyncorCorrelator::PeakBetween(heights.data(), peaks.data(), begin, end), expected);
            if (end > begin) {
                EXPECT_EQ(SyncorCorrelator::FindMagnitudeBetween(heights.data(), peaks.data(), begin, end, expected),
                          first);
            }
        }
    }
}

}  // namespace

namespace {

TEST(SyncorCorrelator, PreparesACaptureAsGateAndRunningEnergy) {
    // Not a whole number of energy steps, nor of four samples; a few samples that are no finite number, as a broken
    // plug-in before this one may pass, among the four side by side and in the last few, measure as silence.
    constexpr int32_t half = 1001;
    constexpr float noiseFloor = 0.5f;
    constexpr float infinite = std::numeric_limits<float>::infinity();
    Signal signal = Noise(half, 1);
    for (const auto& [at, bad] : {std::pair{7, NAN}, {300, infinite}, {301, -infinite}, {999, NAN}, {1000, infinite}}) {
        signal[at] = bad;
    }
    Signal mono = signal;
    std::vector<double> energy;
    EXPECT_TRUE(SyncorCorrelator::Prepare(mono.data(), half, noiseFloor, energy));

    std::vector<double> expected{0.0};
    double sum = 0;
    for (int32_t i = 0; i < half; ++i) {
        float sample = signal[i];
        if (!std::isfinite(sample) || std::fabs(sample) < noiseFloor) sample = 0.0f;
        ASSERT_EQ(mono[i], sample) << i;
        sum += double{sample} * sample;
        if ((i + 1) % SyncorCorrelator::kEnergyStep == 0 || i + 1 == half) expected.push_back(sum);
    }
    ASSERT_EQ(energy.size(), expected.size());
    for (size_t k = 0; k < energy.size(); ++k) EXPECT_NEAR(energy[k], expected[k], 1e-12 * sum) << k;

    // Below the floor throughout, or no finite number: nothing to measure.
    for (const float value : {0.25f, NAN, infinite}) {
        Signal quiet(half, value);
        EXPECT_FALSE(SyncorCorrelator::Prepare(quiet.data(), half, noiseFloor, energy)) << value;
        EXPECT_EQ(quiet, Signal(half, 0.0f)) << value;
        EXPECT_EQ(energy.back(), 0.0) << value;
    }
}

// Where the energy of two tracks' correlation arrives outside the window: a far microphone hears its source smeared
// by the room, so the arrival, not a single peak, says how far it lies. It must land where the copy lies, either
// way of the reference, and a copy within reach must not seem to arrive outside.
TEST(SyncorSourceMap, FindsWhereAFarCopysEnergyArrives) {
    struct Case {
        int32_t Lag;
        bool Beyond;
    };
    const Case cases[] = {{700, true}, {-650, true}, {1200, true}, {300, false}, {-470, false}};
    const Signal source = DrumsLike(kSkip + kHalf + 4096, kRate, 5);
    SyncorSourceMap map;
    for (const Case& test : cases) {
        SCOPED_TRACE("lag " + std::to_string(test.Lag));
        // The copy heard directly and through a room: the same passage smeared over 30 ms.
        Signal far = Reverberated(MakeTrack(source, test.Lag, 1.0f), kRate);
        const Signal direct = MakeTrack(source, test.Lag, 0.5f);
        for (size_t t = 0; t < far.size(); ++t) far[t] += direct[t];
        const Signal tracks[] = {source, MakeTrack(source, 0, 1.0f, 0.1f, 2), far};
        map.Start(3, kHalf, kRate, kWindow);
        for (const Signal& track : tracks) map.AddTrack(track.data() + kSkip, 0);
        map.Map();
        SyncorSourceMap::Arrival arrival;
        map.FindBeyond(2, 0, arrival);
        if (test.Beyond) {
            EXPECT_LE(std::abs(arrival.Lag - test.Lag), SyncorSourceMap::kFarZone * std::abs(test.Lag));
            EXPECT_GE(arrival.Clearance, 2.0);
        } else {
            EXPECT_LT(arrival.Clearance, 1.0);
        }
    }
}

}  // namespace

namespace {

// A microphone beside a drum that never plays holds only the other drums' bleed: lined up on it, it lies where the
// neighbouring drum's sound reaches it, not where its own would. It hears a close reference's drum sooner than an
// overhead above the kit does, which lines up on that drum rightly.
TEST(SyncorSourceMap, TellsANeighboursBleedFromAnOverhead) {
    const size_t length = kSkip + kHalf + 4096;
    const Signal drums[] = {DrumsLike(length, kRate, 11), DrumsLike(length, kRate, 12), DrumsLike(length, kRate, 13)};
    // Each track: the delay and gain at which it hears each drum.
    struct Heard {
        int32_t Delay[3];
        float Gain[3];
    };
    const int32_t overhead = static_cast<int32_t>(0.0025 * kRate), beside = static_cast<int32_t>(0.0017 * kRate);
    const Heard heard[] = {
        {{overhead + 10, overhead, overhead + 20}, {0.5f, 0.5f, 0.5f}},  // the overhead
        {{0, 40, 50}, {1.0f, 0.15f, 0.1f}},                              // the first drum's microphone
        {{40, 0, 45}, {0.15f, 1.0f, 0.15f}},                             // the reference's drum
        {{50, 45, 0}, {0.1f, 0.15f, 1.0f}},                              // the third drum's
        {{70, beside, 60}, {0.1f, 0.3f, 0.1f}},                          // beside a drum that never plays
    };
    SyncorSourceMap map;
    map.Start(5, kHalf, kRate, kWindow);
    std::vector<Signal> tracks;
    for (size_t t = 0; t < std::size(heard); ++t) {
        Signal track(length, 0.0f);
        for (size_t d = 0; d < 3; ++d) {
            const Signal part = MakeTrack(drums[d], heard[t].Delay[d], heard[t].Gain[d]);
            for (size_t s = 0; s < length; ++s) track[s] += part[s];
        }
        tracks.push_back(std::move(track));
    }
    for (const Signal& track : tracks) map.AddTrack(track.data() + kSkip, 0);
    map.Map();
    for (int32_t t = 1; t < 4; ++t) EXPECT_TRUE(map.IsClose(t)) << t;
    EXPECT_FALSE(map.IsClose(0));
    EXPECT_FALSE(map.IsClose(4));
    // Against the reference's close microphone, both line up on its drum; only the overhead's placement stands.
    std::vector<SyncorSourceMap::Placement> placements;
    map.Measure(2, placements);
    ASSERT_EQ(placements[0].Kind, SyncorSourceMap::Verdict::Measured);
    EXPECT_EQ(placements[0].Lag, overhead);
    EXPECT_FALSE(map.HearsOnlyNeighbour(0, 2, placements[0]));
    ASSERT_EQ(placements[4].Kind, SyncorSourceMap::Verdict::Measured);
    EXPECT_NEAR(placements[4].Lag, beside, 1);
    EXPECT_TRUE(map.HearsOnlyNeighbour(4, 2, placements[4]));
    // A close microphone lines up on its own drum, however near.
    EXPECT_FALSE(map.HearsOnlyNeighbour(1, 2, placements[1]));
    // Against the overhead, a sound that the other hears from beside the kit is the neighbour's bleed too.
    map.Measure(0, placements);
    ASSERT_EQ(placements[4].Kind, SyncorSourceMap::Verdict::Measured);
    EXPECT_TRUE(map.HearsOnlyNeighbour(4, 0, placements[4])) << placements[4].Lag;
}

}  // namespace
