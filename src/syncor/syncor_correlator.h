#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/vector/fft.h"
#include "syncor/syncor_source_map.h"
#include "syncor/syncor_sum_notch.h"

struct Double2;

/// Finds by how much one captured track lags behind another, and whether the audio supports that at all. It works
/// on captures of one length L: the first half holds the signal, the second half zeros; `Transform` turns one into
/// its spectrum in place, once, so that any track can then serve as the reference at the cost of one inverse
/// transform per track.
///
/// A peak counts only when the normalised cross-correlation (divided by the square root of both signals' energies
/// where they overlap) is high enough there, when it stands clearly above every other peak of the search window, and
/// when no peak outside the window is clearly stronger: then the track lies further away than the window reaches,
/// and the correlator says where instead.
///
/// A peak found is then placed to the sample from what the two tracks share: their coherence, band by band, keeps
/// out of the correlation the bands in which either holds only its own noise, and tells how precisely the lag is
/// known at all. Noise in such bands ripples a broad lobe, such as a kick drum's, and moves its top by several
/// samples; where even the shared bands cannot place the lag to the sample, the track is not measured.
class SyncorCorrelator {
public:
    /// A peak of this normalised height is common signal. A lower one, down to `kMinHeight`, only where it stands
    /// `kMinClearance` times above every other peak of the window, outside its own lobe. (Measured at 48 kHz in a
    /// window of 10 ms, with independent noise on each track down to 0 dB and one track low-passed at 2 kHz or
    /// reverberated: related pairs peak at 0.17 of noise, 0.47 of drums and 0.43 of speech, standing 2.0, 1.3 and 2.1
    /// times above the next peak; unrelated pairs reach 0.009, 0.20 and 0.022, standing at most 1.17, 1.49 and 1.30
    /// times above it. The tests' tool `syncor_correlator_table` prints these pairs and the figures below.)
    static constexpr double kSureHeight = 0.3;
    static constexpr double kMinHeight = 0.1;
    static constexpr double kMinClearance = 1.8;
    /// A peak outside the window says where the track lies when it is this much stronger than the window's, or the
    /// window's merely rises towards it, and when it stands `kBeyondClearance` times above all other peaks or
    /// `kBeyondDominance` times above the window's peak. Height alone never says so there: two takes of one drum kit
    /// peak at 0.34 where their kicks meet. (Tracks beyond the window stand at least 2.18, 1.99 and 2.22 times above
    /// the rest, a reverberated drum track only 1.33, since its reflections stand beside the peak; unrelated ones at
    /// most 1.18, 1.40 and 1.07 times. Over the window's peak, the reverberated drum track stands at least 3.14 times;
    /// unrelated tracks at most 1.70 times where their outside peak reaches `kMinHeight`, 2.33 times below it: the
    /// lines "outside the window" of `syncor_correlator_table`.)
    static constexpr double kBeatenBy = 1.2;
    static constexpr double kBeyondClearance = 1.65;
    static constexpr double kBeyondDominance = 2.7;

    /// One captured track: its spectrum and the bins of it that `Transform` kept, the running energy of its signal,
    /// and where its capture started on the group's timeline, in whole samples.
    struct Track {
        const float* Spectrum = nullptr;
        const float* Sampled = nullptr;
        const std::vector<double>* Energy = nullptr;
        int32_t Start = 0;
    };

