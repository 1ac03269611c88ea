#include "syncor/syncor_source_map.h"

#include <immintrin.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "syncor/syncor_source_map_cells.h"
#include "syncor/syncor_source_map_wide.h"

using namespace syncor_cells;

namespace {

/// Keeps an empty cell's power, and with it its level, finite.
constexpr float kLeastPower = 1e-24f;
/// 10 log10(2): decibels per doubling of power.
constexpr float kDecibelsPerOctave = 3.0103f;
/// The level ratios that the top of a pair is looked for in, and the steps of that search, in dB.
constexpr float kLowestRatio = -160.0f;
constexpr float kRatioStep = 0.25f;
constexpr int32_t kRatioSteps = 1280;

// The loops over every cell are written so that the compiler vectorises them: their functions are inline, their
// arrays `__restrict` (without it, the compiler gives up checking six or more arrays for overlap and the loop stays
// scalar) and they branch on nothing. So the transforms and the whitening of 8 tracks at 48 kHz take about 20 ms,
// where a cell at a time took about 80.

/// The spectrum of bins 1 to `bins` - 1 of a packed `spectrum` whitened by `whitening`, as `SyncorSourceMap::Spectra`
/// holds it.
[[gnu::always_inline]] inline void Whiten(const float* __restrict spectrum, int32_t bins, double whitening,
                                          uint16_t* __restrict real, uint16_t* __restrict imaginary,
                                          int16_t* __restrict level, uint16_t* __restrict power) {
    const auto toScale = static_cast<float>(-0.5 * whitening);
    for (int32_t k = 1; k < bins; ++k) {
        const float re = spectrum[2 * k], im = spectrum[2 * k + 1];
        const float p = re * re + im * im + kLeastPower;
        const float octaves = FastLog2(p);
        power[k] = ToHalf(p);
        level[k] = ToLevel(kDecibelsPerOctave * octaves);
        // The spectrum divided by its magnitude to the power of the whitening.
        const float scale = FastExp2(toScale * octaves);
        real[k] = ToHalf(re * scale);
        imaginary[k] = ToHalf(im * scale);
    }
}

/// `Whiten` in registers of eight floats, where the processor has them: the compiler vectorises the same loop twice as
/// wide, with the same operations, so the same bits. (Eight copies of one noise at 48 kHz, on a busy machine: the
/// short-time spectra of the tracks took 19 ms, so 11 to 14.)
[[gnu::target("avx2")]] void WhitenWide(const float* spectrum, int32_t bins, double whitening, uint16_t* real,
                                        uint16_t* imaginary, int16_t* level, uint16_t* power) {
    Whiten(spectrum, bins, whitening, real, imaginary, level, power);
}
/// `Whiten` in registers of sixteen floats, where the processor has them: the same operations, so the same bits.
/// (Eight copies of one noise at 48 kHz, on a busy machine: the short-time spectra of the tracks took 8.5 ms with
/// eight floats, 6.5 so, the whitening in them half as long as before.)
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] void WhitenWider(const float* spectrum, int32_t bins,
                                                                       double whitening, uint16_t* real,
                                                                       uint16_t* imaginary, int16_t* level,
                                                                       uint16_t* power) {
    Whiten(spectrum, bins, whitening, real, imaginary, level, power);
}

/// The claim of a track on its `count` cells, as `SyncorSourceMap::FindClaim` makes it: its loudness against each of
/// `others` tracks, whose levels are `levels` and whose ratios weigh 0 at `zeros` and `perRamp` more a dB up to 1,
/// added up in their order and ramped from half the others' mean. A few hundred cells at a time: their sums stay in
/// the cache while every other track adds to them, where a pass over all the cells for each moved the claim's
/// megabyte 7 times. (Eight copies of one noise at 48 kHz, on a busy machine: a claim took 1.3 ms, so 0.63.)
[[gnu::always_inline]] inline void FindClaimOf(const int16_t* __restrict level, const int16_t* const* levels,
                                               const float* zeros, int32_t others, float perRamp, float mean,
                                               size_t count, float* __restrict claiming) {
    constexpr size_t chunk = 256;
    alignas(32) float sums[chunk];
    for (size_t first = 0; first < count; first += chunk) {
        const size_t cells = std::min(chunk, count - first);
        std::fill_n(sums, cells, 0.0f);
        for (int32_t j = 0; j < others; ++j) {
            const int16_t* __restrict other = levels[j] + first;
            const int16_t* __restrict own = level + first;
            const float zero = zeros[j];
            for (size_t c = 0; c < cells; ++c) {
                sums[c] += std::clamp((FromLevel(own[c]) - FromLevel(other[c]) - zero) * perRamp, 0.0f, 1.0f);
            }
        }
        for (size_t c = 0; c < cells; ++c) claiming[first + c] = std::clamp(2.0f * sums[c] * mean - 0.5f, 0.0f, 1.0f);
    }
}

/// The rest of a claim after its first `done` cells, by `FindClaimOf`.
void FindClaimAfter(size_t done, const int16_t* level, const int16_t* const* levels, const float* zeros, int32_t others,
                    float perRamp, float mean, size_t count, float* claiming) {
    if (done == count) return;
    std::vector<const int16_t*> rest(levels, levels + others);
    for (const int16_t*& other : rest) other += done;
    FindClaimOf(level + done, rest.data(), zeros, others, perRamp, mean, count - done, claiming + done);
}

// The claims in wide registers are written out, a register of cells at a time, their sum kept in the register while
// every other track adds to it: the compiler turned std::clamp into compares and blends and kept the sums of 256
// cells in memory, where the register's maximum against 0 and minimum against 1 give std::clamp's result to the bit, a
// NaN and a negative zero included (the maximum takes its second operand where the first is not greater). The same
// operations, so the same bits. (On the simulated hard kit of the bench, the claims took 8.5 % of an analysis'
// samples vectorised by the compiler in registers of sixteen floats, 4.0 % so.)

/// Eight levels, as `FromLevel` makes each.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 LoadEightLevels(const int16_t* levels) {
    const __m256i steps = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(levels)));
    return _mm256_mul_ps(_mm256_cvtepi32_ps(steps), _mm256_set1_ps(kLevelStep));
}

/// `FindClaimOf` in registers of eight floats, where the processor has them.
[[gnu::target("avx2")]] void FindClaimWide(const int16_t* level, const int16_t* const* levels, const float* zeros,
                                           int32_t others, float perRamp, float mean, size_t count, float* claiming) {
    constexpr size_t lanes = 8;
    const __m256 none = _mm256_setzero_ps(), full = _mm256_set1_ps(1.0f);
    const __m256 ramp = _mm256_set1_ps(perRamp), share = _mm256_set1_ps(mean), two = _mm256_set1_ps(2.0f);
    const __m256 half = _mm256_set1_ps(0.5f);
    size_t c = 0;
    for (; c + lanes <= count; c += lanes) {
        const __m256 own = LoadEightLevels(level + c);
        __m256 sum = none;
        for (int32_t j = 0; j < others; ++j) {
            const __m256 ratio =
                _mm256_sub_ps(_mm256_sub_ps(own, LoadEightLevels(levels[j] + c)), _mm256_set1_ps(zeros[j]));
            sum = _mm256_add_ps(sum, _mm256_min_ps(full, _mm256_max_ps(none, _mm256_mul_ps(ratio, ramp))));
        }
        const __m256 claim = _mm256_sub_ps(_mm256_mul_ps(_mm256_mul_ps(two, sum), share), half);
        _mm256_storeu_ps(claiming + c, _mm256_min_ps(full, _mm256_max_ps(none, claim)));
    }
    FindClaimAfter(c, level, levels, zeros, others, perRamp, mean, count, claiming);
}

/// Sixteen levels, as `FromLevel` makes each.
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline __m512 LoadSixteenLevels(
    const int16_t* levels) {
    const __m512i steps = _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(levels)));
    return _mm512_mul_ps(_mm512_cvtepi32_ps(steps), _mm512_set1_ps(kLevelStep));
}

/// `FindClaimOf` in registers of sixteen floats, where the processor has them.
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] void FindClaimWider(const int16_t* level,
                                                                          const int16_t* const* levels,
                                                                          const float* zeros, int32_t others,
                                                                          float perRamp, float mean, size_t count,
                                                                          float* claiming) {
    constexpr size_t lanes = 16;
    const __m512 none = _mm512_setzero_ps(), full = _mm512_set1_ps(1.0f);
    const __m512 ramp = _mm512_set1_ps(perRamp), share = _mm512_set1_ps(mean), two = _mm512_set1_ps(2.0f);
    const __m512 half = _mm512_set1_ps(0.5f);
    size_t c = 0;
    for (; c + lanes <= count; c += lanes) {
        const __m512 own = LoadSixteenLevels(level + c);
        __m512 sum = none;
        for (int32_t j = 0; j < others; ++j) {
            const __m512 ratio =
                _mm512_sub_ps(_mm512_sub_ps(own, LoadSixteenLevels(levels[j] + c)), _mm512_set1_ps(zeros[j]));
            sum = _mm512_add_ps(sum, _mm512_min_ps(full, _mm512_max_ps(none, _mm512_mul_ps(ratio, ramp))));
        }
        const __m512 claim = _mm512_sub_ps(_mm512_mul_ps(_mm512_mul_ps(two, sum), share), half);
        _mm512_storeu_ps(claiming + c, _mm512_min_ps(full, _mm512_max_ps(none, claim)));
    }
    FindClaimAfter(c, level, levels, zeros, others, perRamp, mean, count, claiming);
}

}  // namespace

