#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "dsp/vector/fft.h"
#include "syncor/syncor_source_map.h"

/// How deep the comb filter of a group's sum cuts, where each track plays with a given delay and polarity: the
/// deepest notch from 40 Hz to 1 kHz, over bands of a twelfth of an octave, of the sum's power against the tracks'
/// own, in dB.
///
/// The tracks are delayed by whole samples in time, as they will play, and the sum is measured as a listener's
/// analyser measures it: in frames of about a sixth of a second, at least three of their bins to a band. A delay
/// turned into the phase of a short frame's spectrum moves the frame's contents too little and the sum's notches by
/// up to 3 dB. So each capture's whole spectrum, in which a turn of the phase is an exact delay of the passage, is
/// cut to the bins below about 1.5 kHz; the sum of those, turned by the delays, becomes the sum itself at a sixteenth
/// of the rate, or less, whose frames cost little.
///
/// `Start` sizes it for the captures of one analysis, `AddTrack` takes each capture's spectrum, and `Measure` then
/// weighs any delays. An object serves one thread at a time; `Start` and `AddTrack` may allocate.
class SyncorSumNotch {
public:
    /// For captures of `length` samples at `rate`, their first half the passage and the second zeros.
    void Start(int32_t length, double rate);
    /// The spectrum of the next track's capture, packed as `RFFT` packs it, whose first sample lies `start` samples
    /// into the group's timeline. It is read where it lies, by every `Measure` until the next `Start`.
    void AddTrack(const float* spectrum, int32_t start);
    /// The deepest notch, where the tracks play as `shifts` says, one for each track added; 0 when there is nothing
    /// to measure. Where `parts` is given, it receives the deepest notch of each of as many consecutive parts of the
    /// passage, each against the tracks' own power there.
    double Measure(const std::vector<SyncorSourceMap::Shift>& shifts, std::span<double> parts = {});

    /// The passage is also measured in this many parts.
    static constexpr int32_t kParts = 2;

private:
    /// The power of the sum in each band, from the reduced spectrum `reduced`, which it turns into samples: over the
    /// whole passage, then over each of `kParts` consecutive parts of it.
    void MeasureBands(std::vector<float>& reduced, std::vector<std::vector<double>>& powers);

    int32_t Length = 0;
    /// The samples of the reduced rate: the passage, and a frame of it.
    int32_t Reduced = 0, Passage = 0, Frame = 0;
    std::vector<const float*> Spectra;
    /// Work space of `Measure`: the spectrum of the sum.
    std::vector<std::complex<double>> Sum;
    std::vector<int32_t> Starts;
    /// Per band, its first and last bin of a frame.
    std::vector<std::pair<int32_t, int32_t>> Bands;
    /// The tracks' own power in each band, over the whole passage and over each part.
    std::vector<std::vector<double>> Own;
    RFFT Whole, Short;
    std::vector<float> Window, Samples, Buffer;
    std::vector<std::vector<double>> Powers;
};