    /// The largest spread, in samples, that a found lag may have: one standard deviation of its estimate, from the
    /// tracks' coherence. (Measured over 16 noise seeds, 4 lags and the filter on either track, at 44.1, 48 and
    /// 96 kHz: noise, drums and speech, plain at 20 and 0 dB and low-passed at 20 dB, spread at most 0.068 and are
    /// exact, but for drums low-passed at 96 kHz, of which 7 % miss by one sample; drums low-passed at 0 dB spread at
    /// least 0.09, and 0.105 at 44.1 and 48 kHz, and missed by up to 10 samples before.)
    static constexpr double kMaxSpread = 0.08;
    /// The coherence models a pure delay under steady noise, and a kick drum's broad lobe at 96 kHz moves about three
    /// times as far as it says (0.14 samples against 0.048 for drums low-passed at 20 dB; 0.044 against 0.032 at
    /// 48 kHz). So a placed lag is checked twice more. Its top must lie `kMinMargin` times its own spread, bin by bin,
    /// from the half-sample: lags off by one stand at most 0.95 spreads from it, exact ones at 44.1 and 48 kHz at
    /// least 1.75. And the shared bands must agree, by at least `kMinAgreement`, that it is one delay for every
    /// frequency: where a room moved a kick drum's lobe by a millisecond they agree at most 0.037, and exact lags at
    /// least 0.22 (noise low-passed at 0 dB, 96 kHz), 0.52 at 44.1 and 48 kHz. (Over 8 noise seeds, 4 lags and the
    /// filter on either track, at 44.1, 48 and 96 kHz, noise, drums and speech at 20 and 0 dB, plain, low-passed at
    /// 2 kHz or in a room, and in a denser room at 96 kHz: none is then placed wrong.)
    static constexpr double kMinMargin = 1.5;
    static constexpr double kMinAgreement = 0.2;
    /// A top placed within this spread lies where the tracks' offset lies, also half-way between two samples, as a
    /// microphone's offset does as often as not: either neighbour then serves. (A track half a sample off its
    /// neighbour, in clean noise and in drums and speech at 20 dB, is placed within 0.0042 samples; lags placed
    /// 0.15 samples or more from a whole sample, with their offset on one, spread at least 0.26.)
    static constexpr double kSurePlacement = 0.02;

    enum class Verdict {
        Found,           ///< `Lag` and `Inverted` hold
        NoCommonSignal,  ///< no peak that stands out
        Beyond,          ///< the clearly strongest peak lies outside the window, at `Lag`
        Imprecise,       ///< a peak that stands out, but what the tracks share cannot place it to the sample
    };

    /// What the correlation of a track with a reference shows.
    struct Result {
        Verdict Kind = Verdict::NoCommonSignal;
        /// Samples by which the track lags behind the reference on the timeline (negative: it is ahead).
        int32_t Lag = 0;
        bool Inverted = false;
        /// The normalised height of the peak in the window, how far it stands above the window's next peak, and the
        /// height of the strongest peak outside the window.
        double Height = 0;
        double Clearance = 0;
        /// How many times it stands above the rest of the window but for the lags further from zero on its own side,
        /// where the later of the two tracks hears the room's reflections of the sound that the peak places.
        double ClearOfReflections = 0;
        double Outside = 0;
        double OutsideClearance = 0;
        /// For a peak that stands out: the spread of its lag, in samples (infinite when nothing is shared).
        double Spread = INFINITY;
        /// For a placed lag: how well the shared bands agree that it is one delay for every frequency, from 1 (each
        /// band in phase at the lag) down to -1.
        double Agreement = 0;
        /// For a placed lag: how far the top of the correlation lies from the half-sample, in spreads of that top.
        double Margin = 0;
        /// For a placed lag: where the top lies between two samples, from -0.5 to 0.5 about `Lag`.
        double Fraction = 0;
    };

    /// Samples per value of a track's running energy.
    static constexpr int32_t kEnergyStep = 64;

    /// The work space of the analysis of a group whose tracks hear several instruments.
    SyncorSourceMap Sources;
    /// The work space that weighs what the analysis would apply against the group's sum.
    SyncorSumNotch SumNotch;
    /// Room for the captured samples of `tracks` tracks of `half` samples each, one after another, as they were before
    /// `Transform` turned them into spectra: the short frames read them where the whole captures alone do not answer.
    /// Left as it was, so that no page is written before a sample is. May allocate.
    float* KeepSamples(size_t tracks, size_t half) {
        if (tracks * half > KeptSize) {
            Kept.reset();
            Kept.reset(new float[tracks * half]);
            KeptSize = tracks * half;
        }
        return Kept.get();
    }

