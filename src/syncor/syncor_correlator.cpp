#include "syncor/syncor_correlator.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "dsp/vector/double2.h"
#include "dsp/vector/float4.h"
#include "dsp/vector/vector.h"

namespace {

/// Overlaps with less energy than this hold no signal.
constexpr double kSilence = 1e-30;

/// The energy of the samples before `at`, between the stored values.
inline double EnergyBefore(const std::vector<double>& energy, int32_t at) {
    constexpr int32_t step = SyncorCorrelator::kEnergyStep;
    const auto block = static_cast<size_t>(at / step);
    if (block + 1 >= energy.size()) return energy.empty() ? 0.0 : energy.back();
    const double fraction = static_cast<double>(at % step) / step;
    return energy[block] + (energy[block + 1] - energy[block]) * fraction;
}

inline double EnergyBetween(const std::vector<double>& energy, int32_t begin, int32_t end) {
    return end > begin ? EnergyBefore(energy, end) - EnergyBefore(energy, begin) : 0.0;
}

/// out[i] = in[i] * (from + slope * (offset + i)), in double precision and rounded to float once, as the scalar
/// expression is: two lanes at a time give the same values. Returns the largest magnitude written.
float ScaleByRamp(float* out, const float* in, int32_t n, double from, double slope, int32_t offset) {
    const __m128d start = _mm_set1_pd(from), rise = _mm_set1_pd(slope), two = _mm_set1_pd(2.0);
    __m128d low = _mm_set_pd(offset + 1, offset), high = _mm_set_pd(offset + 3, offset + 2);
    Float4 peak(0.0f);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 values = _mm_loadu_ps(in + i);
        const __m128d a = _mm_mul_pd(_mm_cvtps_pd(values), _mm_add_pd(start, _mm_mul_pd(rise, low)));
        const __m128d b =
            _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(values, values)), _mm_add_pd(start, _mm_mul_pd(rise, high)));
        const Float4 scaled(_mm_movelh_ps(_mm_cvtpd_ps(a), _mm_cvtpd_ps(b)));
        scaled.Store(out + i);
        peak = Max(peak, Abs(scaled));
        low = _mm_add_pd(low, _mm_add_pd(two, two));
        high = _mm_add_pd(high, _mm_add_pd(two, two));
    }
    float lanes[4];
    peak.Store(lanes);
    float largest = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
    for (; i < n; ++i) {
        out[i] = static_cast<float>(in[i] * (from + slope * (offset + i)));
        largest = std::max(largest, std::fabs(out[i]));
    }
    return largest;
}

/// Sets each of the `count` samples whose magnitude lies below `floor` to 0, and each that is no finite number, and
/// returns the sum of the squares of the result; `anything` becomes true where a sample is kept. Quiet samples are left
/// out of the measurement, never out of the audio; so is a sample that is no number or an infinite one, as a broken
/// plug-in before this one may pass, which would spread through every transform of the capture and leave the track,
/// and every track against it, with nothing to measure. Four sums, one per lane of four samples, so that no addition
/// waits for the one before.
double GateBlock(float* samples, int32_t count, float floor, bool& anything) {
    const Float4 floors(floor), largest(std::numeric_limits<float>::max());
    __m128d lanes01 = _mm_setzero_pd(), lanes23 = _mm_setzero_pd();
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Float4 four = Float4::Load(samples + i);
        const __m128 magnitude = Abs(four).Lanes;
        const __m128 kept = _mm_and_ps(_mm_cmpge_ps(magnitude, floors.Lanes), _mm_cmple_ps(magnitude, largest.Lanes));
        anything |= _mm_movemask_ps(kept) != 0;
        const __m128 gated = _mm_and_ps(kept, four.Lanes);
        _mm_storeu_ps(samples + i, gated);
        const __m128d low = _mm_cvtps_pd(gated), high = _mm_cvtps_pd(_mm_movehl_ps(gated, gated));
        lanes01 = _mm_add_pd(lanes01, _mm_mul_pd(low, low));
        lanes23 = _mm_add_pd(lanes23, _mm_mul_pd(high, high));
    }
    double lanes[4];
    _mm_storeu_pd(lanes, lanes01);
    _mm_storeu_pd(lanes + 2, lanes23);
    for (; i < count; ++i) {
        const float magnitude = std::fabs(samples[i]);
        const bool kept = magnitude >= floor && magnitude <= std::numeric_limits<float>::max();
        anything |= kept;
        samples[i] = kept ? samples[i] : 0.0f;
        lanes[0] += static_cast<double>(samples[i]) * samples[i];
    }
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

/// The first place from `begin` to `end` whose magnitude is `magnitude`, or -1.
int32_t FindMagnitude(const float* x, int32_t begin, int32_t end, float magnitude) {
    const Float4 wanted(magnitude);
    int32_t i = begin;
    for (; i + 4 <= end; i += 4) {
        const int mask = _mm_movemask_ps(_mm_cmpeq_ps(Abs(Float4::Load(x + i)).Lanes, wanted.Lanes));
        if (mask != 0) return i + std::countr_zero(static_cast<unsigned>(mask));
    }
    for (; i < end; ++i) {
        if (std::fabs(x[i]) == magnitude) return i;
    }
    return -1;
}

}  // namespace

std::atomic<int64_t> SyncorCorrelator::ForwardTransforms = 0, SyncorCorrelator::InverseTransforms = 0;

