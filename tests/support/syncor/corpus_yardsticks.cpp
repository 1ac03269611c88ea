/*
 * Provides the figures that the analysis is compared with: textbook delay estimates, reference
 * alignments, and the power of a set's tracks added up under a given alignment. CorpusYardsticks
 * transforms every track once on construction, and each estimate then combines two stored spectra
 * in one shared work buffer. CorpusSums likewise measures the tracks' own powers on construction,
 * and each later measurement is a ratio to them. The alignments, made from the recording, the
 * analysis or the truth, are what these sums are measured on.
 */
#include "support/syncor/corpus_yardsticks.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/filters/signal_window.h"

namespace {

/// Below this, a bin of the cross spectrum counts as holding nothing.
constexpr float kNothing = 1e-30f;
/// Frames of the spectra of the sums: about a sixth of a second, or 6 Hz a bin.
constexpr double kFramesPerSecond = 6;
/// Bands of a twelfth of an octave, at least three bins wide.
constexpr double kBandsPerOctave = 12;
// Bins kept on either side of a band's middle bin. At the lowest centres a twelfth of an octave,
// some 2 Hz at 40 Hz, is narrower than one bin.
constexpr int32_t kBandReach = 1;

// The floor turns a ratio of zero into -300 dB instead of minus infinity.
double Decibels(double ratio) {
    return 10 * std::log10(std::max(ratio, 1e-30));
}

/// Divides every bin of a packed spectrum by its magnitude.
void Whiten(std::vector<float>& spectrum) {
    // The first two floats are real values of their own, not a complex pair, so dividing each by
    // its magnitude leaves its sign.
    for (size_t i : {0, 1}) spectrum[i] = spectrum[i] > 0 ? 1.0f : spectrum[i] < 0 ? -1.0f : 0.0f;
    for (size_t i = 2; i + 1 < spectrum.size(); i += 2) {
        // The floor keeps an empty bin at zero instead of dividing zero by zero.
        const float magnitude = std::max(std::hypot(spectrum[i], spectrum[i + 1]), kNothing);
        spectrum[i] /= magnitude;
        spectrum[i + 1] /= magnitude;
    }
}

}  // namespace

// Twice the passage, rounded up to a power of two, leaves enough zeros that lags ahead and behind
// do not wrap onto each other: 100000 samples give 200000, then 262144.
CorpusYardsticks::CorpusYardsticks(const MultimicSet& set, int64_t begin, int64_t end)
    : Size(static_cast<int32_t>(std::bit_ceil(static_cast<uint64_t>(2 * (end - begin))))), Fft(Size) {
    for (const MultimicSet::Track& track : set.Tracks) {
        std::vector<float>& spectrum = Spectra.emplace_back(Size, 0.0f);
        std::copy(track.Samples.begin() + begin, track.Samples.begin() + end, spectrum.begin());
        Fft.Forward(spectrum.data());
    }
    Work.resize(Size);
}

// Overwrites Work for every track but leaves Spectra alone, so one object can serve any reference,
// window and weighting in turn.
std::vector<CorpusEstimate> CorpusYardsticks::Estimate(int32_t reference, int32_t window, Weighting weighting) {
    std::vector<CorpusEstimate> estimates(Spectra.size());
    for (size_t i = 0; i < Spectra.size(); ++i) {
        CorpusEstimate& estimate = estimates[i];
        estimate.Found = true;
        if (static_cast<int32_t>(i) == reference) continue;
        RFFT::CorrelateSpectra(Work.data(), Spectra[reference].data(), Spectra[i].data(), Size);
        if (weighting == Weighting::Phase) Whiten(Work);
        // The analysis' search: from one sample less than `window` ahead of the reference to one more behind it.
        Fft.InverseRange(Work.data(), Size - window + 1, 2 * window + 1);
        // The first of the largest magnitudes, from the earliest lag on.
        float best = -1;
        // Negative lags lie at the end of the circular result. With a window of 480, lag -479 is
        // read at Size - 479 and lag 481 at index 481: 961 lags, just as many as were transformed
        // back.
        for (int32_t lag = 1 - window; lag <= window + 1; ++lag) {
            const float value = Work[(lag + Size) % Size];
            // As `best` starts below zero, the first lag is taken even where the correlation is
            // all zero, which gives lag 1 - window with polarity 1.
            if (std::fabs(value) <= best) continue;
            best = std::fabs(value);
            estimate.Lag = lag;
            estimate.Polarity = value < 0 ? -1 : 1;
        }
    }
    return estimates;
}