    /// Sizes the transform and the work space for captures of `length` samples. May allocate.
    void Setup(int32_t length);
    int32_t GetLength() const { return Length; }

    /// Transforms a capture in place; its second half must hold zeros, as a capture's does. Keeps in `sampled` the
    /// bins of the spectrum that the placement of a lag reads, one in `kPlacementStride`, and then those that the
    /// coherence of its bands reads, so that the pairs need not read the whole spectrum again for them.
    void Transform(float* capture, std::vector<float>& sampled);
    static constexpr int32_t kPlacementStride = 8;
    /// Readies the `half` samples of a capture in one pass: sets every sample whose magnitude lies below `floor` to
    /// 0, and every one that is not a finite number, and sums the running energy of the result into `energy`
    /// (`kEnergyStep` samples per value, and one at the end). False when no sample was kept.
    static bool Prepare(float* mono, int32_t half, float floor, std::vector<double>& energy);
    /// The sizes that `Prepare` gives the energy of `half` samples, and `Transform` the bins kept of a capture of
    /// `length` samples.
    static size_t GetEnergySize(int32_t half) {
        return static_cast<size_t>(half / kEnergyStep + 1 + (half % kEnergyStep != 0));
    }
    static size_t GetSampledSize(int32_t length) {
        return static_cast<size_t>(length / kPlacementStride) +
               RFFT::GetGatheredSize(length, kBandBins, kMeasuredBands * kBandBins);
    }

    /// Correlates `track` with `reference` and looks for the lag within `window` samples of `expected`; also beyond
    /// the window, up to a quarter of the capture, unless told not to. A lag is placed to the sample; where the caller
    /// knows that both tracks hear `oneSource`, within a sample either way (see `kOneSpread`), and a peak that stands
    /// `kOneClearance` times above the rest is theirs at any height (unrelated tracks stand at most 1.49 times above
    /// it, in the table of `syncor_correlator_table`, and the caller has three pairs agree).
    Result Correlate(const Track& reference, const Track& track, int32_t expected, int32_t window,
                     bool lookBeyond = true, bool oneSource = false);
    /// (Three tracks of one source, each under noise of its own, over 3 sources and 5 draws of the noise from 0 to
    /// -20 dB: where the plain peak is exact on both tracks, the reference's peak stands at least 1.35 times above the
    /// rest for drums, 1.48 for white noise and 1.19 for speech, and 45 of 115 below 1.8. Down to 1.4, no track
    /// is placed wrong, as three pairs must agree; on the corpus, nothing changes down to 1.5.)
    static constexpr double kOneClearance = 1.6;
    /// The peak of the whitened correlation of `track` with `reference` that lies outside the window of `window`
    /// samples, up to `reach`, as `SyncorSourceMap::FindBeyond` looks for one in the short frames: its lag on the
    /// timeline, and how many times it stands above every value within the window and beyond a tenth of its lag from
    /// it, and its sign. The whole captures keep the far lags that the frames' window tapers off. Costs one inverse
    /// transform.
    struct Far {
        int32_t Lag = 0;
        double Clearance = 0;
        bool Inverted = false;
    };
    Far FindFar(const Track& reference, const Track& track, int32_t window, int32_t reach);

    /// Two tracks hold a waveform in common where `MeasureSharedWaveform` above `kWaveformLowest` Hz stands at least
    /// this high. Tracks of one recording share their instruments' attacks, hats and cymbals there, however far
    /// apart; another kit at the same tempo shares the beat's envelope, which whitening undoes, and a choir shares
    /// nothing. Noise alone tops out at about four times its spread over the far search's reach. (On the simulated
    /// recordings and 30 batches of sets made after them, where several instruments stood beside microphones of
    /// their own, the unrelated track of each of 222 hard kits stood at most 23.0 times above the spread against
    /// every other track, 14.9 on the corpus; every other track, at every press of the long sets too, at least 48.6
    /// times against the one it shares most with. This lies half-way between on a ratio's scale, 1.45 times from
    /// either.)
    static constexpr double kSharedWaveform = 33.0;
    /// Below this, drums of two kits that ring at one pitch meet at some offset by chance.
    static constexpr double kWaveformLowest = 1000.0;
    /// How far the whitened correlation of two tracks' whole captures, from bin `lowest` up, stands out at its top
    /// within `reach` samples either way on the timeline: that magnitude over its root mean square at every lag.
    /// Tracks that hold no waveform in common give the largest of so many draws of noise; a sound that both hear,
    /// however faint, adds one sharp peak above them. Costs one inverse transform.
    double MeasureSharedWaveform(const Track& reference, const Track& track, int32_t lowest, int32_t reach);