SyncorCorrelator::TransformCount SyncorCorrelator::GetTransformCount() {
    return {ForwardTransforms.load(std::memory_order_relaxed), InverseTransforms.load(std::memory_order_relaxed)};
}

void SyncorCorrelator::Setup(int32_t length) {
    AskedWhole.clear();
    if (length == Length) return;
    // Recorded last: a set-up that throws half-way claims no length, and the next one makes every buffer again.
    Length = 0;
    Fft.Setup(length);
    Correlation.resize(static_cast<size_t>(length));
    Heights.resize(static_cast<size_t>(length));
    BlockPeaks.resize(static_cast<size_t>(length / kEnergyStep + 1));
    const int32_t bins = length / 2, bands = std::max(1, (bins + kBandBins - 1) / kBandBins);
    Sums.assign(static_cast<size_t>((bins + kMeasuredBands * kBandBins - 1) / (kMeasuredBands * kBandBins)), {});
    Curvature.assign(static_cast<size_t>(bands), 0.0);
    Weights.assign(static_cast<size_t>(bands), 0.0);
    NoiseA.assign(static_cast<size_t>(bands), 0.0);
    NoiseB.assign(static_cast<size_t>(bands), 0.0);
    const double turn = 2 * std::numbers::pi / length;
    const int32_t turns = length % kBandBins == 0 ? length / kBandBins : 0;
    BandTurnReal.resize(static_cast<size_t>(std::max(2 * turns - 1, 0)));
    BandTurnImaginary.resize(BandTurnReal.size());
    for (int32_t j = 1 - turns; j < turns; ++j) {
        const double angle = turn * static_cast<double>(static_cast<int64_t>(j) * kBandBins);
        BandTurnReal[static_cast<size_t>(j + turns - 1)] = std::cos(angle);
        BandTurnImaginary[static_cast<size_t>(j + turns - 1)] = std::sin(angle);
    }
    // Of the observations that the coherence is measured from: the even bins.
    for (int32_t bin = 2; bin < bins; bin += 2) {
        const double frequency = 2 * std::numbers::pi * bin / length;
        Curvature[static_cast<size_t>(bin / kBandBins)] += frequency * frequency;
    }
    Length = length;
}

void SyncorCorrelator::Transform(float* capture, std::vector<float>& sampled) {
    AskedWhole.clear();
    Fft.Forward(capture);
    ForwardTransforms.fetch_add(1, std::memory_order_relaxed);
    const int32_t kept = Length / 2 / kPlacementStride;
    sampled.resize(GetSampledSize(Length));
    for (int32_t i = 0; i < kept; ++i) {
        sampled[2 * i] = capture[2 * i * kPlacementStride];
        sampled[2 * i + 1] = capture[2 * i * kPlacementStride + 1];
    }
    RFFT::GatherBands(sampled.data() + 2 * kept, capture, Length, kBandBins, kMeasuredBands * kBandBins);
}

bool SyncorCorrelator::Prepare(float* mono, int32_t half, float floor, std::vector<double>& energy) {
    energy.resize(GetEnergySize(half));
    double sum = 0;
    size_t next = 0;
    energy[next++] = 0;
    bool anything = false;
    for (int32_t begin = 0; begin < half; begin += kEnergyStep) {
        sum += GateBlock(mono + begin, std::min(kEnergyStep, half - begin), floor, anything);
        energy[next++] = sum;
    }
    return anything;
}

inline double SyncorCorrelator::GetScale(const Track& reference, const Track& track, int32_t lag) const {
    const int32_t half = Length / 2;
    // The reference's samples t and the track's samples t + lag overlap.
    const double own = EnergyBetween(*reference.Energy, std::max(0, -lag), std::min(half, half - lag));
    const double other = EnergyBetween(*track.Energy, std::max(0, lag), std::min(half, half + lag));
    const double product = own * other;
    return product > kSilence ? 1.0 / std::sqrt(product) : 0.0;
}

void SyncorCorrelator::Normalise(const Track& reference, const Track& track, int32_t first, int32_t last) {
    // The energies change slowly with the lag: their scale is worked out once per step and followed in between.
    float* heights = Heights.data() - first;
    float* peaks = BlockPeaks.data();
    for (int32_t knot = first; knot <= last; knot += kEnergyStep) {
        const int32_t end = std::min(knot + kEnergyStep, last + 1);
        const double from = GetScale(reference, track, knot);
        const double slope = end > knot + 1 ? (GetScale(reference, track, end - 1) - from) / (end - 1 - knot) : 0.0;
        // Negative lags lie at the end of the correlation.
        const int32_t split = std::clamp(0, knot, end);
        float peak = 0;
        if (knot < split) {
            peak = ScaleByRamp(heights + knot, Correlation.data() + Length + knot, split - knot, from, slope, 0);
        }
        *peaks++ = std::max(
            peak, ScaleByRamp(heights + split, Correlation.data() + split, end - split, from, slope, split - knot));
    }
}

float SyncorCorrelator::PeakBetween(const float* heights, const float* blockPeaks, int32_t begin, int32_t end) {
    const int32_t wholeBegin = (begin + kEnergyStep - 1) / kEnergyStep, wholeEnd = end / kEnergyStep;
    if (wholeBegin >= wholeEnd) return end > begin ? RVector::PeakAbs(heights + begin, end - begin) : 0.0f;
    const float ends = std::max(RVector::PeakAbs(heights + begin, wholeBegin * kEnergyStep - begin),
                                RVector::PeakAbs(heights + wholeEnd * kEnergyStep, end - wholeEnd * kEnergyStep));
    return std::max(ends, RVector::PeakAbs(blockPeaks + wholeBegin, wholeEnd - wholeBegin));
}

