#pragma once

#include <cstdint>
#include <vector>

#include "dsp/vector/fft.h"
#include "support/syncor/corpus_judge.h"

/// The two textbook estimators that the analysis is held against, on the passage that it captured: the plain peak
/// search, the largest magnitude of the plain cross-correlation within "Maximum delay", and GCC-PHAT, the same on the
/// cross spectrum divided by its magnitude. Each track's passage, padded with as many zeros, is transformed once.
class CorpusYardsticks {
public:
    enum class Weighting { Plain, Phase };

    CorpusYardsticks(const MultimicSet& set, int64_t begin, int64_t end);

    /// Every track against `reference`, from `window` - 1 samples ahead of it to `window` + 1 behind, as the analysis
    /// searches "Maximum delay"; the reference lies at 0. Nothing is left out.
    std::vector<CorpusEstimate> Estimate(int32_t reference, int32_t window, Weighting weighting);

private:
    int32_t Size = 0;
    RFFT Fft;
    std::vector<std::vector<float>> Spectra;
    std::vector<float> Work;
};

/// The delay and polarity that each track of a set plays with.
struct CorpusAlignment {
    std::vector<int32_t> Delays;
    std::vector<bool> Inverted;
};
/// Every track as it was recorded.
CorpusAlignment GetRecordedAlignment(const MultimicSet& set);
/// As the analysis left the tracks.
CorpusAlignment GetAppliedAlignment(const CorpusAnalysis& analysis);
/// Every related track lined up with the reference on its truth's first choice, rounded to a whole sample, "Maximum
/// delay" or not; the unrelated ones as recorded.
CorpusAlignment GetTruthAlignment(const MultimicSet& set, const CorpusPassage& passage);

/// How the tracks of a set add up over a passage, aligned one way or another. Both figures are in dB against the sum of
/// the tracks' own powers, which no delay or polarity changes: 0 dB where the tracks add up as unrelated ones do,
/// 10 log10 N where N equal tracks add up in phase.
class CorpusSums {
public:
    /// The comb filter's notches are looked for from here to there, in bands of a twelfth of an octave.
    static constexpr double kLowest = 40;
    static constexpr double kHighest = 1000;

    CorpusSums(const MultimicSet& set, int64_t begin, int64_t end);

    struct Figures {
        /// The deepest comb notch: the least, over the bands, of the sum's power in the band.
        double Notch = 0;
        /// The sum's whole power.
        double Level = 0;
    };
    Figures Measure(const CorpusAlignment& alignment);

private:
    /// The power in each band of the passage's `samples`, from overlapping windowed frames.
    std::vector<double> BandPowers(const float* samples);

    const MultimicSet& Set;
    int64_t Begin, End;
    int32_t Frame;
    RFFT Fft;
    std::vector<float> Window, Buffer, Sums;
    /// Per band, its first and last bin.
    std::vector<std::pair<int32_t, int32_t>> Bands;
    std::vector<double> TrackPowers;
    double TrackLevel = 0;
};

/// Whether track `track`, lined up with the reference of `analysis` on `truth`'s first choice as the analysis lines up
/// a track, while every other track plays as the analysis left it, makes the deepest comb notch of the sum deeper than
/// the analysis leaves it.
bool CombsTheSum(CorpusSums& sums, const CorpusAnalysis& analysis, int32_t track, const MultimicTruth& truth);