    /// The largest magnitude of the normalised correlation of `track` with `reference` within `reach` samples either
    /// way on the timeline: how much of their sound the two share at any one offset, however unclear its peak. Works
    /// out only those lags of the inverse transform.
    double PeakHeight(const Track& reference, const Track& track, int32_t reach);

    /// The largest spread of a lag placed within a sample either way: three spreads from its top. (Tracks of one
    /// source that lie a sample apart put the first notch of their sum at half the sample rate, above what is heard.)
    static constexpr double kOneSpread = 1.0 / 3.0;
    static constexpr int32_t kBeyondReach = 4;

    /// How many transforms of a capture's length the correlators of the process have made so far, each way: what
    /// an analysis costs is compared with what these transforms alone cost. Any thread.
    struct TransformCount {
        int64_t Forward = 0;
        int64_t Inverse = 0;
    };
    static TransformCount GetTransformCount();

    /// Whether the passes that leave out what is not read are taken: the inverse of the placement of a lag, the
    /// peaks of the lags read from their blocks' peaks, the placement's spread two bands at a time and the band sums
    /// from the bins that `Transform` gathered. A test may clear it to take the plain passes, which give the same bits.
    bool Shortcuts = true;

    /// The largest magnitude of `heights` from `begin` to `end`, or 0 when there is none, where `blockPeaks` holds
    /// the largest magnitude of each `kEnergyStep` of them: the whole blocks between are read from their peaks.
    static float PeakBetween(const float* heights, const float* blockPeaks, int32_t begin, int32_t end);
    /// The first place of `heights` from `begin` to `end` whose magnitude is `magnitude`, or -1, where `magnitude`
    /// is the largest there, found as `PeakBetween` finds it.
    static int32_t FindMagnitudeBetween(const float* heights, const float* blockPeaks, int32_t begin, int32_t end,
                                        float magnitude);

private:
    static std::atomic<int64_t> ForwardTransforms, InverseTransforms;