int32_t SyncorCorrelator::FindMagnitudeBetween(const float* heights, const float* blockPeaks, int32_t begin,
                                               int32_t end, float magnitude) {
    const int32_t wholeBegin = (begin + kEnergyStep - 1) / kEnergyStep, wholeEnd = end / kEnergyStep;
    if (wholeBegin >= wholeEnd) return FindMagnitude(heights, begin, end, magnitude);
    int32_t found = FindMagnitude(heights, begin, wholeBegin * kEnergyStep, magnitude);
    // Only a block that peaks at the magnitude holds it.
    for (int32_t block = wholeBegin; found < 0 && block < wholeEnd; ++block) {
        if (blockPeaks[block] == magnitude) {
            found = FindMagnitude(heights, block * kEnergyStep, (block + 1) * kEnergyStep, magnitude);
        }
    }
    return found >= 0 ? found : FindMagnitude(heights, wholeEnd * kEnergyStep, end, magnitude);
}

float SyncorCorrelator::PeakBetween(int32_t begin, int32_t end) const {
    if (Shortcuts) return PeakBetween(Heights.data(), BlockPeaks.data(), begin, end);
    return end > begin ? RVector::PeakAbs(Heights.data() + begin, end - begin) : 0.0f;
}

int32_t SyncorCorrelator::FindMagnitudeBetween(int32_t begin, int32_t end, float magnitude) const {
    return Shortcuts ? FindMagnitudeBetween(Heights.data(), BlockPeaks.data(), begin, end, magnitude)
                     : FindMagnitude(Heights.data(), begin, end, magnitude);
}

int32_t SyncorCorrelator::FindPeak(int32_t begin, int32_t end) const {
    int32_t best = begin;
    for (int32_t i = begin + 1; i < end; ++i) {
        const double magnitude = std::fabs(Heights[i]), bestMagnitude = std::fabs(Heights[best]);
        if (magnitude > bestMagnitude || (magnitude == bestMagnitude && Heights[i] > Heights[best])) best = i;
    }
    return best;
}

void SyncorCorrelator::FindLobe(int32_t peak, int32_t count, int32_t& begin, int32_t& end) const {
    // Where the same sign stays above half the peak: ripples on a broad lobe do not end it.
    const double edge = kLobeEdge * Heights[peak];
    const auto within = [&](int32_t i) { return edge > 0 ? Heights[i] > edge : Heights[i] < edge; };
    begin = peak;
    while (begin > 0 && within(begin - 1)) --begin;
    end = peak;
    while (end + 1 < count && within(end + 1)) ++end;
}

SyncorCorrelator::Result SyncorCorrelator::Correlate(const Track& reference, const Track& track, int32_t expected,
                                                     int32_t window, bool lookBeyond, bool oneSource) {
    Result result;
    if (Length / 2 < 2) return result;
    const SearchSpan span = GetSearchSpan(reference, track, expected, window, lookBeyond);
    CorrelateSpan(reference, track, span);
    const int32_t peak = MeasureWindowPeak(span, result);
    const int32_t outside = MeasureOutsidePeak(span, result);
    const bool flank = RisesOutwards(span, peak, result.Height);
    const bool beaten = result.Outside >= kBeatenBy * result.Height;
    const bool stands = StandsOut(result.Height, result.Clearance) || (oneSource && result.Clearance >= kOneClearance);
    if (!flank && !beaten && stands) {
        PlacePeak(reference, track, span, peak, oneSource, result);
    } else if (outside >= 0 && (flank || beaten) && result.Outside >= kMinHeight &&
               (result.OutsideClearance >= kBeyondClearance || result.Outside >= kBeyondDominance * result.Height)) {
        result.Kind = Verdict::Beyond;
        result.Lag = outside + span.First + span.Offset;
        result.Inverted = Heights[outside] < 0;
    }
    return result;
}

SyncorCorrelator::SearchSpan SyncorCorrelator::GetSearchSpan(const Track& reference, const Track& track,
                                                             int32_t expected, int32_t window, bool lookBeyond) const {
    SearchSpan span;
    const int32_t half = Length / 2;
    // Lags of the captures: a track that lags by `lag` on the timeline peaks at lag - offset of the captures.
    span.Offset = track.Start - reference.Start;
    const int32_t farthest = half - 1;
    span.WindowFirst = std::clamp(expected - window - span.Offset, -farthest, farthest);
    span.WindowLast = std::clamp(expected + window - span.Offset, span.WindowFirst, farthest);
    // Beyond the window, only where most of the captures overlap; else just far enough to see a flank.
    const int32_t reach = half / kBeyondReach;
    span.First = std::max(lookBeyond ? std::min(span.WindowFirst, -reach) : span.WindowFirst - 1, -farthest);
    span.Last = std::min(lookBeyond ? std::max(span.WindowLast, reach) : span.WindowLast + 1, farthest);
    span.Count = span.Last - span.First + 1;
    span.InBegin = span.WindowFirst - span.First;
    span.InEnd = span.WindowLast - span.First + 1;
    return span;
}