CorpusAlignment GetRecordedAlignment(const MultimicSet& set) {
    return {std::vector<int32_t>(set.Tracks.size(), 0), std::vector<bool>(set.Tracks.size(), false)};
}

CorpusAlignment GetAppliedAlignment(const CorpusAnalysis& analysis) {
    CorpusAlignment alignment;
    for (const CorpusTrackOutcome& track : analysis.Tracks) {
        alignment.Delays.push_back(track.Delay);
        alignment.Inverted.push_back(track.Inverted);
    }
    return alignment;
}

// Delays each related track by its distance to the latest one. With the reference at 0 and tracks
// at lags 30 and -20, the latest is 30 and the delays are 30, 0 and 50.
CorpusAlignment GetTruthAlignment(const MultimicSet& set, const CorpusPassage& passage) {
    CorpusAlignment alignment = GetRecordedAlignment(set);
    std::vector<int32_t> lags(set.Tracks.size(), 0);
    std::vector<bool> related(set.Tracks.size(), false);
    // Starts at the reference's own lag, so that no delay turns negative when every other track is
    // ahead of it.
    int32_t latest = 0;
    for (size_t i = 0; i < set.Tracks.size(); ++i) {
        if (static_cast<int32_t>(i) == passage.Reference) continue;
        const MultimicTruth truth = Truth(set, static_cast<int32_t>(i), passage.Reference, passage.Begin, passage.End);
        if (truth.Unrelated) continue;
        related[i] = true;
        lags[i] = static_cast<int32_t>(std::lround(truth.Best().Lag));
        alignment.Inverted[i] = truth.Best().Polarity < 0;
        latest = std::max(latest, lags[i]);
    }
    // The loop above skips the reference, which must still wait for the latest track like the
    // related ones.
    related[passage.Reference] = true;
    for (size_t i = 0; i < set.Tracks.size(); ++i) {
        if (related[i]) alignment.Delays[i] = latest - lags[i];
    }
    return alignment;
}

// Keeps a reference to `set`, which must outlive this object. At 48000 samples a second the frame
// is 8000 samples rounded up to 8192.
CorpusSums::CorpusSums(const MultimicSet& set, int64_t begin, int64_t end)
    : Set(set),
      Begin(begin),
      End(end),
      Frame(static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(set.SampleRate / kFramesPerSecond)))),
      Fft(Frame) {
    RSignalWindow hann;
    hann.Generate(Frame, RSignalWindow::Kind::Hann);
    Window = hann.WindowValues;
    Buffer.resize(Frame);
    Sums.resize(end - begin);
    const double bin = set.SampleRate / Frame;
    // The centres climb from 40 Hz in steps of a twelfth of an octave, which gives 56 bands, the
    // last centred near 959 Hz.
    for (double centre = kLowest; centre <= kHighest * (1 + 1e-9); centre *= std::exp2(1 / kBandsPerOctave)) {
        const auto middle = static_cast<int32_t>(std::lround(centre / bin));
        const double half = std::exp2(0.5 / kBandsPerOctave);
        // With bins of 6 Hz, the band at 40 Hz would run from bin 6 to 7 around middle 7; the
        // reach widens it to 6 to 8.
        Bands.emplace_back(std::min(static_cast<int32_t>(std::floor(centre / half / bin)), middle - kBandReach),
                           std::max(static_cast<int32_t>(std::ceil(centre * half / bin)), middle + kBandReach));
    }
    // BandPowers reads Window, Buffer and Bands, so all three must be filled before this.
    TrackPowers.assign(Bands.size(), 0.0);
    for (const MultimicSet::Track& track : set.Tracks) {
        const float* samples = track.Samples.data() + begin;
        const std::vector<double> powers = BandPowers(samples);
        for (size_t b = 0; b < Bands.size(); ++b) TrackPowers[b] += powers[b];
        for (int64_t t = 0; t < end - begin; ++t) TrackLevel += double(samples[t]) * samples[t];
    }
}