    /// What normalises the correlation at a lag of the two captures: one over the root of both energies where they
    /// overlap.
    double GetScale(const Track& reference, const Track& track, int32_t lag) const;
    /// The normalised correlations from lag `first` to `last`, into `Heights`, and the largest magnitude of each
    /// `kEnergyStep` of them into `BlockPeaks`.
    void Normalise(const Track& reference, const Track& track, int32_t first, int32_t last);
    /// The same in `Heights`, from `BlockPeaks` unless the shortcuts are cleared.
    float PeakBetween(int32_t begin, int32_t end) const;
    int32_t FindMagnitudeBetween(int32_t begin, int32_t end, float magnitude) const;
    /// The place in `Heights` of the largest magnitude from `begin` to `end`; the positive one on a tie.
    int32_t FindPeak(int32_t begin, int32_t end) const;
    /// The lags of the captures that `Correlate` works out: the window searched, from `WindowFirst` to `WindowLast`,
    /// within those from `First` to `Last`, which `Heights` holds, `Count` of them, with the window from `InBegin`
    /// up to `InEnd`. A track's lag on the timeline is its lag of the captures plus `Offset`.
    struct SearchSpan {
        int32_t Offset = 0;
        int32_t WindowFirst = 0, WindowLast = 0;
        int32_t First = 0, Last = 0;
        int32_t Count = 0, InBegin = 0, InEnd = 0;
    };
    SearchSpan GetSearchSpan(const Track& reference, const Track& track, int32_t expected, int32_t window,
                             bool lookBeyond) const;
    /// The normalised correlation of the span into `Heights`. Costs one inverse transform.
    void CorrelateSpan(const Track& reference, const Track& track, const SearchSpan& span);
    /// The place in `Heights` of the window's peak; its height and clearances into `result`.
    int32_t MeasureWindowPeak(const SearchSpan& span, Result& result) const;
    /// The place of the strongest peak outside the window, or -1; its height and clearance into `result`.
    int32_t MeasureOutsidePeak(const SearchSpan& span, Result& result) const;
    /// Whether the window's peak lies at an edge of the window and merely rises towards a peak outside it.
    bool RisesOutwards(const SearchSpan& span, int32_t peak, double height) const;
    /// For a peak that stands out: where it lies, to the sample where the tracks share enough, into `result`.
    void PlacePeak(const Track& reference, const Track& track, const SearchSpan& span, int32_t peak, bool oneSource,
                   Result& result);
    /// After `MeasureCoherence` at a lag placed: whether the shared bands agree on it and place its top clearly
    /// enough, with what they tell into `result`.
    bool ConfirmPlacement(const Track& reference, const Track& track, int32_t lag, double sign, double fraction,
                          bool oneSource, Result& result) const;
    static bool StandsOut(double height, double clearance);
    /// How far the peak at `peak` stands above every other value from `begin` to `end`, outside its own lobe.
    double MeasureClearance(int32_t peak, int32_t count, int32_t begin, int32_t end) const;
    /// The first and last place in `Heights` of the lobe around `peak`, which falls off on both sides.
    void FindLobe(int32_t peak, int32_t count, int32_t& begin, int32_t& end) const;
    /// `FindFar` weighs each bin of the cross spectrum by its magnitude to this power less one, as the short frames
    /// weigh theirs: every band counts more alike, and each instrument's peak stands sharper.
    static constexpr double kFarWhitening = 0.7;
    /// A lobe ends where the correlation falls below this part of its peak.
    static constexpr double kLobeEdge = 0.5;