void SyncorCorrelator::CorrelateSpan(const Track& reference, const Track& track, const SearchSpan& span) {
    // Only the lags read, and one more either way for the neighbours of a top at the edge, are worked out: the last
    // passes of the inverse transform then make only what those need. (At 262,144 points, the window of 3 samples
    // either way that the checks of a placement search costs 0.13 ms against 0.24 for the whole transform, one of 480
    // either way 0.19.) Where the search reaches beyond the window, the transform is worked out whole.
    if (Shortcuts) {
        Fft.InverseCorrelationRange(Correlation.data(), reference.Spectrum, track.Spectrum, span.First - 1,
                                    span.Last - span.First + 3);
    } else {
        Fft.InverseCorrelation(Correlation.data(), reference.Spectrum, track.Spectrum);
    }
    InverseTransforms.fetch_add(1, std::memory_order_relaxed);
    Normalise(reference, track, span.First, span.Last);
}

int32_t SyncorCorrelator::MeasureWindowPeak(const SearchSpan& span, Result& result) const {
    const int32_t peak = FindPeak(span.InBegin, span.InEnd);
    result.Height = std::fabs(Heights[peak]);
    result.Clearance = MeasureClearance(peak, span.Count, span.InBegin, span.InEnd);
    if (const int32_t lag = peak + span.First + span.Offset; lag != 0) {
        int32_t lobeBegin = 0, lobeEnd = 0;
        FindLobe(peak, span.Count, lobeBegin, lobeEnd);
        result.ClearOfReflections =
            lag > 0 ? MeasureClearance(peak, span.Count, span.InBegin, std::min(span.InEnd, lobeEnd + 1))
                    : MeasureClearance(peak, span.Count, std::max(span.InBegin, lobeBegin), span.InEnd);
    } else {
        result.ClearOfReflections = result.Clearance;
    }
    return peak;
}

int32_t SyncorCorrelator::MeasureOutsidePeak(const SearchSpan& span, Result& result) const {
    const float before = PeakBetween(0, span.InBegin), after = PeakBetween(span.InEnd, span.Count);
    // The first place of the largest magnitude, before the window when it reaches as high there.
    int32_t outside = span.InBegin > 0 && before >= after ? FindMagnitudeBetween(0, span.InBegin, before) : -1;
    if (outside < 0 && span.InEnd < span.Count) outside = FindMagnitudeBetween(span.InEnd, span.Count, after);
    if (outside >= 0) {
        result.Outside = std::fabs(Heights[outside]);
        result.OutsideClearance = MeasureClearance(outside, span.Count, 0, span.Count);
    }
    return outside;
}

bool SyncorCorrelator::RisesOutwards(const SearchSpan& span, int32_t peak, double height) const {
    return (peak == span.InBegin && peak > 0 && std::fabs(Heights[peak - 1]) > height) ||
           (peak + 1 == span.InEnd && peak + 1 < span.Count && std::fabs(Heights[peak + 1]) > height);
}

void SyncorCorrelator::PlacePeak(const Track& reference, const Track& track, const SearchSpan& span, int32_t peak,
                                 bool oneSource, Result& result) {
    result.Inverted = Heights[peak] < 0;
    const int32_t top = peak + span.First;
    result.Spread = MeasureCoherence(reference, track, top);
    const double sign = result.Inverted ? -1.0 : 1.0;
    int32_t lag = top;
    double fraction = 0.5;
    const double maxSpread = oneSource ? kOneSpread : kMaxSpread;
    if (result.Spread <= maxSpread) {
        lag = PlaceLag(reference, track, top, static_cast<float>(sign), span.WindowFirst, span.WindowLast, fraction);
    }
    // A lag that moves far when the bands of weak coherence are left out depends on what they hold: a
    // reverberated kick drum's lobe, for example, leans towards its reflections.
    bool placed = result.Spread <= maxSpread && std::abs(lag - top) <= kPlaceReach;
    if (placed) {
        // The band sums are those of the lag placed.
        if (lag != top) MeasureCoherence(reference, track, lag);
        placed = ConfirmPlacement(reference, track, lag, sign, fraction, oneSource, result);
    }
    result.Kind = placed ? Verdict::Found : Verdict::Imprecise;
    result.Lag = (placed ? lag : top) + span.Offset;
}

bool SyncorCorrelator::ConfirmPlacement(const Track& reference, const Track& track, int32_t lag, double sign,
                                        double fraction, bool oneSource, Result& result) const {
    result.Agreement = MeasureAgreement(sign);
    const double placement = MeasurePlacement(reference, track, lag, sign);
    result.Margin = (0.5 - std::fabs(fraction)) / placement;
    result.Fraction = fraction;
    // Within a sample either way, the top may lie anywhere between two samples.
    return result.Agreement >= kMinAgreement &&
           (oneSource || result.Margin >= kMinMargin || placement <= kSurePlacement);
}

const SyncorCorrelator::Asked* SyncorCorrelator::FindAsked(const Track& reference, const Track& track, int32_t window,
                                                           int32_t reach) const {
    const auto same = [](const Track& a, const Track& b) {
        return a.Spectrum == b.Spectrum && a.Sampled == b.Sampled && a.Energy == b.Energy && a.Start == b.Start;
    };
    for (const Asked& asked : AskedWhole) {
        if (asked.Window == window && asked.Reach == reach && same(asked.Reference, reference) &&
            same(asked.Other, track)) {
            return &asked;
        }
    }
    return nullptr;
}

SyncorCorrelator::Far SyncorCorrelator::FindFar(const Track& reference, const Track& track, int32_t window,
                                                int32_t reach) {
    Far far;
    const int32_t half = Length / 2;
    if (half < 2) return far;
    if (const Asked* asked = FindAsked(reference, track, window, reach)) return asked->Found;
    far = FindFarAgain(reference, track, window, reach);
    AskedWhole.push_back({reference, track, window, reach, far, 0});
    return far;
}

SyncorCorrelator::Far SyncorCorrelator::FindFarAgain(const Track& reference, const Track& track, int32_t window,
                                                     int32_t reach) {
    CorrelateWhitened(reference, track);
    const int32_t offset = track.Start - reference.Start;
    const int32_t farthest = Length / 2 - 1;
    const int32_t first = std::clamp(-reach - offset, -farthest, farthest);
    const int32_t last = std::clamp(reach - offset, first, farthest);
    Normalise(reference, track, first, last);
    return MeasureFarPeak(first + offset, last - first + 1, window);
}

void SyncorCorrelator::CorrelateWhitened(const Track& reference, const Track& track) {
    RFFT::CorrelateSpectra(Correlation.data(), reference.Spectrum, track.Spectrum, Length);
    Correlation[0] = Correlation[1] = 0.0f;
    for (int32_t k = 1; k < Length / 2; ++k) {
        float& real = Correlation[static_cast<size_t>(2 * k)];
        float& imaginary = Correlation[static_cast<size_t>(2 * k + 1)];
        const float magnitude = std::sqrt(real * real + imaginary * imaginary);
        const float weight = magnitude > 0 ? std::pow(magnitude, static_cast<float>(-kFarWhitening)) : 0.0f;
        real *= weight;
        imaginary *= weight;
    }
    Fft.Inverse(Correlation.data());
    InverseTransforms.fetch_add(1, std::memory_order_relaxed);
}

SyncorCorrelator::Far SyncorCorrelator::MeasureFarPeak(int32_t firstLag, int32_t count, int32_t window) const {
    Far far;
    const auto isFar = [&](int32_t i) {
        const int32_t lag = i + firstLag;
        return lag < -(window - 1) || lag > window + 1;
    };
    int32_t top = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (isFar(i) && (top < 0 || std::fabs(Heights[i]) > std::fabs(Heights[top]))) top = i;
    }
    if (top < 0) return far;
    int32_t lobeBegin = 0, lobeEnd = 0;
    FindLobe(top, count, lobeBegin, lobeEnd);
    // As in the short frames: the peaks of one room's instruments belong together.
    const auto zone = static_cast<int32_t>(SyncorSourceMap::kFarZone * std::abs(top + firstLag));
    float next = 0;
    for (int32_t i = 0; i < count; ++i) {
        if ((i >= lobeBegin - 1 && i <= lobeEnd + 1) || (std::abs(i - top) <= zone && isFar(i))) continue;
        next = std::max(next, std::fabs(Heights[i]));
    }
    far.Lag = top + firstLag;
    far.Inverted = Heights[top] < 0;
    far.Clearance = next > 0 ? std::fabs(Heights[top]) / static_cast<double>(next) : INFINITY;
    return far;
}

double SyncorCorrelator::MeasureSharedWaveform(const Track& reference, const Track& track, int32_t lowest,
                                               int32_t reach) {
    const int32_t half = Length / 2;
    if (half < 2) return 0;
    // Each capture is tapered by a Hann window over the half that holds it, two bins either way in its spectrum:
    // where a track holds little above the lowest bin, the steps at both ends of the captures would otherwise fill
    // those bins alike, and line up at the offset where the captures start.
    const auto taper = [](const float* spectrum, int32_t k, int32_t part) {
        return 0.5f * spectrum[2 * k + part] - 0.25f * (spectrum[2 * (k - 2) + part] + spectrum[2 * (k + 2) + part]);
    };
    std::fill(Correlation.begin(), Correlation.end(), 0.0f);
    for (int32_t k = std::max(lowest, 3); k < half - 2; ++k) {
        const float aReal = taper(reference.Spectrum, k, 0), aImaginary = taper(reference.Spectrum, k, 1);
        const float bReal = taper(track.Spectrum, k, 0), bImaginary = taper(track.Spectrum, k, 1);
        const float real = aReal * bReal + aImaginary * bImaginary;
        const float imaginary = aReal * bImaginary - aImaginary * bReal;
        const float magnitude = std::sqrt(real * real + imaginary * imaginary);
        const float weight = magnitude > 0 ? 1.0f / magnitude : 0.0f;
        Correlation[static_cast<size_t>(2 * k)] = real * weight;
        Correlation[static_cast<size_t>(2 * k + 1)] = imaginary * weight;
    }
    Fft.Inverse(Correlation.data());
    InverseTransforms.fetch_add(1, std::memory_order_relaxed);
    // The top within `reach` of the tracks' common timeline, the spread over every lag.
    double top = 0, power = 0;
    for (const float value : Correlation) power += static_cast<double>(value) * value;
    const int32_t offset = track.Start - reference.Start;
    const int32_t first = std::max(-reach - offset, -(half - 1)), last = std::min(reach - offset, half - 1);
    for (int32_t lag = first; lag <= last; ++lag) {
        top = std::max(top, static_cast<double>(std::fabs(Correlation[static_cast<size_t>((lag + Length) % Length)])));
    }
    return power > 0 ? top / std::sqrt(power / static_cast<double>(Length)) : 0;
}

