/*
 * Makes pairs of synthetic tracks whose lag and kinship are known, correlates them, and returns
 * each result beside the conditions that produced it. Each of the three measurements sets up one
 * correlator for the capture length, then turns signals into captures with it and correlates these
 * within the same window. Materials and filters are passed as functions, so that every combination
 * takes the same path. Noise seeds are fixed and differ between the two tracks of a pair, which
 * keeps their noise independent.
 */
#include "support/syncor/correlator_table.h"

#include <algorithm>

#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"

namespace CorrelatorTable {

using Verdict = SyncorCorrelator::Verdict;

// Reads kHalf samples from kSkip on, so `source` must hold at least kSkip + kHalf. The second half
// of Samples stays zero, and the energy is taken over the first half only. Track() points into
// this object, which must therefore outlive the correlation that uses it.
Capture::Capture(SyncorCorrelator& correlator, const Signal& source) : Samples(kLength) {
    std::copy_n(source.begin() + kSkip, kHalf, Samples.begin());
    SyncorCorrelator::Prepare(Samples.data(), kHalf, 0.0f, Energy);
    correlator.Transform(Samples.data(), Sampled);
}

// Seed 1 speaks at the plain rate and seed 2 as if at 1.13 times it; seeds count from 1.
Signal Speech(size_t length, uint32_t seed) {
    return SpeechLike(length, kRate * (1 + 0.13 * (seed - 1)), seed);
}

const char* GetVerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Found: return "found";
        case Verdict::Beyond: return "beyond";
        case Verdict::Imprecise: return "imprecise";
        default: return "no common signal";
    }
}

namespace {

// Fixes the rate, so that the generator fits the Material signature.
Signal Drums(size_t length, uint32_t seed) {
    return DrumsLike(length, kRate, seed);
}

/// The filters of the table's tracks: none, a low-pass and a room.
Signal AsItIs(const Signal& signal) {
    // Lets the unfiltered case run through the same code as the filtered ones.
    return signal;
}

Signal LowPassedAt2k(const Signal& signal) {
    return LowPassed(signal, 2000, kRate);
}

Signal InARoom(const Signal& signal) {
    return Reverberated(signal, kRate);
}

struct MaterialCase {
    const char* Name;
    Material Make;
};

struct FilterCase {
    const char* Name;
    Filter Apply;
};

}  // namespace

// Gives 72 rows: three materials, two noise levels, three filters and four pairs. The names in the
// rows point to string literals and stay valid after the return.
std::vector<PairRow> MeasurePairs() {
    const MaterialCase materials[] = {
        {"noise", Noise},
        {"drums", Drums},
        {"speech", Speech},
    };
    const FilterCase filters[] = {
        {"plain", AsItIs},
        {"low-passed", LowPassedAt2k},
        {"reverberated", InARoom},
    };
    struct Pair {
        const char* Name;
        int32_t Lag;
        bool Related;
    };
    // Lag 720 lies outside the window of 480 that is searched, yet the tracks are related. The
    // unrelated pair takes its track from the second seed's material, unmoved.
    const Pair pairs[] = {
        {"lag 137", 137, true}, {"lag -301", -301, true}, {"lag 720", 720, true}, {"unrelated", 0, false}};
    SyncorCorrelator correlator;
    correlator.Setup(kLength);
    std::vector<PairRow> rows;
    for (const MaterialCase& material : materials) {
        for (const double snr : {20.0, 0.0}) {
            for (const FilterCase& filter : filters) {
                const Signal source = material.Make(kMaterialLength, 1);
                const Signal other = material.Make(kMaterialLength, 2);
                // The reference is never filtered, so one capture serves all four pairs.
                const Capture reference(correlator, WithNoise(source, snr, 11));
                for (const Pair& pair : pairs) {
                    const Signal moved = MakeTrack(pair.Related ? source : other, pair.Lag, 1.0f);
                    // Noise is added after the filter, so the filter shapes the signal alone and
                    // the noise keeps its full band.
                    const Capture track(correlator, WithNoise(filter.Apply(moved), snr, 12));
                    // Picks out the rows by address: the second material is drums and the first
                    // filter is none. Reordering either array changes which rows are marked. Drums
                    // reverberated at 0 dB are marked, the same at 20 dB are not.
                    const bool blurred = &material == &materials[1] && snr == 0 && &filter != &filters[0];
                    rows.push_back({material.Name, snr, filter.Name, pair.Name, pair.Lag, pair.Related, blurred,
                                    correlator.Correlate(reference.Track(), track.Track(), 0, kWindow)});
                }
            }
        }
    }
    return rows;
}