void SyncorSourceMap::AddTrack(const float* samples, int32_t start) {
    if (Added >= Count) return;
    Spectra& track = Tracks[static_cast<size_t>(Added++)];
    static const bool wide = syncor_wide::IsAvailable(), wider = syncor_wide::HasSixteenFloats();
    double total = 0;
    for (int32_t f = 0; f < Frames; ++f) {
        const int32_t begin = std::max(Latest - start, 0) + f * Hop;
        const int32_t count = std::clamp(Half - begin, 0, FrameLength);
        for (int32_t n = 0; n < count; ++n) {
            Frame[static_cast<size_t>(n)] = samples[begin + n] * Hann[static_cast<size_t>(n)];
        }
        std::fill(Frame.begin() + count, Frame.end(), 0.0f);
        Fft.Forward(Frame.data());
        const size_t row = static_cast<size_t>(f) * static_cast<size_t>(Bins);
        uint16_t* real = track.Real.get() + row;
        uint16_t* imaginary = track.Imaginary.get() + row;
        int16_t* level = track.Level.get() + row;
        uint16_t* power = track.Power.get() + row;
        // The first bin holds the frame's mean and the last frequency: neither tells a delay.
        real[0] = imaginary[0] = ToHalf(0.0f);
        power[0] = ToHalf(kLeastPower);
        level[0] = ToLevel(kDecibelsPerOctave * FastLog2(kLeastPower));
        (wider  ? WhitenWider
         : wide ? WhitenWide
                : Whiten)(Frame.data(), Bins, kWhitening, real, imaginary, level, power);
        total += SumCells(static_cast<size_t>(Bins - 1), [&](size_t k) { return FromHalf(power[k + 1]); });
    }
    track.TotalPower = total;
}

void SyncorSourceMap::FindTops() {
    // Near the top of the band a fractional delay's filter rolls off, which makes a track that lies nearer a whole
    // sample look louder there than its copy: the top is found below it.
    const auto bins = std::clamp(static_cast<int32_t>(kTopOfRatios * Size), 2, Bins);
    const std::vector<double> targets = FindTopTargets(bins);
    // Each two tracks' histograms, one of each against the other, in one pass over the cells, a pair after another: the
    // pages of one pair's histograms serve every pair. (Over eight copies of one noise at 48 kHz, every pair's counted
    // over four frames before the next four took as long, and the histograms of all pairs were 2.3 fresh megabytes of
    // every analysis.)
    //
    // Every cell counts. Counted on every second frame, the histograms took about a tenth off the analysis of eight
    // copies of one noise at 48 kHz, but on the simulated recordings the tops so found put a track off its truth, and
    // left out 9 exact drum tracks, 2 of the hard kits' and 1 of the choirs', with 8 more untrue reasons. And a track
    // against every later one, a row after another, so that each of its rows came from memory once for all of them,
    // took those histograms from 6.0 to 6.5 ms to 6.6 to 7.5: the seven pairs' histograms, fresh pages at each
    // analysis, cost more than the rows saved.
    constexpr size_t copies = kCopies;
    constexpr auto entries = static_cast<size_t>(syncor_wide::RatioEntries(kRatioSteps));
    Histograms.assign(2 * copies * entries + 2 * static_cast<size_t>(kRatioSteps), 0.0);
    double* forth = Histograms.data() + 2 * copies * entries;
    double* back = forth + kRatioSteps;
    for (int32_t i = 0; i < Count; ++i) {
        for (int32_t j = i + 1; j < Count; ++j) {
            CountRatios(i, j, bins);
            FoldCopies();
            Tops[PairIndex(i, j)] = Quantile(forth, targets[static_cast<size_t>(i)]);
            Tops[PairIndex(j, i)] = Quantile(back, targets[static_cast<size_t>(j)]);
        }
    }
}