double SyncorCorrelator::PeakHeight(const Track& reference, const Track& track, int32_t reach) {
    const int32_t half = Length / 2;
    if (half < 2) return 0;
    if (const Asked* asked = FindAsked(reference, track, -1, reach)) return asked->Height;
    const int32_t offset = track.Start - reference.Start;
    const int32_t farthest = half - 1;
    const int32_t first = std::clamp(-reach - offset, -farthest, farthest);
    const int32_t last = std::clamp(reach - offset, first, farthest);
    RFFT::CorrelateSpectra(Correlation.data(), reference.Spectrum, track.Spectrum, Length);
    Fft.InverseRange(Correlation.data(), (first + Length) % Length, last - first + 1);
    Normalise(reference, track, first, last);
    const double height = PeakBetween(0, last - first + 1);
    AskedWhole.push_back({reference, track, -1, reach, {}, height});
    return height;
}

bool SyncorCorrelator::StandsOut(double height, double clearance) {
    return height >= kSureHeight || (height >= kMinHeight && clearance >= kMinClearance);
}

double SyncorCorrelator::MeasureClearance(int32_t peak, int32_t count, int32_t begin, int32_t end) const {
    int32_t lobeBegin = 0, lobeEnd = 0;
    FindLobe(peak, count, lobeBegin, lobeEnd);
    const int32_t afterLobe = std::max(begin, lobeEnd + 1);
    const float next = std::max(PeakBetween(begin, std::min(end, lobeBegin)), PeakBetween(afterLobe, end));
    return next > 0 ? std::fabs(Heights[peak]) / static_cast<double>(next) : INFINITY;
}

double SyncorCorrelator::MeasureCoherence(const Track& reference, const Track& track, int32_t lag) {
    // The track's spectrum is turned back by the lag, so that what both share adds up in phase over a band. Every
    // other band is measured: the spectra are read at the speed of memory, and the neighbours smooth the bands
    // between. The bins read are those that `Transform` gathered, after the ones of the placement.
    const int32_t gathered = Length / kPlacementStride, bandStep = kMeasuredBands * kBandBins;
    if (Shortcuts) {
        RFFT::SumGatheredBands(Sums.data(), reference.Sampled + gathered, track.Sampled + gathered, Length, kBandBins,
                               bandStep, lag);
    } else {
        RFFT::SumBands(Sums.data(), reference.Spectrum, track.Spectrum, Length, kBandBins, bandStep, lag);
    }
    double information = 0;
    for (int32_t band = 0; band < static_cast<int32_t>(Weights.size()); ++band) WeighBand(band, information);
    return information > 0 ? 1 / std::sqrt(information) : INFINITY;
}

RFFT::BandSums SyncorCorrelator::SumAroundBand(int32_t band, int32_t& count) const {
    const int32_t bins = Length / 2;
    const auto bands = static_cast<int32_t>(Weights.size());
    const int32_t from = std::max(0, band - kBandReach), to = std::min(bands - 1, band + kBandReach);
    RFFT::BandSums around;
    count = 0;
    for (int32_t near = (from + kMeasuredBands - 1) / kMeasuredBands; near * kMeasuredBands <= to; ++near) {
        around.PowerA += Sums[near].PowerA;
        around.PowerB += Sums[near].PowerB;
        around.SharedReal += Sums[near].SharedReal;
        around.SharedImaginary += Sums[near].SharedImaginary;
        count += (std::min(bins, near * kMeasuredBands * kBandBins + kBandBins) -
                  std::max(2, near * kMeasuredBands * kBandBins) + 1) /
                 2;
    }
    return around;
}

void SyncorCorrelator::WeighBand(int32_t band, double& information) {
    // The coherence of the bands around the band, from their even bins: noise alone gives about one over their
    // number. What lies above that tells how much the band adds to the sharpness of the estimate.
    int32_t count = 0;
    const RFFT::BandSums around = SumAroundBand(band, count);
    const double own = around.PowerA, other = around.PowerB;
    const double sharedReal = around.SharedReal, sharedImaginary = around.SharedImaginary;
    const double chance = 1.0 / std::max(count, 2);
    const double coherence =
        own * other > kSilence ? (sharedReal * sharedReal + sharedImaginary * sharedImaginary) / (own * other) : 0;
    const double weight = std::clamp(2 * coherence / (kSharedCoherence * chance) - 1, 0.0, 1.0);
    Weights[band] = weight;
    const double common = std::min((coherence - chance) / (1 - chance), kMostCoherence);
    if (common > 0) information += weight * Curvature[band] * common / (1 - common);
    // What is not shared, as noise of an even power over the band's bins, split alike between the two tracks.
    const double unshared = count > 0 ? (1 - std::sqrt(std::max(common, 0.0))) / count : 0;
    NoiseA[band] = own * unshared;
    NoiseB[band] = other * unshared;
}

inline double SyncorCorrelator::GetBinWeight(int32_t bin) const {
    // The weights between the centres of the bands follow a straight line, so that no edge rings in the lags.
    const auto bands = static_cast<int32_t>(Weights.size());
    const double position = (bin + 0.5) / kBandBins - 0.5;
    // The whole part of the position, which lies below 0 only for the bins below the centre of band 0.
    const int32_t above = bin - kBandBins / 2;
    const int32_t low = std::clamp(above >= 0 ? above / kBandBins : -1, 0, bands - 1);
    const int32_t high = std::min(low + 1, bands - 1);
    const double along = std::clamp(position - low, 0.0, 1.0);
    return Weights[low] + (Weights[high] - Weights[low]) * along;
}