// Gives 32 rows: four cases, two lags, either side filtered, and two noise seeds.
std::vector<SweepRow> MeasureSweep() {
    struct SweepCase {
        const char* Name;
        Material Make;
        double Snr;
        bool MayBeImprecise;
    };
    const SweepCase cases[] = {
        {"drums", Drums, 0, true},
        {"drums", Drums, 20, false},
        {"speech", Speech, 0, false},
        {"noise", Noise, 0, false},
    };
    SyncorCorrelator correlator;
    correlator.Setup(kLength);
    std::vector<SweepRow> rows;
    for (const SweepCase& test : cases) {
        const Signal source = test.Make(kMaterialLength, 1);
        const Signal filtered = LowPassedAt2k(source);
        for (const int32_t lag : {137, -301}) {
            for (const bool filterReference : {false, true}) {
                // Just one side of a pair is low-passed: where the reference is filtered, the
                // moved track comes from the plain source, and the other way round.
                const Signal moved = MakeTrack(filterReference ? source : filtered, lag, 1.0f);
                for (uint32_t seed = 0; seed < 2; ++seed) {
                    // Seed 0 uses noise 300 and 301 for the two sides, seed 1 uses 302 and 303, so
                    // no noise is shared within a case's pair or between its seeds.
                    const Capture reference(correlator,
                                            WithNoise(filterReference ? filtered : source, test.Snr, 300 + 2 * seed));
                    const Capture track(correlator, WithNoise(moved, test.Snr, 301 + 2 * seed));
                    rows.push_back({test.Name, test.Snr, test.MayBeImprecise, lag, filterReference, seed,
                                    correlator.Correlate(reference.Track(), track.Track(), 0, kWindow)});
                }
            }
        }
    }
    return rows;
}

// Correlates the same two captures twice per case, so that the rows compare the two ways of
// searching on identical input.
std::vector<ShortcutRow> MeasureShortcuts() {
    struct ShortcutCase {
        const char* Name;
        Material Make;
        Filter Apply;
        double Snr;
        int32_t Lag;
        bool Related;
    };
    const ShortcutCase cases[] = {
        {"noise", Noise, AsItIs, 20, 137, true},
        {"noise low-passed", Noise, LowPassedAt2k, 0, -301, true},
        {"drums low-passed", Drums, LowPassedAt2k, 0, 137, true},
        {"drums reverberated", Drums, InARoom, 0, -301, true},
        {"speech low-passed", Speech, LowPassedAt2k, 0, 137, true},
        {"speech beyond", Speech, AsItIs, 20, 720, true},
        {"speech unrelated", Speech, AsItIs, 0, 0, false},
    };
    SyncorCorrelator correlator;
    correlator.Setup(kLength);
    std::vector<ShortcutRow> rows;
    for (const ShortcutCase& test : cases) {
        const Signal source = test.Make(kMaterialLength, 1);
        const Capture reference(correlator, WithNoise(source, test.Snr, 21));
        // An unrelated track is made from seed 2, where the reference has seed 1.
        const Signal moved = MakeTrack(test.Related ? source : test.Make(kMaterialLength, 2), test.Lag, 1.0f);
        const Capture track(correlator, WithNoise(test.Apply(moved), test.Snr, 22));
        ShortcutRow row{test.Name, {}, {}};
        // The flag belongs to the shared correlator and stays as the previous case left it, so it
        // is set before each of the two runs.
        correlator.Shortcuts = false;
        row.Plain = correlator.Correlate(reference.Track(), track.Track(), 0, kWindow);
        correlator.Shortcuts = true;
        row.Shortcut = correlator.Correlate(reference.Track(), track.Track(), 0, kWindow);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace CorrelatorTable
