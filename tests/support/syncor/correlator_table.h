#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "support/dsp/signals.h"
#include "syncor/syncor_correlator.h"

// The pairs of tracks that the correlator's thresholds were chosen from: tracks of one source (related) and of two
// sources (unrelated), per material, with independent noise on every track and one track filtered. The correlator's
// test checks what they give; `syncor_correlator_table` prints it, the table that `syncor_correlator.h` cites.

namespace CorrelatorTable {

constexpr int32_t kLength = 262144;
constexpr int32_t kHalf = kLength / 2;
/// "Maximum delay" of 10 ms.
constexpr int32_t kWindow = 480;
/// The captures begin this far into the material.
constexpr size_t kSkip = 24000;
/// Samples of material that a capture at a lag of up to four windows reads.
constexpr size_t kMaterialLength = kSkip + kHalf + 4 * kWindow;

using Material = std::function<Signal(size_t length, uint32_t seed)>;
using Filter = std::function<Signal(const Signal&)>;

/// A capture as the effect holds it: the signal in the first half, transformed, with its running energy.
struct Capture {
    Capture(SyncorCorrelator& correlator, const Signal& source);
    SyncorCorrelator::Track Track() const { return {Samples.data(), Sampled.data(), &Energy, 0}; }

    Signal Samples;
    std::vector<double> Energy;
    std::vector<float> Sampled;
};

/// Another speaker for every seed: the voice made as if at another rate is lower and slower.
Signal Speech(size_t length, uint32_t seed);

const char* GetVerdictName(SyncorCorrelator::Verdict verdict);

/// One pair of the table: a reference under noise, and a track `Lag` samples late, filtered and under noise of its
/// own, or another source's.
struct PairRow {
    const char* Material;
    double Snr;
    const char* Filter;
    const char* Pair;
    int32_t Lag;
    bool Related;
    /// Drums at 0 dB low-passed or reverberated, which may be left out as imprecise.
    bool Blurred;
    SyncorCorrelator::Result Result;
};
/// Every pair, material after material: noise, drums and speech, each at 20 and 0 dB, plain, low-passed at 2 kHz and
/// reverberated.
std::vector<PairRow> MeasurePairs();

/// One low-passed pair of the sweep over lags, noise seeds and the filtered track.
struct SweepRow {
    const char* Material;
    double Snr;
    /// Drums at 0 dB, which may be left out as imprecise.
    bool MayBeImprecise;
    int32_t Lag;
    bool FilterReference;
    uint32_t Seed;
    SyncorCorrelator::Result Result;
};
std::vector<SweepRow> MeasureSweep();

/// One pair correlated with the plain passes and with the shortcuts.
struct ShortcutRow {
    const char* Name;
    SyncorCorrelator::Result Plain;
    SyncorCorrelator::Result Shortcut;
};
std::vector<ShortcutRow> MeasureShortcuts();

}  // namespace CorrelatorTable
