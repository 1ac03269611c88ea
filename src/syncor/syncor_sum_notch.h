#pragma once

#include <array>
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
/// weighs any delays. Until the next `Start`, it keeps the notches of each choice of delays it weighed, and the turns
/// of each spectrum by the delays it was asked for last: a search through choices of tracks weighs many that share
/// them. An object serves one thread at a time; each of its functions may allocate.
class SyncorSumNotch {
public:
    /// For captures of `length` samples at `rate`, their first half the passage and the second zeros.
    void Start(int32_t length, double rate);
    /// The spectrum of the next track's capture, packed as `RFFT` packs it, whose first sample lies `start` samples
    /// into the group's timeline. It is read where it lies, by every `Measure` until the next `Start`, and must not
    /// change until then: what a `Measure` made of it is kept for the next.
    void AddTrack(const float* spectrum, int32_t start);
    /// The deepest notch, where the tracks play as `shifts` says, one for each track added; 0 when there is nothing
    /// to measure. Where `parts` is given, it receives the deepest notch of each of as many consecutive parts of the
    /// passage, each against the tracks' own power there.
    double Measure(const std::vector<SyncorSourceMap::Shift>& shifts, std::span<double> parts = {});

    /// The passage is also measured in this many parts.
    static constexpr int32_t kParts = 2;

private:
    /// A track's bins below the reduced rate's half, turned by one delay and polarity as the sum adds them.
    struct Turned {
        int32_t Delay = 0;
        bool Inverted = false;
        bool Valid = false;
        /// When it was last asked for, in turns asked of the object.
        uint64_t Asked = 0;
        std::vector<std::complex<double>> Bins;
    };
    /// A track's capture, and the turns of it that were asked for last, at most `kKeptTurns`. A search through choices
    /// of tracks moves each track between where it was and where it lines up behind the others, and turning a spectrum
    /// bin by bin costs several times adding the turned bins into the sum.
    struct Track {
        const float* Spectrum = nullptr;
        int32_t Start = 0;
        std::vector<Turned> Kept;
    };

    /// The deepest notch of the whole passage and of each part, where the tracks play as `Shifts` says.
    struct Weighed {
        std::vector<SyncorSourceMap::Shift> Shifts;
        std::array<double, 1 + kParts> Notches;
    };

    /// The notches where the tracks play as `shifts` says, into `notches`.
    void Weigh(const std::vector<SyncorSourceMap::Shift>& shifts, std::array<double, 1 + kParts>& notches);
    /// The bins of `track` turned by `delay` samples, negated where `inverted`: kept ones where they are, or made.
    const std::vector<std::complex<double>>& Turn(Track& track, int32_t delay, bool inverted);
    /// The kept turn of `track` that a new one replaces, made where there is room for one more.
    Turned& ClaimTurned(Track& track);
    /// The bins of `spectrum` turned by `delay` samples, negated where `inverted`, into `turned`.
    void TurnBins(const float* spectrum, int32_t delay, bool inverted, std::vector<std::complex<double>>& turned) const;
    /// The bands' first and last bins of a frame whose bins lie `bin` Hz apart, into `Bands`.
    void PlaceBands(double bin);
    /// The power of the sum in each band, from the reduced spectrum `reduced`, which it turns into samples: over the
    /// whole passage, then over each of `kParts` consecutive parts of it.
    void MeasureBands(std::vector<float>& reduced, std::vector<std::vector<double>>& powers);

    int32_t Length = 0;
    /// The samples of the reduced rate: the passage, and a frame of it.
    int32_t Reduced = 0, Passage = 0, Frame = 0;
    /// The tracks added since `Start`, the first `Count` of `Tracks`; the others keep their room for the next `Start`.
    std::vector<Track> Tracks;
    size_t Count = 0;
    /// The turns asked of the object so far.
    uint64_t Asked = 0;
    /// What `Measure` found since `Start`: a search through choices of tracks comes upon some of them again.
    std::vector<Weighed> Weighings;
    /// Work space of `Measure`: the turned bins of each track, which the sum adds.
    std::vector<const std::complex<double>*> Addends;
    /// Per band, its first and last bin of a frame.
    std::vector<std::pair<int32_t, int32_t>> Bands;
    /// The tracks' own power in each band, over the whole passage and over each part.
    std::vector<std::vector<double>> Own;
    RFFT Whole, Short;
    std::vector<float> Window, Samples, Buffer;
    std::vector<std::vector<double>> Powers;
};