void SyncorCorrelator::CorrelateSharedBands(const Track& reference, const Track& track) {
    RFFT::CorrelateSpectra(Correlation.data(), reference.Spectrum, track.Spectrum, Length);
    Correlation[0] *= static_cast<float>(Weights.front());
    Correlation[1] *= static_cast<float>(Weights.back());
    for (int32_t bin = 1; bin < Length / 2; ++bin) {
        const auto weight = static_cast<float>(GetBinWeight(bin));
        Correlation[2 * bin] *= weight;
        Correlation[2 * bin + 1] *= weight;
    }
}

int32_t SyncorCorrelator::PlaceLag(const Track& reference, const Track& track, int32_t lag, float sign, int32_t first,
                                   int32_t last, double& fraction) {
    // Normalised as the heights are: the overlap of the captures shrinks away from lag 0, and on a broad lobe that
    // slope alone moves the top towards 0, at 96 kHz by a quarter of a sample.
    const auto at = [&](int32_t m) {
        return sign * Correlation[static_cast<size_t>(m >= 0 ? m : Length + m)] * GetScale(reference, track, m);
    };
    // Where the top lies between the samples, from the parabola through it and its neighbours.
    const auto measureFraction = [&](int32_t m) {
        const double before = at(m - 1), peak = at(m), after = at(m + 1);
        const double bend = before - 2 * peak + after;
        return bend < 0 ? std::clamp(0.5 * (before - after) / bend, -0.5, 0.5) : 0.5;
    };
    if (std::all_of(Weights.begin(), Weights.end(), [](double weight) { return weight == 1.0; })) {
        fraction = measureFraction(lag);
        return lag;
    }
    CorrelateSharedBands(reference, track);
    // Only the lags searched, and their neighbours, are read back.
    const int32_t from = std::max(first, lag - kPlaceSearch), to = std::min(last, lag + kPlaceSearch);
    if (Shortcuts) {
        Fft.InverseRange(Correlation.data(), from - 1, to - from + 3);
    } else {
        Fft.Inverse(Correlation.data());
    }
    InverseTransforms.fetch_add(1, std::memory_order_relaxed);
    int32_t best = lag;
    for (int32_t m = from; m <= to; ++m) {
        if (at(m) > at(best)) best = m;
    }
    fraction = measureFraction(best);
    return best;
}

double SyncorCorrelator::MeasureAgreement(double sign) const {
    double sum = 0, total = 0;
    for (size_t near = 0; near < Sums.size(); ++near) {
        const size_t band = near * kMeasuredBands;
        if (band >= Weights.size()) break;
        const RFFT::BandSums& sums = Sums[near];
        const double shared = std::hypot(sums.SharedReal, sums.SharedImaginary);
        const double product = sums.PowerA * sums.PowerB;
        if (shared <= 0 || product <= kSilence) continue;
        // Even bins of the band, less bin 0: noise alone gives a coherence of one over their number.
        const int32_t bins = std::min(Length / 2, static_cast<int32_t>(band) * kBandBins + kBandBins);
        const double chance =
            2.0 / std::max<int32_t>(bins - std::max<int32_t>(2, static_cast<int32_t>(band) * kBandBins), 4);
        const double common = std::min((shared * shared / product - chance) / (1 - chance), kMostCoherence);
        if (common <= 0) continue;
        const double information = Weights[band] * Curvature[band] * common / (1 - common);
        sum += information * sign * sums.SharedReal / shared;
        total += information;
    }
    return total > 0 ? sum / total : 0;
}

void SyncorCorrelator::GetBinTurn(int32_t lag, int32_t bin, double& real, double& imaginary) const {
    const int64_t turned = (static_cast<int64_t>(lag) * bin) % Length;
    if (bin % kBandBins == 0 && !BandTurnReal.empty()) {
        // A multiple of `kBandBins`, as `Length` is.
        const auto at = static_cast<size_t>(turned / kBandBins + Length / kBandBins - 1);
        real = BandTurnReal[at];
        imaginary = BandTurnImaginary[at];
    } else {
        const double angle = 2 * std::numbers::pi / Length * static_cast<double>(turned);
        real = std::cos(angle);
        imaginary = std::sin(angle);
    }
}

void SyncorCorrelator::AddBandPlacement(PlacementSums& sums, int32_t band) const {
    const int32_t begin = std::max(kPlacementStride, band * kBandBins);
    const int32_t end = std::min(Length / 2, band * kBandBins + kBandBins);
    double turnReal = 0, turnImaginary = 0;
    GetBinTurn(sums.Lag, begin, turnReal, turnImaginary);
    for (int32_t bin = begin; bin < end; bin += kPlacementStride) {
        const int32_t kept = 2 * (bin / kPlacementStride);
        const double ar = sums.Reference.Sampled[kept], ai = sums.Reference.Sampled[kept + 1];
        const double br = sums.Other.Sampled[kept], bi = sums.Other.Sampled[kept + 1];
        const double frequency = sums.Turn * bin, sharpness = GetBinWeight(bin) * frequency * frequency;
        const double crossReal = ar * br + ai * bi, crossImaginary = ar * bi - ai * br;
        sums.Slope += sharpness * sharpness / (frequency * frequency) *
                      ((ar * ar + ai * ai) * NoiseB[band] + NoiseA[band] * (br * br + bi * bi)) / 2;
        sums.Curvature += sharpness * sums.Sign * (crossReal * turnReal - crossImaginary * turnImaginary);
        const double nextReal = turnReal * sums.StepReal - turnImaginary * sums.StepImaginary;
        turnImaginary = turnReal * sums.StepImaginary + turnImaginary * sums.StepReal;
        turnReal = nextReal;
    }
}