std::vector<double> SyncorSourceMap::FindTopTargets(int32_t bins) const {
    // Each track's power, cell after cell, four tracks side by side: each sum is one chain of dependent additions,
    // which four chains at once fill the processor with, in the order of one. (Eight copies of one noise at 48 kHz:
    // 2.1 ms of an analysis a track after another, so 0.9. Eight tracks' chains in two registers of four doubles,
    // eight cells of each track turned round at a time, took longer: 5.9 % of the samples of a profile of the
    // spectra and the map where these sums took 5.0; the powers come from memory, not from the cache.)
    std::vector<double> targets;
    constexpr int32_t side = 4;
    for (int32_t first = 0; first < Count; first += side) {
        const int32_t group = std::min(Count - first, side);
        // A group of fewer tracks sums its last one again, and leaves that sum.
        const uint16_t* powers[side];
        for (int32_t g = 0; g < side; ++g) {
            powers[g] = Tracks[static_cast<size_t>(first + std::min(g, group - 1))].Power.get();
        }
        double totals[side] = {};
        for (int32_t f = 0; f < Frames; ++f) {
            const size_t row = static_cast<size_t>(f) * static_cast<size_t>(Bins);
            for (int32_t k = 1; k < bins; ++k) {
#pragma GCC unroll 4
                for (int32_t g = 0; g < side; ++g) totals[g] += FromHalf(powers[g][row + static_cast<size_t>(k)]);
            }
        }
        for (int32_t g = 0; g < group; ++g) targets.push_back(kTopShare * totals[g]);
    }
    return targets;
}

void SyncorSourceMap::CountRatios(int32_t i, int32_t j, int32_t bins) {
    // Neighbouring cells mostly fall into the same step, and each addition to a step waited for the one before: so
    // each of `kCopies` neighbours adds into a histogram of its own, and the histograms are added up before the
    // quantile. (Eight copies, one for each cell of the eight added at once, took as long: what is left is bound by
    // the instructions that each cell takes, about six, not by one addition waiting for another.)
    //
    // A ratio within a step, the other way round, lies within the step that mirrors it about the middle of the
    // ratios, and a ratio on a step's lower edge on the upper edge of that mirror, the lower edge of the step above
    // it: so a cell's step and whether it lies on the edge say its step both ways, and one entry holds the powers of
    // both tracks, which one addition of two doubles adds. (Eight copies of one noise at 48 kHz, on a busy machine:
    // with a histogram for each way, the histograms took 3.2 % of the samples of a profile of the analysis, so 2.5 %.)
    constexpr int32_t steps = kRatioSteps;
    constexpr size_t copies = kCopies;
    constexpr auto entries = static_cast<size_t>(syncor_wide::RatioEntries(steps));
    constexpr int32_t levelsPerStep = 16, stepShift = 4, lowestLevels = 160 * 64;
    static_assert(levelsPerStep == 1 << stepShift && kRatioStep / kLevelStep == levelsPerStep &&
                  -kLowestRatio / kLevelStep == lowestLevels);
    // The cells of a row that fall into the copy of their place among `kCopies` neighbours; the last few, into the
    // first copy.
    const int32_t grouped = 1 + (bins - 1) / kCopies * kCopies;
    double* sums = Histograms.data();
    static const bool wide = syncor_wide::IsAvailable();
    const Spectra& a = Tracks[static_cast<size_t>(i)];
    const Spectra& b = Tracks[static_cast<size_t>(j)];
    for (int32_t f = 0; f < Frames; ++f) {
        const size_t row = static_cast<size_t>(f) * static_cast<size_t>(Bins);
        const int16_t *al = a.Level.get() + row, *bl = b.Level.get() + row;
        const uint16_t *ap = a.Power.get() + row, *bp = b.Power.get() + row;
        int32_t k = 1;
        if (wide) k = syncor_wide::AddRatios(al, bl, ap, bp, sums, steps, 1, bins);
        for (; k < bins; ++k) {
            // The levels, their difference and its distance from the lowest ratio are whole steps of a level.
            const int32_t distance = al[k] - bl[k] + lowestLevels;
            const int32_t step = std::clamp(distance >> stepShift, -1, steps);
            const int32_t edge = (distance & (levelsPerStep - 1)) == 0;
            const size_t copy = k < grouped ? static_cast<size_t>(k - 1) % copies : 0;
            double* entry = sums + 2 * (copy * entries + static_cast<size_t>(2 * (step + 1) + edge));
            entry[0] += FromHalf(ap[k]);
            entry[1] += FromHalf(bp[k]);
        }
    }
}