// Sums the power of Hann frames that overlap by half. A tail shorter than a frame is not counted,
// and a passage shorter than a frame gives zero in every band. The powers are not normalised, so
// they mean something only as ratios to others from the same object.
std::vector<double> CorpusSums::BandPowers(const float* samples) {
    std::vector<double> bins(Frame / 2, 0.0);
    for (int64_t start = 0; start + Frame <= End - Begin; start += Frame / 2) {
        for (int32_t t = 0; t < Frame; ++t) Buffer[t] = Window[t] * samples[start + t];
        Fft.Forward(Buffer.data());
        // Starts at bin 1, because the first two floats are not a complex pair.
        for (int32_t k = 1; k < Frame / 2; ++k) {
            bins[k] += double(Buffer[2 * k]) * Buffer[2 * k] + double(Buffer[2 * k + 1]) * Buffer[2 * k + 1];
        }
    }
    std::vector<double> powers;
    for (const auto& [first, last] : Bands) {
        double power = 0;
        for (int32_t k = std::max(first, 1); k <= last && k < Frame / 2; ++k) power += bins[k];
        powers.push_back(power);
    }
    return powers;
}

CorpusSums::Figures CorpusSums::Measure(const CorpusAlignment& alignment) {
    // Sums is reused between calls and added to below, so it must start from zero.
    std::fill(Sums.begin(), Sums.end(), 0.0f);
    for (size_t i = 0; i < Set.Tracks.size(); ++i) {
        const float sign = alignment.Inverted[i] ? -1.0f : 1.0f;
        const float* samples = Set.Tracks[i].Samples.data();
        // The samples of the passage that the track plays with its delay.
        const int64_t first = std::max<int64_t>(Begin, alignment.Delays[i]);
        // The bounds keep the index inside the recording. With Begin at 1000 and a delay of 1200,
        // the track adds nothing to the first 200 samples of the passage.
        const int64_t last = std::min<int64_t>(End, Set.Frames + alignment.Delays[i]);
        for (int64_t t = first; t < last; ++t) Sums[t - Begin] += sign * samples[t - alignment.Delays[i]];
    }
    Figures figures;
    double power = 0;
    for (const float sum : Sums) power += double(sum) * sum;
    figures.Level = Decibels(power / TrackLevel);
    const std::vector<double> powers = BandPowers(Sums.data());
    figures.Notch = INFINITY;
    // A band in which no track has power gives zero over zero, and std::min with the notch so far
    // as its first argument passes over that NaN.
    for (size_t b = 0; b < Bands.size(); ++b)
        figures.Notch = std::min(figures.Notch, Decibels(powers[b] / TrackPowers[b]));
    return figures;
}

// Measures the sum twice, once as the analysis left it and once with only this track lined up on
// its truth, and compares the deepest notches.
bool CombsTheSum(CorpusSums& sums, const CorpusAnalysis& analysis, int32_t track, const MultimicTruth& truth) {
    const CorpusAlignment applied = GetAppliedAlignment(analysis);
    const int32_t reference = analysis.Passage.Reference;
    // A track that lags the reference by `lag` plays `lag` samples less delayed than it.
    CorpusAlignment moved = applied;
    moved.Delays[track] = applied.Delays[reference] - static_cast<int32_t>(std::lround(truth.Best().Lag));
    // The truth's polarity is relative to the reference, so a track of opposite polarity to an
    // inverted reference plays uninverted.
    moved.Inverted[track] = applied.Inverted[reference] != (truth.Best().Polarity < 0);
    // No delay goes below 0: a track that lags every track lined up plays without one, and the reference and the
    // tracks lined up with it wait for it, while those left out stay where they were.
    if (moved.Delays[track] < 0) {
        const int32_t wait = -moved.Delays[track];
        // With the reference at delay 30 and a lag of 50, the track would need -20; the lined-up
        // tracks wait 20 more, so the reference plays at 50 and the track at 0.
        for (size_t i = 0; i < analysis.Tracks.size(); ++i) {
            if (analysis.Tracks[i].Measured || static_cast<int32_t>(i) == reference) moved.Delays[i] += wait;
        }
        // Set after the loop, which has also moved this track if it was measured.
        moved.Delays[track] = 0;
    }
    // A deeper notch is a lower figure in dB; equal notches do not count.
    return sums.Measure(moved).Notch < sums.Measure(applied).Notch;
}
