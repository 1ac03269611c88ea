#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/lock.h"
#include "plugin/effect/live_value.h"

/// What the instances of one group share besides their list: the cycle counter, the bypass of "Bypass all", and how
/// well their processed tracks add up.
struct SyncorGroupRecord {
    static constexpr int32_t kSpectrumSize = 2048;
    using Spectrum = std::array<float, kSpectrumSize>;

    /// Guards the two spectra. Taken after the group's lock, never before.
    RLock Lock;
    /// Per frequency, how much of the sum of the magnitudes survives the sum of the tracks: 1 where they add up in
    /// phase, little where they cancel. The second weighs each frequency by its loudness.
    Spectrum CoherenceSpectrum = {};
    Spectrum WeightedCoherenceSpectrum = {};

    // The meter values: they drop at once and recover towards 1. Read without a lock.
    RLiveValue<double> BandCoherence = 1.0;
    RLiveValue<double> MinCoherence = 1.0;
    RLiveValue<double> BandWeightedCoherence = 1.0;
    RLiveValue<double> MinWeightedCoherence = 1.0;

    /// Counts the closed cycles. Under the group's lock.
    uint32_t Cycle = 0;
    /// "Bypass all". Read and written without a lock.
    std::atomic<bool> Bypass = false;

    /// Copies one of the two spectra under the lock. GUI thread.
    Spectrum CopySpectrum(int32_t index);
};