    /// Measures the coherence of the two spectra band by band, with the track moved back by `lag` samples of the
    /// captures, into `Weights`; returns the spread of that lag. The weights are 1 where the tracks share signal, 0
    /// where a band's coherence is what noise alone gives.
    double MeasureCoherence(const Track& reference, const Track& track, int32_t lag);
    /// The lag of the captures near `lag`, from `first` to `last`, at which the correlation of the shared bands peaks
    /// with the sign `sign`, and where between the samples its top lies (-0.5 to 0.5). Overwrites the correlation.
    int32_t PlaceLag(const Track& reference, const Track& track, int32_t lag, float sign, int32_t first, int32_t last,
                     double& fraction);
    /// The sums of the measured bands within `kBandReach` of `band`, and in `count` how many even bins they hold.
    RFFT::BandSums SumAroundBand(int32_t band, int32_t& count) const;
    /// For `MeasureCoherence`: the weight of `band` and the power of what its tracks do not share, and what it adds
    /// to the information on the lag.
    void WeighBand(int32_t band, double& information);
    /// The cross spectrum of the two tracks into `Correlation`, each bin weighed by `GetBinWeight`.
    void CorrelateSharedBands(const Track& reference, const Track& track);
    /// The weight of a bin, between those of the bands around it.
    double GetBinWeight(int32_t bin) const;
    /// After `MeasureCoherence` at a placed lag: the spread, in samples, of the top of the correlation of the shared
    /// bands there, from each bin's own power and the noise of its band.
    double MeasurePlacement(const Track& reference, const Track& track, int32_t lag, double sign) const;
    /// What `MeasurePlacement` adds up over the bins that it reads, and the turn by the lag from one of them to the
    /// next.
    struct PlacementSums {
        const Track& Reference;
        const Track& Other;
        int32_t Lag;
        double Sign;
        /// 2 pi / `Length`: the angle of one bin's turn by one sample.
        double Turn;
        double StepReal, StepImaginary;
        double Slope = 0, Curvature = 0;
    };
    /// The cosine and sine of the turn of bin `bin` by `lag` samples.
    void GetBinTurn(int32_t lag, int32_t bin, double& real, double& imaginary) const;
    /// Adds what the bins of `band` that `MeasurePlacement` reads tell, one after another.
    void AddBandPlacement(PlacementSums& sums, int32_t band) const;
    /// Adds what those of the whole bands `band` and `band` + 1 tell, one in each lane.
    void AddBandPairPlacement(PlacementSums& sums, int32_t band) const;
    /// `GetBinWeight` of `bin` and of the same bin of the next band.
    Double2 GetBinWeights(int32_t bin) const;
    /// After `MeasureCoherence` at a lag: the mean, weighted by what each band tells of the lag, of the cosine of
    /// the phase that the band's shared part keeps there, of the sign `sign`. A pure delay leaves every band in phase;
    /// a lobe whose top a filter moved, as a room's reflections move a kick drum's, leaves the upper bands turned.
    double MeasureAgreement(double sign) const;
    /// Bins per band of the coherence, and bands on either side that it is smoothed over: about 47 Hz and 375 Hz.
    static constexpr int32_t kBandBins = 256;
    static constexpr int32_t kBandReach = 8;
    /// Of this many neighbouring bands, one is measured.
    static constexpr int32_t kMeasuredBands = 2;
    /// A band counts fully from this many times the coherence of noise alone, and not at all below the half of it.
    static constexpr double kSharedCoherence = 6;
    /// Coherence this close to 1 counts as this much, so that no band alone decides the spread.
    static constexpr double kMostCoherence = 0.999;
    /// How far from the top of the lobe the correlation of the shared bands is searched, and how far its peak may
    /// lie from that top. (Wherever the spread allows a lag, the two lie at most 2 samples apart; a reverberated
    /// kick drum's at 0 dB, 9 to 21 samples.)
    static constexpr int32_t kPlaceSearch = 40;
    static constexpr int32_t kPlaceReach = 3;

    int32_t Length = 0;
    RFFT Fft;
    std::unique_ptr<float[]> Kept;
    size_t KeptSize = 0;
    /// `FindFar` worked out.
    Far FindFarAgain(const Track& reference, const Track& track, int32_t window, int32_t reach);
    /// The whitened cross correlation of the whole captures into `Correlation`. Costs one inverse transform.
    void CorrelateWhitened(const Track& reference, const Track& track);
    /// The far peak in `Heights`, which holds `count` lags of the timeline from `firstLag` on.
    Far MeasureFarPeak(int32_t firstLag, int32_t count, int32_t window) const;
    /// What `FindFar` and `PeakHeight` found since a capture was last transformed, and for which two tracks and
    /// reach: the group's rules ask for the same pair's again. (On the bench's hard kit, 21 whole correlations an
    /// analysis were made of 13 pairs.) Of `PeakHeight`, `Window` is -1.
    struct Asked {
        Track Reference, Other;
        int32_t Window = 0, Reach = 0;
        Far Found;
        double Height = 0;
    };
    std::vector<Asked> AskedWhole;
    /// The one asked for like this, or null.
    const Asked* FindAsked(const Track& reference, const Track& track, int32_t window, int32_t reach) const;
    std::vector<float> Correlation;
    std::vector<float> Heights, BlockPeaks;
    /// Per measured band: what the two spectra share. Per band: the sum of the squared frequencies of its even bins,
    /// and its weight.
    std::vector<RFFT::BandSums> Sums;
    std::vector<double> Curvature, Weights;
    /// Per band: the power per bin of what each track does not share.
    std::vector<double> NoiseA, NoiseB;
    /// The turn by a lag of the first bin of any band but the first: the cosine and sine of 2 pi n / `Length` for
    /// each n from -`Length` to `Length` in steps of `kBandBins`, as many as the placement would work out per band.
    std::vector<double> BandTurnReal, BandTurnImaginary;
};