void SyncorSourceMap::FoldCopies() {
    constexpr int32_t steps = kRatioSteps;
    constexpr size_t copies = kCopies;
    constexpr auto entries = static_cast<size_t>(syncor_wide::RatioEntries(steps));
    double* sums = Histograms.data();
    double* forth = sums + 2 * copies * entries;
    double* back = forth + steps;
    std::fill_n(forth, 2 * steps, 0.0);
    for (size_t copy = 0; copy < copies; ++copy) {
        for (int32_t step = -1; step <= steps; ++step) {
            for (int32_t edge = 0; edge < 2; ++edge) {
                double* entry = sums + 2 * (copy * entries + static_cast<size_t>(2 * (step + 1) + edge));
                forth[std::clamp(step, 0, steps - 1)] += entry[0];
                back[std::clamp(steps - 1 - step + edge, 0, steps - 1)] += entry[1];
                entry[0] = entry[1] = 0.0;
            }
        }
    }
}

float SyncorSourceMap::Quantile(const double* histogram, double target) {
    double sum = 0;
    for (int32_t s = 0; s < kRatioSteps; ++s) {
        sum += histogram[s];
        if (sum >= target) return kLowestRatio + (static_cast<float>(s) + 0.5f) * kRatioStep;
    }
    return kLowestRatio + kRatioSteps * kRatioStep;
}

float SyncorSourceMap::ZeroOfRatio(int32_t i, int32_t other) const {
    // The ratio is 1 from `kBelowTop` - `kRamp` / 2 below the top on, 0 from `kBelowTop` + `kRamp` / 2 down.
    return Tops[PairIndex(i, other)] - kBelowTop - 0.5f * kRamp;
}

float SyncorSourceMap::Loudness(float level, float otherLevel, float zero) {
    return std::clamp((level - otherLevel - zero) * (1.0f / kRamp), 0.0f, 1.0f);
}

void SyncorSourceMap::FindClaim(int32_t i) {
    // The levels and the tops they are measured against stay as they are once mapped: the claim of the candidate that
    // was just checked is the one that it makes.
    if (ClaimingTrack == i) return;
    ClaimingTrack = i;
    // The cells where the close microphone stands above most other tracks are its instrument's.
    std::vector<const int16_t*> levels;
    std::vector<float> zeros;
    for (int32_t j = 0; j < Count; ++j) {
        if (j == i) continue;
        levels.push_back(Tracks[static_cast<size_t>(j)].Level.get());
        zeros.push_back(ZeroOfRatio(i, j));
    }
    const float mean = 1.0f / static_cast<float>(std::max(Count - 1, 1));
    static const bool wide = syncor_wide::IsAvailable(), wider = syncor_wide::HasSixteenFloats();
    (wider  ? FindClaimWider
     : wide ? FindClaimWide
            : FindClaimOf)(Tracks[static_cast<size_t>(i)].Level.get(), levels.data(), zeros.data(),
                           static_cast<int32_t>(levels.size()), 1.0f / kRamp, mean, Claiming.size(), Claiming.data());
}

void SyncorSourceMap::ListClaim(int32_t i) {
    FindClaim(i);
    // Most cells are claimed already, or not loud enough in `i`: passed over once here, not in every sum. Where most
    // weigh something, as over copies of one sound, the list would cost more than it saves.
    const size_t cells = Claiming.size();
    const auto weighs = [&](size_t c) { return Claiming[c] * (1.0f - Claimed[c]) != 0.0f; };
    size_t listed = 0;
    for (size_t c = 0; c < cells; ++c) listed += weighs(c);
    ClaimCells.clear();
    ClaimListed = listed <= cells / kListedShare;
    if (!ClaimListed) return;
    // Each cell written, and kept where it weighs: no branch, which the cells' mix of weighing and not would make
    // mispredicted about every other time.
    ClaimCells.resize(listed + 1);
    uint32_t* out = ClaimCells.data();
    size_t kept = 0;
    for (size_t c = 0; c < cells; ++c) {
        out[kept] = static_cast<uint32_t>(c);
        kept += weighs(c);
    }
    ClaimCells.resize(kept);
}

void SyncorSourceMap::Claim(int32_t i) {
    FindClaim(i);
    for (int32_t t = 0; t < Count; ++t) {
        const uint16_t* power = Tracks[static_cast<size_t>(t)].Power.get();
        ClaimPower[PairIndex(i, t)] =
            SumCells(Claiming.size(), [&](size_t c) { return Claiming[c] * FromHalf(power[c]); });
    }
    size_t grown = 0;
    for (size_t c = 0; c < Claimed.size(); ++c) {
        const float claimed = std::max(Claimed[c], Claiming[c]);
        NewlyClaimed[c] = claimed - Claimed[c];
        grown += NewlyClaimed[c] > 0.0f;
        Claimed[c] = claimed;
    }
    // Where the claim grew in most cells, a whole pass costs less than its correction.
    Correctable = grown < kCorrectableShare * static_cast<double>(Claimed.size());
}