Double2 SyncorCorrelator::GetBinWeights(int32_t bin) const {
    // As `GetBinWeight` works out each, for `bin` and the same bin of the next band, which lies above band 0's centre.
    const auto bands = static_cast<int32_t>(Weights.size());
    const Double2 bins(bin, bin + kBandBins), half(0.5);
    const Double2 position = (bins + half) / Double2(kBandBins) - half;
    const int32_t low = std::clamp(bin >= kBandBins / 2 ? (bin - kBandBins / 2) / kBandBins : -1, 0, bands - 1);
    const int32_t low1 = std::clamp((bin + kBandBins - kBandBins / 2) / kBandBins, 0, bands - 1);
    const int32_t high = std::min(low + 1, bands - 1), high1 = std::min(low1 + 1, bands - 1);
    const Double2 lows(Weights[low], Weights[low1]), highs(Weights[high], Weights[high1]);
    const Double2 along = Min(Max(position - Double2(low, low1), Double2(0.0)), Double2(1.0));
    return lows + (highs - lows) * along;
}

void SyncorCorrelator::AddBandPairPlacement(PlacementSums& sums, int32_t band) const {
    // Each lane works out what `AddBandPlacement` does for its band, in the same order, so the sums keep their bits,
    // while the turns of two bands move on at once.
    constexpr int32_t kSteps = kBandBins / kPlacementStride;
    double slopes[2][kSteps], curvatures[2][kSteps];
    double real[2], imaginary[2];
    GetBinTurn(sums.Lag, band * kBandBins, real[0], imaginary[0]);
    GetBinTurn(sums.Lag, (band + 1) * kBandBins, real[1], imaginary[1]);
    Double2 turnReal = Double2::Load(real), turnImaginary = Double2::Load(imaginary);
    const Double2 noiseA = Double2::Load(&NoiseA[band]), noiseB = Double2::Load(&NoiseB[band]);
    const Double2 sign(sums.Sign), stepReal(sums.StepReal), stepImaginary(sums.StepImaginary);
    const float* reference = sums.Reference.Sampled;
    const float* other = sums.Other.Sampled;
    for (int32_t k = 0; k < kSteps; ++k) {
        // The same bin of the next band is kept `kSteps` complex values further on.
        const int32_t bin = band * kBandBins + k * kPlacementStride, kept = 2 * (bin / kPlacementStride);
        constexpr int32_t kNext = 2 * kSteps;
        const Double2 ar(reference[kept], reference[kept + kNext]),
            ai(reference[kept + 1], reference[kept + kNext + 1]);
        const Double2 br(other[kept], other[kept + kNext]), bi(other[kept + 1], other[kept + kNext + 1]);
        const Double2 frequency = Double2(sums.Turn) * Double2(bin, bin + kBandBins);
        const Double2 sharpness = GetBinWeights(bin) * frequency * frequency;
        const Double2 crossReal = ar * br + ai * bi, crossImaginary = ar * bi - ai * br;
        const Double2 powers = (ar * ar + ai * ai) * noiseB + noiseA * (br * br + bi * bi);
        const Double2 slope = sharpness * sharpness / (frequency * frequency) * powers * Double2(0.5);
        const Double2 curvature = sharpness * sign * (crossReal * turnReal - crossImaginary * turnImaginary);
        slopes[0][k] = slope.Low();
        slopes[1][k] = slope.High();
        curvatures[0][k] = curvature.Low();
        curvatures[1][k] = curvature.High();
        const Double2 nextReal = turnReal * stepReal - turnImaginary * stepImaginary;
        turnImaginary = turnReal * stepImaginary + turnImaginary * stepReal;
        turnReal = nextReal;
    }
    for (int32_t lane = 0; lane < 2; ++lane) {
        for (int32_t k = 0; k < kSteps; ++k) {
            sums.Slope += slopes[lane][k];
            sums.Curvature += curvatures[lane][k];
        }
    }
}

double SyncorCorrelator::MeasurePlacement(const Track& reference, const Track& track, int32_t lag, double sign) const {
    // The top of the correlation of the shared bands lies where its slope is zero. The noise of each bin moves the
    // slope, and the curvature there turns that into samples: the spread of the top, bin by bin, from the bins'
    // own powers, so that a spectrum that peaks within a band (a kick drum's) counts as it is. One even bin in
    // `kPlacementStride` / 2 tells as much as all of them, at a fraction of the time.
    const int32_t bins = Length / 2;
    const double turn = 2 * std::numbers::pi / Length;
    const double stepAngle = turn * static_cast<double>((kPlacementStride * static_cast<int64_t>(lag)) % Length);
    PlacementSums sums{reference, track, lag, sign, turn, std::cos(stepAngle), std::sin(stepAngle)};
    // The whole bands but the first two at a time, band by band in the lanes.
    const auto bands = static_cast<int32_t>(Weights.size());
    const int32_t wholeBands = Shortcuts ? std::min(bands, bins / kBandBins) : 0;
    AddBandPlacement(sums, 0);
    int32_t band = 1;
    for (; band + 2 <= wholeBands; band += 2) AddBandPairPlacement(sums, band);
    for (; band * kBandBins < bins; ++band) AddBandPlacement(sums, band);
    // Both sums stand for `kPlacementStride` / 2 times as many bins.
    constexpr double share = kPlacementStride / 2;
    return sums.Curvature > 0 ? std::sqrt(sums.Slope * share) / (sums.Curvature * share) : INFINITY;
}
