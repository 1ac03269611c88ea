#include "syncor/syncor_source_map.h"

#include <immintrin.h>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>
#include <vector>

#include "dsp/vector/float4.h"
#include "syncor/syncor_source_map_wide.h"

namespace {

/// Keeps an empty cell's power, and with it its level, finite.
constexpr float kLeastPower = 1e-24f;
/// 10 log10(2): decibels per doubling of power.
constexpr float kDecibelsPerOctave = 3.0103f;
/// The level ratios that the top of a pair is looked for in, and the steps of that search, in dB.
constexpr float kLowestRatio = -160.0f;
constexpr float kRatioStep = 0.25f;
constexpr int32_t kRatioSteps = 1280;
/// A cell's level is kept in steps of 1/64 dB: a level ratio so rounded is off by a step at most, which moves a
/// cell's weight, over a ramp of `SyncorSourceMap::kRamp`, by less than a 300th.
constexpr float kLevelStep = 1.0f / 64.0f;

// A cell's whitened spectrum and its power are kept in 16 bits each, the upper half of a float rounded to the nearest:
// 8 bits of mantissa, the error at most a 512th, 0.0085 dB of power, and its level in 16 bits of `kLevelStep`.
// So the spectra of a track take 8 bytes a cell, where floats took 16: the pages of a fresh map, which cost the system
// far more than writing them, and what each pass reads, are halved. (Eight copies of one noise at 48 kHz: a fresh
// map took 95 ms with floats, 82 so. On the simulated recordings, spectra so rounded changed the answer for one track
// of the whole corpus, a rack tom's microphone left out before and placed exactly after.)

/// A float's upper half, rounded to the nearest, and back.
inline uint16_t ToHalf(float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    return static_cast<uint16_t>((bits + 0x7FFFu + ((bits >> 16) & 1u)) >> 16);
}
inline float FromHalf(uint16_t half) {
    return std::bit_cast<float>(static_cast<uint32_t>(half) << 16);
}
inline Float4 LoadHalves(const uint16_t* halves) {
    const __m128i bits = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(halves));
    return _mm_castsi128_ps(_mm_unpacklo_epi16(_mm_setzero_si128(), bits));
}
/// A level in dB to its steps, rounded to the nearest, and back.
inline int16_t ToLevel(float decibels) {
    const float steps = decibels * (1.0f / kLevelStep);
    return static_cast<int16_t>(static_cast<int32_t>(steps + (steps < 0 ? -0.5f : 0.5f)));
}
inline float FromLevel(int16_t level) {
    return static_cast<float>(level) * kLevelStep;
}
inline Float4 LoadLevels(const int16_t* levels) {
    const __m128i steps = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(levels));
    // The steps in the upper halves, shifted down with their sign.
    const __m128i wide = _mm_srai_epi32(_mm_unpacklo_epi16(_mm_setzero_si128(), steps), 16);
    return Float4(_mm_cvtepi32_ps(wide)) * Float4(kLevelStep);
}

// The loops over every cell are written so that the compiler vectorises them: their functions are inline, their
// arrays `__restrict` (without it, the compiler gives up checking six or more arrays for overlap and the loop stays
// scalar) and they branch on nothing. So the transforms and the whitening of 8 tracks at 48 kHz take about 20 ms,
// where a cell at a time took about 80.

/// log2 of a positive, normal float, to about 1e-6: the exponent, and the series of the inverse hyperbolic tangent
/// for the mantissa.
inline float FastLog2(float x) {
    const auto bits = std::bit_cast<uint32_t>(x);
    const auto exponent = static_cast<float>(static_cast<int32_t>(bits >> 23) - 127);
    const float mantissa = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    const float t = (mantissa - 1.0f) / (mantissa + 1.0f);
    const float t2 = t * t;
    const float series = t * (2.0f + t2 * (2.0f / 3.0f + t2 * (2.0f / 5.0f + t2 * (2.0f / 7.0f + t2 * (2.0f / 9.0f)))));
    return exponent + series * std::numbers::log2e_v<float>;
}

/// 2 to the power `y`, to about 3e-5 relatively, for `y` within +-126: the whitening's powers of a cell's power stay
/// within +-45. (No clamp: the compiler does not vectorise a clamp whose result is turned into a whole number.)
inline float FastExp2(float y) {
    // floor(y), without the library's call: the whole number towards zero, less one where that lies above y.
    const auto truncated = static_cast<int32_t>(y);
    const int32_t floor = truncated - static_cast<int32_t>(static_cast<float>(truncated) > y);
    const auto whole = static_cast<float>(floor);
    const float f = y - whole;
    // The Taylor series of 2^f = e^(f ln 2), to the sixth power: to 3e-5, where the whitened spectrum is kept to a
    // 512th.
    const float x = f * std::numbers::ln2_v<float>;
    float p = 1.0f / 720.0f;
    p = p * x + 1.0f / 120.0f;
    p = p * x + 1.0f / 24.0f;
    p = p * x + 1.0f / 6.0f;
    p = p * x + 0.5f;
    p = p * x + 1.0f;
    p = p * x + 1.0f;
    const auto scale = std::bit_cast<float>(static_cast<uint32_t>(floor + 127) << 23);
    return p * scale;
}

/// Adds to `sumReal` and `sumImaginary`, over bins `first` to before `last` of a frame, the cross spectrum of the
/// whitened cells `real` and `imaginary` of a track, taken back by `scales`, and the cells `ar` and `ai` of the close
/// microphone. The other track is the one ahead, as in `SyncorSourceMap::AddCrossSpectra`: the lags are those of
/// `SyncorSourceMap::Own`.
[[gnu::always_inline]] inline void AddArrivalRow(const uint16_t* __restrict real, const uint16_t* __restrict imaginary,
                                                 const float* __restrict scales, const float* __restrict ar,
                                                 const float* __restrict ai, size_t first, size_t last,
                                                 float* __restrict sumReal, float* __restrict sumImaginary) {
    for (size_t k = first; k < last; ++k) {
        const float are = FromHalf(real[k]) * scales[k], aim = FromHalf(imaginary[k]) * scales[k];
        sumReal[k] += are * ar[k] + aim * ai[k];
        sumImaginary[k] += are * ai[k] - aim * ar[k];
    }
}

/// Adds to `sumReal` and `sumImaginary` the cross spectra of every frame's row of a track, whose cells `real`,
/// `imaginary` and `power` hold, taken back by `unwhitened` of each cell's power, with the close microphone's cells
/// `ar` and `ai`, over the bins of each row that `rows` gives: the rows of `AddArrivalRow`, each cell's scale looked
/// up first.
[[gnu::always_inline]] inline void AddArrivalRows(const uint16_t* real, const uint16_t* imaginary,
                                                  const uint16_t* power, const float* unwhitened, const float* ar,
                                                  const float* ai, const std::pair<size_t, size_t>* rows,
                                                  int32_t frames, size_t bins, float* __restrict scales, float* sumReal,
                                                  float* sumImaginary) {
    for (int32_t f = 0; f < frames; ++f) {
        const auto [first, last] = rows[f];
        const size_t row = static_cast<size_t>(f) * bins;
        const uint16_t* __restrict pp = power + row;
        for (size_t k = first; k < last; ++k) scales[k] = unwhitened[pp[k]];
        AddArrivalRow(real + row, imaginary + row, scales, ar + row, ai + row, first, last, sumReal, sumImaginary);
    }
}
/// `AddArrivalRows` in registers of sixteen floats, where the processor has them: the compiler vectorises the same
/// loops wider, with the same operations on each bin, so the same bits. (On the simulated choir of the bench, the
/// arrivals took 6.0 % of the samples of an analysis with four floats and the close microphone's rows one at a time,
/// 5.0 % so; the look-ups stay one at a time, and the rows come from memory.)
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] void AddArrivalRowsWider(
    const uint16_t* real, const uint16_t* imaginary, const uint16_t* power, const float* unwhitened, const float* ar,
    const float* ai, const std::pair<size_t, size_t>* rows, int32_t frames, size_t bins, float* scales, float* sumReal,
    float* sumImaginary) {
    AddArrivalRows(real, imaginary, power, unwhitened, ar, ai, rows, frames, bins, scales, sumReal, sumImaginary);
}
/// `AddArrivalRows` in registers of eight floats, where the processor has them, as `AddArrivalRowsWider`.
[[gnu::target("avx2")]] void AddArrivalRowsWide(const uint16_t* real, const uint16_t* imaginary, const uint16_t* power,
                                                const float* unwhitened, const float* ar, const float* ai,
                                                const std::pair<size_t, size_t>* rows, int32_t frames, size_t bins,
                                                float* scales, float* sumReal, float* sumImaginary) {
    AddArrivalRows(real, imaginary, power, unwhitened, ar, ai, rows, frames, bins, scales, sumReal, sumImaginary);
}
void AddArrivalRowsNarrow(const uint16_t* real, const uint16_t* imaginary, const uint16_t* power,
                          const float* unwhitened, const float* ar, const float* ai,
                          const std::pair<size_t, size_t>* rows, int32_t frames, size_t bins, float* scales,
                          float* sumReal, float* sumImaginary) {
    AddArrivalRows(real, imaginary, power, unwhitened, ar, ai, rows, frames, bins, scales, sumReal, sumImaginary);
}

/// Of bins `first` to before `last` of a row of the close microphone, its cells `real` and `imaginary` taken back by
/// `unwhitened` of each cell's power and weighed by its `claiming`, into `ar` and `ai`, and its claimed power added
/// to `power`, as `SyncorSourceMap::FindArrivals` takes them.
[[gnu::always_inline]] inline void TakeClaimedRow(const uint16_t* __restrict real, const uint16_t* __restrict imaginary,
                                                  const uint16_t* __restrict power, const float* __restrict claiming,
                                                  const float* __restrict unwhitened, size_t first, size_t last,
                                                  float* __restrict ar, float* __restrict ai,
                                                  double* __restrict claimed) {
    for (size_t k = first; k < last; ++k) {
        const float w = claiming[k], p = FromHalf(power[k]), scale = w * unwhitened[power[k]];
        ar[k] = FromHalf(real[k]) * scale;
        ai[k] = FromHalf(imaginary[k]) * scale;
        claimed[k] += w * p;
    }
}
/// `TakeClaimedRow` in registers of sixteen floats, where the processor has them: the same operations on each bin, so
/// the same bits.
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] void TakeClaimedRowWider(
    const uint16_t* real, const uint16_t* imaginary, const uint16_t* power, const float* claiming,
    const float* unwhitened, size_t first, size_t last, float* ar, float* ai, double* claimed) {
    TakeClaimedRow(real, imaginary, power, claiming, unwhitened, first, last, ar, ai, claimed);
}
/// `TakeClaimedRow` in registers of eight floats, where the processor has them, as `TakeClaimedRowWider`.
[[gnu::target("avx2")]] void TakeClaimedRowWide(const uint16_t* real, const uint16_t* imaginary, const uint16_t* power,
                                                const float* claiming, const float* unwhitened, size_t first,
                                                size_t last, float* ar, float* ai, double* claimed) {
    TakeClaimedRow(real, imaginary, power, claiming, unwhitened, first, last, ar, ai, claimed);
}
void TakeClaimedRowNarrow(const uint16_t* real, const uint16_t* imaginary, const uint16_t* power, const float* claiming,
                          const float* unwhitened, size_t first, size_t last, float* ar, float* ai, double* claimed) {
    TakeClaimedRow(real, imaginary, power, claiming, unwhitened, first, last, ar, ai, claimed);
}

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

/// The sum, in double, of `term(c)` for every c below `count`. Eight running sums side by side let the compiler
/// vectorise what one running sum makes a chain of dependent additions, which cost a third of a millisecond for each
/// track's cells at 48 kHz, and such sums are made dozens of times in an analysis. (Eight copies of one noise at 48
/// kHz, on a busy machine: in registers of eight or sixteen floats, where the processor has them, these sums took as
/// long, 7.8 % of the samples of a profile of the spectra and the map; and the sums of every track over one pass of
/// the weights, a few thousand cells at a time, took 9.3 to 9.8 % where a track at a time took 5.9. Each track's
/// powers come from memory, which one stream a pass reads fastest.)
template <typename Term>
double SumCells(size_t count, const Term& term) {
    constexpr size_t lanes = 8;
    double sums[lanes] = {};
    size_t c = 0;
    for (; c + lanes <= count; c += lanes) {
        for (size_t lane = 0; lane < lanes; ++lane) sums[lane] += static_cast<double>(term(c + lane));
    }
    for (; c < count; ++c) sums[0] += static_cast<double>(term(c));
    double sum = 0;
    for (const double lane : sums) sum += lane;
    return sum;
}

/// `SumCells` over `count` cells, of which only those in `cells`, ascending, may add anything but 0: each term goes
/// into the lane that `SumCells` gives its cell, so the sum comes out the same to the bit.
template <typename Term>
double SumListedCells(size_t count, const std::vector<uint32_t>& cells, const Term& term) {
    constexpr size_t lanes = 8;
    const size_t whole = count - count % lanes;
    double sums[lanes] = {};
    for (const uint32_t c : cells) sums[c < whole ? c % lanes : 0] += static_cast<double>(term(c));
    double sum = 0;
    for (const double lane : sums) sum += lane;
    return sum;
}

/// `SumCells` of a term that `four` makes four cells at a time, with the operations that `one` makes it with for a
/// cell: each lane adds the same terms in the same order, so the sum comes out the same to the bit. For a term that
/// the compiler leaves branching and scalar, as one with a clamp. (On the simulated hard kit of the bench, the close
/// finder's sums of loudness over every cell took 12 % of the samples of an analysis a cell at a time, 5 % so. Over
/// every cell even where the claim is listed, they took no less than over the list.)
template <typename Four, typename One>
double SumCellsFour(size_t count, const Four& four, const One& one) {
    constexpr size_t lanes = 8;
    __m128d pairs[lanes / 2] = {_mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd()};
    size_t c = 0;
    for (; c + lanes <= count; c += lanes) {
        const __m128 low = four(c).Lanes, high = four(c + 4).Lanes;
        pairs[0] = _mm_add_pd(pairs[0], _mm_cvtps_pd(low));
        pairs[1] = _mm_add_pd(pairs[1], _mm_cvtps_pd(_mm_movehl_ps(low, low)));
        pairs[2] = _mm_add_pd(pairs[2], _mm_cvtps_pd(high));
        pairs[3] = _mm_add_pd(pairs[3], _mm_cvtps_pd(_mm_movehl_ps(high, high)));
    }
    double sums[lanes];
    for (size_t pair = 0; pair < lanes / 2; ++pair) _mm_storeu_pd(sums + 2 * pair, pairs[pair]);
    for (; c < count; ++c) sums[0] += static_cast<double>(one(c));
    double sum = 0;
    for (const double lane : sums) sum += lane;
    return sum;
}

}  // namespace

template <typename Term>
double SyncorSourceMap::SumClaim(const Term& term) const {
    return ClaimListed ? SumListedCells(Claiming.size(), ClaimCells, term) : SumCells(Claiming.size(), term);
}

void SyncorSourceMap::Start(int32_t tracks, int32_t half, double rate, int32_t window, int32_t earliest,
                            int32_t latest) {
    Count = std::max(tracks, 0);
    Added = 0;
    Half = std::max(half, 2);
    Latest = latest;
    // The part of the timeline that every capture holds.
    const int32_t common = std::max(Half - std::max(latest - earliest, 0), 2);
    Window = std::max(window, 1);
    // The search reaches twice as far as "Maximum delay", to tell a track that lies beyond it where.
    Reach = 2 * Window + 16;
    // Frames of about 85 ms, long enough that a lag within reach leaves most of a frame in common.
    FrameLength = rate < 90000 ? 4096 : 8192;
    while (FrameLength < 4 * Reach && FrameLength < common) FrameLength *= 2;
    FrameLength = std::min(FrameLength, static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(common))));
    // Where the frames are too short for the reach, they are padded, so that no lag wraps round.
    Size = Reach <= FrameLength / 4 ? FrameLength : 2 * FrameLength;
    Reach = std::min(Reach, Size / 2 - 1);
    // Frames a quarter of a frame apart. Every pass over the cells costs in proportion to the frames, so the hop sets
    // most of an analysis' cost, but the rules were chosen on these cells: on the simulated kits, choirs and hard
    // kits, frames half a frame apart took eight copies of one noise at 48 kHz from 6.1 to 3.3 times the time of the
    // whole captures' transforms, and placed 12 tracks off their truth where a quarter placed 4; 3/8 placed 10.
    Hop = std::max(FrameLength / 4, 1);
    Frames = 1 + std::max(common - FrameLength, 0) / Hop;
    Bins = Size / 2;
    Lead = kLeadSeconds * rate;
    SampleRate = rate;
    Fft.Setup(Size);
    Fft.DivideInverse = true;
    Hann.resize(static_cast<size_t>(FrameLength));
    for (int32_t n = 0; n < FrameLength; ++n) {
        Hann[static_cast<size_t>(n)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / FrameLength));
    }
    Frame.assign(static_cast<size_t>(Size), 0.0f);
    const auto cells = static_cast<size_t>(Frames) * static_cast<size_t>(Bins);
    Tracks.resize(static_cast<size_t>(Count));
    for (Spectra& track : Tracks) {
        track.Resize(cells);
        track.TotalPower = 0;
    }
    Claimed.assign(cells, 0.0f);
    Claiming.resize(cells);
    ClaimingTrack = -1;
    NewlyClaimed.resize(cells);
    Correlation.resize(static_cast<size_t>(2 * Reach + 1));
    const auto pairs = static_cast<size_t>(Count) * static_cast<size_t>(Count);
    Own.assign(pairs, Peak{});
    Arrivals.assign(pairs, std::numeric_limits<double>::quiet_NaN());
    ArrivalSeconds.assign(pairs, 1.0);
    Tops.assign(pairs, 0.0f);
    ClaimPower.assign(pairs, 0.0);
    ClaimedPower.assign(static_cast<size_t>(Count), 0.0);
    Close.assign(static_cast<size_t>(Count), false);
    OverOtherHead.assign(static_cast<size_t>(Count), false);
    Contradicted.assign(static_cast<size_t>(Count), false);
    OneSource = false;
    PairSums.resize(pairs * 3 * static_cast<size_t>(Bins));
    BeyondFound.assign(pairs, Beyond{});
    FindOverlaps();
    Summed = Correctable = false;
}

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
    // Each two tracks' histograms, one of each against the other, in one pass over the cells, a pair after another: the
    // pages of one pair's histograms serve every pair. (Over eight copies of one noise at 48 kHz, every pair's counted
    // over four frames before the next four took as long, and the histograms of all pairs were 2.3 fresh megabytes of
    // every analysis.) Neighbouring cells mostly fall into the same step, and each addition to a step waited for the
    // one before: so each of `kCopies` neighbours adds into a histogram of its own, and the histograms are added up
    // before the quantile. (Eight copies, one for each cell of the eight added at once, took as long: what is left is
    // bound by the instructions that each cell takes, about six, not by one addition waiting for another.)
    //
    // Every cell counts. Counted on every second frame, the histograms took about a tenth off the analysis of eight
    // copies of one noise at 48 kHz, but on the simulated recordings the tops so found put a track off its truth, and
    // left out 9 exact drum tracks, 2 of the hard kits' and 1 of the choirs', with 8 more untrue reasons. And a track
    // against every later one, a row after another, so that each of its rows came from memory once for all of them,
    // took those histograms from 6.0 to 6.5 ms to 6.6 to 7.5: the seven pairs' histograms, fresh pages at each
    // analysis, cost more than the rows saved.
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
    Histograms.assign(2 * copies * entries + 2 * static_cast<size_t>(steps), 0.0);
    double* sums = Histograms.data();
    double* forth = sums + 2 * copies * entries;
    double* back = forth + steps;
    static const bool wide = syncor_wide::IsAvailable();
    for (int32_t i = 0; i < Count; ++i) {
        for (int32_t j = i + 1; j < Count; ++j) {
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
            Tops[PairIndex(i, j)] = Quantile(forth, targets[static_cast<size_t>(i)]);
            Tops[PairIndex(j, i)] = Quantile(back, targets[static_cast<size_t>(j)]);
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

void SyncorSourceMap::AddCrossSpectra(const Pairing& pairing, const Block& block, const Claims& claims,
                                      float* sums) const {
    const Spectra& b = Tracks[static_cast<size_t>(pairing.Behind)];
    const Spectra& a = Tracks[static_cast<size_t>(pairing.Ahead)];
    const bool twoRatios = pairing.Also != pairing.Against;
    const float zero = ZeroOfRatio(pairing.Loud, pairing.Against), alsoZero = ZeroOfRatio(pairing.Loud, pairing.Also);
    const int32_t count = block.LastBin - block.FirstBin;
    float* sumReal = sums + block.FirstBin;
    float* sumImaginary = sums + Bins + block.FirstBin;
    float* sumNorm = sums + 2 * Bins + block.FirstBin;
    // Four cells at a time: the same operations as the cell at a time below, in the same order, so the same bits. (Min
    // and Max take the second operand where the first does not compare, as std::clamp and std::max do.)
    const auto loudness = [](Float4 level, Float4 other, Float4 zero) {
        return Min(Float4(1.0f), Max(Float4(0.0f), (level - other - zero) * Float4(1.0f / kRamp)));
    };
    // Eight cells at a time where the processor can, with the same bits. (Eight copies of one noise at 48 kHz, on a
    // busy machine: these sums took 4.8 ms of an analysis, so 2.3.)
    static const bool wide = syncor_wide::IsAvailable();
    for (int32_t f = block.FirstFrame; f < block.LastFrame; ++f) {
        // Plain pointers: the stores of four floats may alias anything, and would make the compiler load every
        // vector's address again after each.
        const size_t row = static_cast<size_t>(f) * static_cast<size_t>(Bins) + static_cast<size_t>(block.FirstBin);
        const float* claimed = claims.Cells + row;
        const int16_t* loud = Tracks[static_cast<size_t>(pairing.Loud)].Level.get() + row;
        const int16_t* against = Tracks[static_cast<size_t>(pairing.Against)].Level.get() + row;
        const int16_t* also = Tracks[static_cast<size_t>(pairing.Also)].Level.get() + row;
        const uint16_t *ar = a.Real.get() + row, *ai = a.Imaginary.get() + row;
        const uint16_t *br = b.Real.get() + row, *bi = b.Imaginary.get() + row;
        const auto [begin, end] = GetWeighed(block, f);
        int32_t k = begin;
        if (wide) {
            k = syncor_wide::AddOneWay(
                {claimed, ar, ai, br, bi, loud, against, also, sumReal, sumImaginary, sumNorm, claims.Base, zero,
                 alsoZero, 1.0f / kRamp, twoRatios, WeighedFully[static_cast<size_t>(f)]},
                k, end);
        }
        for (; k < end; k += 4) {
            const Float4 unclaimed = Float4(claims.Base) - Float4::Load(claimed + k);
            // A cell that weighs nothing for its claim weighs nothing at all.
            if (_mm_movemask_ps(_mm_cmpneq_ps(unclaimed.Lanes, _mm_setzero_ps())) == 0) continue;
            const Float4 level = LoadLevels(loud + k);
            Float4 w = loudness(level, LoadLevels(against + k), Float4(zero)) * unclaimed;
            if (twoRatios) w = Max(loudness(level, LoadLevels(also + k), Float4(alsoZero)) * unclaimed, w);
            // Cells that weigh nothing add nothing, not even a sign: no sum is ever -0, so adding 0 leaves each alone.
            // Most cells weigh nothing in most pairings, and in every pairing where a close microphone claimed them.
            if (_mm_movemask_ps(_mm_cmpneq_ps(w.Lanes, _mm_setzero_ps())) == 0) continue;
            const Float4 ar4 = LoadHalves(ar + k), ai4 = LoadHalves(ai + k);
            const Float4 br4 = LoadHalves(br + k), bi4 = LoadHalves(bi + k);
            const Float4 real = ar4 * br4 + ai4 * bi4, imaginary = ar4 * bi4 - ai4 * br4;
            (Float4::Load(sumReal + k) + w * real).Store(sumReal + k);
            (Float4::Load(sumImaginary + k) + w * imaginary).Store(sumImaginary + k);
            (Float4::Load(sumNorm + k) + w * Sqrt(real * real + imaginary * imaginary)).Store(sumNorm + k);
        }
        for (int32_t k = count - count % 4; k < count; ++k) {
            const float unclaimed = claims.Base - claimed[k];
            float w = Loudness(FromLevel(loud[k]), FromLevel(against[k]), zero) * unclaimed;
            if (twoRatios) w = std::max(w, Loudness(FromLevel(loud[k]), FromLevel(also[k]), alsoZero) * unclaimed);
            // The cross spectrum of the track behind against the one ahead: the conjugate of the one ahead times it.
            const float are = FromHalf(ar[k]), aim = FromHalf(ai[k]), bre = FromHalf(br[k]), bim = FromHalf(bi[k]);
            const float real = are * bre + aim * bim, imaginary = are * bim - aim * bre;
            sumReal[k] += w * real;
            sumImaginary[k] += w * imaginary;
            sumNorm[k] += w * std::sqrt(real * real + imaginary * imaginary);
        }
    }
}

void SyncorSourceMap::FindWeighed(const Claims& claims) {
    Weighed.resize(static_cast<size_t>(Frames));
    WeighedFully.resize(static_cast<size_t>(Frames));
    for (int32_t f = 0; f < Frames; ++f) {
        const float* row = claims.Cells + static_cast<size_t>(f) * static_cast<size_t>(Bins);
        // Four cells at a time, with the comparisons of one at a time: a row of a correction mostly weighs nothing,
        // and one of a round's first sums mostly fully, so each is mostly passed over whole. (Eight copies of one noise
        // at 48 kHz, on a busy machine: these passes took 1.0 to 1.4 % of the samples of a profile of the map a cell
        // at a time, 0.4 so.)
        const __m128 base = _mm_set1_ps(claims.Base);
        const auto weighs = [&](int32_t c) {
            return _mm_movemask_ps(_mm_cmpneq_ps(_mm_sub_ps(base, _mm_loadu_ps(row + c)), _mm_setzero_ps()));
        };
        int32_t first = 0, last = Bins;
        while (first + 4 <= Bins && weighs(first) == 0) first += 4;
        while (first < Bins && claims.Base - row[first] == 0.0f) ++first;
        while (last - 4 >= first && weighs(last - 4) == 0) last -= 4;
        while (last > first && claims.Base - row[last - 1] == 0.0f) --last;
        Weighed[static_cast<size_t>(f)] = {first, last};
        // Only a row whose first and last cells weigh can weigh fully.
        bool fully = first == 0 && last == Bins;
        const __m128 one = _mm_set1_ps(1.0f);
        int32_t c = 0;
        for (; fully && c + 4 <= Bins; c += 4) {
            fully = _mm_movemask_ps(_mm_cmpeq_ps(_mm_sub_ps(base, _mm_loadu_ps(row + c)), one)) == 0xF;
        }
        for (; fully && c < Bins; ++c) fully = claims.Base - row[c] == 1.0f;
        WeighedFully[static_cast<size_t>(f)] = fully;
    }
}

std::pair<int32_t, int32_t> SyncorSourceMap::GetWeighed(const Block& block, int32_t f) const {
    // The groups of four cells of the block's row, from its first bin on, that hold a cell that weighs anything for
    // its claim: the others are passed over one by one otherwise, and add nothing.
    const int32_t count = block.LastBin - block.FirstBin, whole = count - count % 4;
    const auto [first, last] = Weighed[static_cast<size_t>(f)];
    const int32_t begin = std::clamp(first - block.FirstBin, 0, whole) / 4 * 4;
    const int32_t end = std::clamp(last - block.FirstBin, 0, whole);
    return {begin, end};
}

bool SyncorSourceMap::IsReverse(const Pairing& forth, const Pairing& back) {
    const auto plain = [](const Pairing& p) { return p.Loud == p.Behind && p.Against == p.Ahead && p.Also == p.Ahead; };
    return plain(forth) && plain(back) && forth.Behind == back.Ahead && forth.Ahead == back.Behind;
}

void SyncorSourceMap::AddCrossSpectraBothWays(const Pairing& pairing, const Block& block, const Claims& claims,
                                              float* forth, float* back) const {
    const Spectra& b = Tracks[static_cast<size_t>(pairing.Behind)];
    const Spectra& a = Tracks[static_cast<size_t>(pairing.Ahead)];
    const float zero = ZeroOfRatio(pairing.Behind, pairing.Ahead),
                backZero = ZeroOfRatio(pairing.Ahead, pairing.Behind);
    const int32_t count = block.LastBin - block.FirstBin;
    float* sumReal = forth + block.FirstBin;
    float* sumImaginary = forth + Bins + block.FirstBin;
    float* sumNorm = forth + 2 * Bins + block.FirstBin;
    float* backReal = back + block.FirstBin;
    float* backImaginary = back + Bins + block.FirstBin;
    float* backNorm = back + 2 * Bins + block.FirstBin;
    // The other way round, the level ratio is the negative of this one (0 - x and a - b are exact), the cross
    // spectrum the conjugate (b - a is exactly -(a - b)) and the norm the same magnitude of it, worked out as
    // `AddCrossSpectra` works it out: so both sums hold the bits of their own passes.
    const auto loudness = [](Float4 ratio, Float4 zero) {
        return Min(Float4(1.0f), Max(Float4(0.0f), (ratio - zero) * Float4(1.0f / kRamp)));
    };
    // Eight cells at a time where the processor can, with the same bits. (Eight copies of one noise at 48 kHz, on a
    // busy machine: the sums of the pairs of every track took 31 ms, so 15 to 21.)
    static const bool wide = syncor_wide::IsAvailable();
    for (int32_t f = block.FirstFrame; f < block.LastFrame; ++f) {
        const size_t row = static_cast<size_t>(f) * static_cast<size_t>(Bins) + static_cast<size_t>(block.FirstBin);
        const float* claimed = claims.Cells + row;
        const uint16_t *ar = a.Real.get() + row, *ai = a.Imaginary.get() + row;
        const uint16_t *br = b.Real.get() + row, *bi = b.Imaginary.get() + row;
        const int16_t *al = a.Level.get() + row, *bl = b.Level.get() + row;
        const auto [begin, end] = GetWeighed(block, f);
        int32_t k = begin;
        if (wide) {
            k = syncor_wide::AddBothWays(
                {claimed, ar, ai, br, bi, al, bl, sumReal, sumImaginary, sumNorm, backReal, backImaginary, backNorm,
                 claims.Base, zero, backZero, 1.0f / kRamp, WeighedFully[static_cast<size_t>(f)]},
                k, end);
        }
        for (; k < end; k += 4) {
            const Float4 unclaimed = Float4(claims.Base) - Float4::Load(claimed + k);
            // A cell that weighs nothing for its claim weighs nothing at all.
            if (_mm_movemask_ps(_mm_cmpneq_ps(unclaimed.Lanes, _mm_setzero_ps())) == 0) continue;
            const Float4 ratio = LoadLevels(bl + k) - LoadLevels(al + k);
            const Float4 w = loudness(ratio, Float4(zero)) * unclaimed;
            const Float4 v = loudness(Float4(0.0f) - ratio, Float4(backZero)) * unclaimed;
            const __m128 zeros = _mm_setzero_ps();
            const bool forthWeighs = _mm_movemask_ps(_mm_cmpneq_ps(w.Lanes, zeros)) != 0;
            const bool backWeighs = _mm_movemask_ps(_mm_cmpneq_ps(v.Lanes, zeros)) != 0;
            if (!forthWeighs && !backWeighs) continue;
            const Float4 ar4 = LoadHalves(ar + k), ai4 = LoadHalves(ai + k);
            const Float4 br4 = LoadHalves(br + k), bi4 = LoadHalves(bi + k);
            const Float4 real = ar4 * br4 + ai4 * bi4, imaginary = ar4 * bi4 - ai4 * br4;
            const Float4 magnitude = Sqrt(real * real + imaginary * imaginary);
            if (forthWeighs) {
                (Float4::Load(sumReal + k) + w * real).Store(sumReal + k);
                (Float4::Load(sumImaginary + k) + w * imaginary).Store(sumImaginary + k);
                (Float4::Load(sumNorm + k) + w * magnitude).Store(sumNorm + k);
            }
            if (backWeighs) {
                (Float4::Load(backReal + k) + v * real).Store(backReal + k);
                (Float4::Load(backImaginary + k) - v * imaginary).Store(backImaginary + k);
                (Float4::Load(backNorm + k) + v * magnitude).Store(backNorm + k);
            }
        }
        for (int32_t k = count - count % 4; k < count; ++k) {
            const float unclaimed = claims.Base - claimed[k];
            const float ratio = FromLevel(bl[k]) - FromLevel(al[k]);
            const float w = std::clamp((ratio - zero) * (1.0f / kRamp), 0.0f, 1.0f) * unclaimed;
            const float v = std::clamp((0.0f - ratio - backZero) * (1.0f / kRamp), 0.0f, 1.0f) * unclaimed;
            const float are = FromHalf(ar[k]), aim = FromHalf(ai[k]), bre = FromHalf(br[k]), bim = FromHalf(bi[k]);
            const float real = are * bre + aim * bim, imaginary = are * bim - aim * bre;
            const float magnitude = std::sqrt(real * real + imaginary * imaginary);
            sumReal[k] += w * real;
            sumImaginary[k] += w * imaginary;
            sumNorm[k] += w * magnitude;
            backReal[k] += v * real;
            backImaginary[k] -= v * imaginary;
            backNorm[k] += v * magnitude;
        }
    }
}

void SyncorSourceMap::Correlate(const std::vector<Pairing>& pairings, std::vector<Peak>& peaks, bool correct,
                                const Weights* claimed) {
    const auto bins = static_cast<size_t>(Bins);
    if (!correct) CrossSums.assign(3 * bins * pairings.size(), 0.0f);
    // The sums of every cell that nobody claimed, or what the newest claim takes off sums made before it.
    const Claims claims =
        correct ? Claims{NewlyClaimed.data(), 0.0f} : Claims{(claimed ? *claimed : Claimed).data(), 1.0f};
    FindWeighed(claims);
    // Each pairing whose reverse is among them shares that one's pass over the cells.
    Reverses.assign(pairings.size(), kNoReverse);
    for (size_t p = 0; p < pairings.size(); ++p) {
        for (size_t q = p + 1; q < pairings.size() && Reverses[p] == kNoReverse; ++q) {
            if (Reverses[q] == kNoReverse && IsReverse(pairings[p], pairings[q])) {
                Reverses[p] = q;
                Reverses[q] = p;
            }
        }
    }
    // A correction weighs a few cells of most rows: gathered, they cost in proportion to their number. (On the
    // simulated kits and choirs, a correction weighed 19 to 37 % of the cells, in 76 to 99 % of the groups of sixteen
    // that the rows are read in, and cost about as much as a whole round.)
    if (correct && Gathers && AddGathered(pairings, claims)) {
        FindPeaks(pairings, peaks);
        return;
    }
    AddRows(pairings, claims, 0, Frames);
    FindPeaks(pairings, peaks);
}

void SyncorSourceMap::AddRows(const std::vector<Pairing>& pairings, const Claims& claims, int32_t from, int32_t to) {
    const auto bins = static_cast<size_t>(Bins);
    // Each pairing reads two tracks' spectra. Taken a block of frames and bins at a time, the spectra of every track
    // stay in the cache while all pairings read them, where the whole spectra, a megabyte a track at 48 kHz, came from
    // memory for each. The sums come out the same: each bin still adds up the frames in their order.
    // Every bin counts: summed below `kTopOfRatios` of the rate only, as the tops are, the sums of the pairs took a
    // fifth less time, 2 to 3 % of an analysis of eight copies of one noise at 48 kHz, and on the simulated recordings
    // a track went off its truth and 8 exact drum tracks were left out, with 8 more untrue reasons.
    for (int32_t firstBin = 0; firstBin < Bins; firstBin += kBlockBins) {
        for (int32_t firstFrame = from; firstFrame < to; firstFrame += kBlockFrames) {
            const Block block{firstFrame, std::min(firstFrame + kBlockFrames, to), firstBin,
                              std::min(firstBin + kBlockBins, Bins)};
            for (size_t p = 0; p < pairings.size(); ++p) {
                float* sums = CrossSums.data() + 3 * bins * p;
                if (Reverses[p] == kNoReverse) {
                    AddCrossSpectra(pairings[p], block, claims, sums);
                } else if (Reverses[p] > p) {
                    AddCrossSpectraBothWays(pairings[p], block, claims, sums,
                                            CrossSums.data() + 3 * bins * Reverses[p]);
                }
            }
        }
    }
}

bool SyncorSourceMap::AddGathered(const std::vector<Pairing>& pairings, const Claims& claims) {
    static const bool sixteen = syncor_wide::HasSixteenFloats();
    if (!sixteen || Bins % 16 != 0) return false;
    const auto bins = static_cast<size_t>(Bins);
    for (int32_t firstFrame = 0; firstFrame < Frames; firstFrame += kGatheredFrames) {
        const size_t first = static_cast<size_t>(firstFrame) * bins;
        const int32_t frames = std::min(kGatheredFrames, Frames - firstFrame);
        syncor_wide::ListWeighed(claims.Cells + first, claims.Base, frames, Bins, GatheredSteps, GatheredCells,
                                 GatheredSlots);
        // Where the steps hold most cells of the frames, the rows cost less than the steps and their gathering.
        const auto slots = 16 * static_cast<double>(GatheredSteps.back());
        if (slots <= kGatheredShare * static_cast<double>(frames) * static_cast<double>(Bins)) {
            AddGatheredFrames(pairings, claims, first);
        } else {
            AddRows(pairings, claims, firstFrame, firstFrame + frames);
        }
    }
    return true;
}

void SyncorSourceMap::AddGatheredFrames(const std::vector<Pairing>& pairings, const Claims& claims, size_t first) {
    const size_t cells = 16 * static_cast<size_t>(GatheredSteps.back());
    // Each track's cells copied in the order of the rows, which the processor fetches ahead of the reads, where a
    // step's sixteen cells lie in up to sixteen rows, each on a page of its own. (Gathered step by step over every
    // frame, the cells of a choir's correction at 48 kHz took 1.0 to 2.3 ms.) A lane without a cell is left as it is,
    // 0 or a cell gathered before: its claim weighs nothing, so it adds nothing.
    const size_t all = cells * static_cast<size_t>(Count);
    if (all > GatheredSize) {
        GatheredSize = all;
        GatheredReal = std::make_unique<uint16_t[]>(all);
        GatheredImaginary = std::make_unique<uint16_t[]>(all);
        GatheredLevel = std::make_unique<int16_t[]>(all);
    }
    GatheredWeights.assign(cells, claims.Base);
    const size_t listed = GatheredCells.size();
    const int32_t* listedCells = GatheredCells.data();
    const int32_t* listedSlots = GatheredSlots.data();
    const float* weights = claims.Cells + first;
    for (size_t n = 0; n < listed; ++n) {
        GatheredWeights[static_cast<size_t>(listedSlots[n])] = weights[static_cast<size_t>(listedCells[n])];
    }
    for (size_t t = 0; t < Tracks.size(); ++t) {
        const uint16_t* real = Tracks[t].Real.get() + first;
        const uint16_t* imaginary = Tracks[t].Imaginary.get() + first;
        const int16_t* level = Tracks[t].Level.get() + first;
        uint16_t* gatheredReal = GatheredReal.get() + t * cells;
        uint16_t* gatheredImaginary = GatheredImaginary.get() + t * cells;
        int16_t* gatheredLevel = GatheredLevel.get() + t * cells;
        for (size_t n = 0; n < listed; ++n) {
            const auto c = static_cast<size_t>(listedCells[n]), slot = static_cast<size_t>(listedSlots[n]);
            gatheredReal[slot] = real[c];
            gatheredImaginary[slot] = imaginary[c];
            gatheredLevel[slot] = level[c];
        }
    }
    const auto bins = static_cast<size_t>(Bins);
    const int32_t groups = Bins / 16;
    const auto at = [&](const auto& gathered, int32_t track, int32_t group) {
        return gathered.get() + static_cast<size_t>(track) * cells +
               16 * static_cast<size_t>(GatheredSteps[static_cast<size_t>(group)]);
    };
    for (size_t p = 0; p < pairings.size(); ++p) {
        if (Reverses[p] != kNoReverse && Reverses[p] < p) continue;
        const Pairing& pairing = pairings[p];
        float* sums = CrossSums.data() + 3 * bins * p;
        float* back = Reverses[p] == kNoReverse ? nullptr : CrossSums.data() + 3 * bins * Reverses[p];
        const float zero = Reverses[p] == kNoReverse ? ZeroOfRatio(pairing.Loud, pairing.Against)
                                                     : ZeroOfRatio(pairing.Behind, pairing.Ahead);
        const float otherZero = Reverses[p] == kNoReverse ? ZeroOfRatio(pairing.Loud, pairing.Also)
                                                          : ZeroOfRatio(pairing.Ahead, pairing.Behind);
        for (int32_t g = 0; g < groups; ++g) {
            const int32_t steps = GatheredSteps[static_cast<size_t>(g) + 1] - GatheredSteps[static_cast<size_t>(g)];
            if (steps == 0) continue;
            const float* weighed =
                GatheredWeights.data() + 16 * static_cast<size_t>(GatheredSteps[static_cast<size_t>(g)]);
            const size_t bin = 16 * static_cast<size_t>(g);
            const uint16_t *ar = at(GatheredReal, pairing.Ahead, g), *ai = at(GatheredImaginary, pairing.Ahead, g);
            const uint16_t *br = at(GatheredReal, pairing.Behind, g), *bi = at(GatheredImaginary, pairing.Behind, g);
            if (!back) {
                syncor_wide::AddOneWayGathered(
                    {weighed, ar, ai, br, bi, at(GatheredLevel, pairing.Loud, g), at(GatheredLevel, pairing.Against, g),
                     at(GatheredLevel, pairing.Also, g), sums + bin, sums + bins + bin, sums + 2 * bins + bin,
                     claims.Base, zero, otherZero, 1.0f / kRamp, pairing.Also != pairing.Against, false},
                    steps);
            } else {
                syncor_wide::AddBothWaysGathered(
                    {weighed, ar, ai, br, bi, at(GatheredLevel, pairing.Ahead, g), at(GatheredLevel, pairing.Behind, g),
                     sums + bin, sums + bins + bin, sums + 2 * bins + bin, back + bin, back + bins + bin,
                     back + 2 * bins + bin, claims.Base, zero, otherZero, 1.0f / kRamp, false},
                    steps);
            }
        }
    }
}

void SyncorSourceMap::FindPeaks(const std::vector<Pairing>& pairings, std::vector<Peak>& peaks) {
    const auto bins = static_cast<size_t>(Bins);
    peaks.resize(pairings.size());
    // Each pairing's norm is one chain of dependent additions in the order of its bins: four pairings' chains side by
    // side fill the processor, in the order of one. A group of fewer pairings sums its last one again, and leaves that
    // sum. (Eight copies of one noise at 48 kHz, on a busy machine: this function's own loops went from 0.9 % to 0.7 %
    // of the samples of a profile of the analysis.)
    Norms.resize(pairings.size());
    constexpr size_t side = 4;
    for (size_t first = 0; first < pairings.size(); first += side) {
        const size_t group = std::min(pairings.size() - first, side);
        const float* norms[side];
        for (size_t g = 0; g < side; ++g) {
            norms[g] = CrossSums.data() + 3 * bins * (first + std::min(g, group - 1)) + 2 * bins;
        }
        double sums[side] = {};
        for (size_t k = 0; k < bins; ++k) {
#pragma GCC unroll 4
            for (size_t g = 0; g < side; ++g) sums[g] += norms[g][k];
        }
        for (size_t g = 0; g < group; ++g) Norms[first + g] = sums[g];
    }
    for (size_t p = 0; p < pairings.size(); ++p) {
        const float* sumReal = CrossSums.data() + 3 * bins * p;
        const float* sumImaginary = sumReal + bins;
        const double norm = Norms[p];
        if (!(norm > 0)) {
            peaks[p] = {};
            continue;
        }
        Frame[0] = Frame[1] = 0.0f;
        for (size_t k = 1; k < bins; ++k) {
            Frame[2 * k] = sumReal[k];
            Frame[2 * k + 1] = sumImaginary[k];
        }
        // Only the lags within reach, round the end of the frame.
        Fft.InverseRange(Frame.data(), Size - Reach, 2 * Reach + 1);
        const auto scale = static_cast<float>(1.0 / norm);
        // The lags ahead lie at the end of the frame, the others from its start: two plain copies, where wrapping
        // each lag round the frame took a division for every value, most of what this loop cost.
        const float* frame = Frame.data();
        float* correlation = Correlation.data();
        for (int32_t m = 0; m < Reach; ++m) correlation[m] = frame[Size - Reach + m] * scale;
        for (int32_t m = Reach; m <= 2 * Reach; ++m) correlation[m] = frame[m - Reach] * scale;
        peaks[p] = FindPeak(Correlation);
    }
}

SyncorSourceMap::Peak SyncorSourceMap::FindPeak(const std::vector<float>& values) const {
    const auto count = static_cast<int32_t>(values.size());
    // The first of the largest magnitudes: the largest found in a pass that the compiler vectorises, then where it
    // first lies. A pass that keeps the place as it goes waits on each comparison before the next. (Eight copies of one
    // noise at 48 kHz, on a busy machine: the peaks of an analysis took 1.5 ms, so 0.4.)
    float largest = 0.0f;
    for (const float value : values) largest = std::max(largest, std::fabs(value));
    int32_t top = 0;
    while (top < count && std::fabs(values[static_cast<size_t>(top)]) != largest) ++top;
    if (top == count) {
        // Only where a value does not compare, as the pass that keeps the place sees it.
        top = 0;
        for (int32_t m = 1; m < count; ++m) {
            if (std::fabs(values[static_cast<size_t>(m)]) > std::fabs(values[static_cast<size_t>(top)])) top = m;
        }
    }
    Peak peak;
    if (top == 0 || top == count - 1) return peak;
    const auto at = [&](int32_t m) { return static_cast<double>(values[static_cast<size_t>(m)]); };
    const double sign = at(top) < 0 ? -1.0 : 1.0;
    const double height = std::fabs(at(top));
    // The lobe: where the correlation keeps the peak's sign and half its height.
    constexpr double edge = 0.5;
    int32_t low = top, high = top;
    while (low > 0 && sign * at(low - 1) > edge * height) --low;
    while (high < count - 1 && sign * at(high + 1) > edge * height) ++high;
    // The highest value within the window outside the lobe: the window's lags, as `InWindow` takes them.
    double nextInWindow = 0;
    for (int32_t m = std::max(Reach - (Window - 1), 0); m <= std::min(Reach + Window + 1, count - 1); ++m) {
        if (m < low - 1 || m > high + 1) nextInWindow = std::max(nextInWindow, std::fabs(at(m)));
    }
    const auto place = [&](int32_t m) {
        const double y0 = std::fabs(at(m - 1)), y1 = std::fabs(at(m)), y2 = std::fabs(at(m + 1));
        const double curve = y0 - 2 * y1 + y2;
        return m - Reach + (curve < 0 ? 0.5 * (y0 - y2) / curve : 0.0);
    };
    // The same on either side alone.
    const auto clearOf = [&](int32_t begin, int32_t end) {
        double most = 0;
        for (int32_t m = std::max(begin, 0); m < std::min(end, count); ++m) most = std::max(most, std::fabs(at(m)));
        return most;
    };
    peak.Valid = true;
    // The highest value outside the lobe is the higher of those on either side.
    const double below = clearOf(0, low - 1), above = clearOf(high + 2, count), next = std::max(below, above);
    peak.ClearBelow = height / std::max(below, 1e-12);
    peak.ClearAbove = height / std::max(above, 1e-12);
    peak.Lag = place(top);
    peak.Inverted = sign < 0;
    peak.Height = height;
    peak.Clearance = height / std::max(next, 1e-12);
    peak.Width = high - low + 1;
    peak.WindowClearance = height / std::max(nextInWindow, 1e-12);
    const auto otherHead = static_cast<int32_t>(std::ceil(kOtherHeadSeconds * SampleRate));
    peak.ClearOfOtherHead = height / std::max(std::max(below, clearOf(high + 2 + otherHead, count)), 1e-12);
    constexpr int32_t beside = 4;
    for (int32_t m = std::max(low - beside, 0); m <= std::min(high + beside, count - 1); ++m) {
        if (sign * at(m) < 0) peak.Opposite = std::max(peak.Opposite, std::fabs(at(m)) / height);
    }

    // The highest peak, of either sign, at which the other track hears the sound sooner: beyond the top's own
    // ringing, and within the window.
    const int32_t ringing = std::max(4, 2 * peak.Width);
    int32_t earlier = -1;
    const int32_t windowEnd = std::min(count - 1, Reach + Window + 2);
    for (int32_t m = std::max(top + ringing + 1, Reach - (Window - 1)); m < windowEnd; ++m) {
        const double y = std::fabs(at(m));
        if (y >= std::fabs(at(m - 1)) && y >= std::fabs(at(m + 1)) && (earlier < 0 || y > std::fabs(at(earlier)))) {
            earlier = m;
        }
    }
    if (earlier >= 0) {
        const double earlierHeight = std::fabs(at(earlier));
        const double earlierSign = at(earlier) < 0 ? -1.0 : 1.0;
        int32_t earlierLow = earlier, earlierHigh = earlier;
        while (earlierLow > 0 && earlierSign * at(earlierLow - 1) > edge * earlierHeight) --earlierLow;
        while (earlierHigh < count - 1 && earlierSign * at(earlierHigh + 1) > edge * earlierHeight) ++earlierHigh;
        // The same distance the other way, give or take the earlier peak's lobe.
        const int32_t mirror = 2 * top - earlier;
        const int32_t span = std::max(2, earlierHigh - earlierLow + 1);
        double across = mirror < 0 ? earlierHeight : 0.0;
        for (int32_t m = std::max(mirror - span, 0); m <= std::min(mirror + span, count - 1); ++m) {
            across = std::max(across, std::fabs(at(m)));
        }
        if (across < kMirror * earlierHeight) {
            peak.Earlier = earlierHeight / height;
            peak.EarlierLag = place(earlier);
            peak.EarlierInverted = earlierSign < 0;
            peak.EarlierWidth = earlierHigh - earlierLow + 1;
            peak.EarlierClearAbove = earlierHeight / std::max(clearOf(earlierHigh + 2, count), 1e-12);
            // Between two samples, as the band-limited correlation runs there: a windowed sinc's taps for the half
            // sample, which sum to 1.
            constexpr std::array<double, 4> taps = {0.6175, -0.1592, 0.0526, -0.0106};
            const auto between = [&](int32_t m) {
                double sum = 0;
                for (int32_t k = 0; k < 4; ++k) {
                    sum += taps[static_cast<size_t>(k)] *
                           (at(std::clamp(m - k, 0, count - 1)) + at(std::clamp(m + 1 + k, 0, count - 1)));
                }
                return sum;
            };
            // The earlier lobe's top and the highest lobe of the other sign within a few samples of it, on the
            // samples and half way between them.
            double own = earlierHeight, other = 0;
            for (int32_t m = earlier - 3; m <= earlier + 2; ++m) {
                const double half = earlierSign * between(m);
                if (m == earlier - 1 || m == earlier) own = std::max(own, half);
                other = std::max(other, -half);
            }
            for (int32_t m = std::max(earlier - 2, 0); m <= std::min(earlier + 2, count - 1); ++m) {
                other = std::max(other, -earlierSign * at(m));
            }
            peak.EarlierBeside = other / own;
        }
    }
    return peak;
}

void SyncorSourceMap::MeasurePairs(const std::vector<int32_t>& tracks) {
    Pairings.clear();
    for (const int32_t i : tracks) {
        for (int32_t j = 0; j < Count; ++j) {
            if (j != i) Pairings.push_back({i, j, i, j, j});
        }
    }
    // After the first round, each pair's sums are those of the round before less what the claim since took: the
    // cells of one instrument, where the first round summed every cell.
    const auto bins = 3 * static_cast<size_t>(Bins);
    const auto stored = [&](size_t p) {
        return PairSums.data() + bins * PairIndex(Pairings[p].Behind, Pairings[p].Ahead);
    };
    const bool correct = Summed && Correctable;
    if (correct) {
        CrossSums.resize(bins * Pairings.size());
        for (size_t p = 0; p < Pairings.size(); ++p) std::copy_n(stored(p), bins, CrossSums.data() + bins * p);
    }
    Correlate(Pairings, Peaks, correct);
    for (size_t p = 0; p < Pairings.size(); ++p) std::copy_n(CrossSums.data() + bins * p, bins, stored(p));
    Summed = true;
    BeyondFound.assign(BeyondFound.size(), Beyond{});
    for (size_t p = 0; p < Pairings.size(); ++p) Own[PairIndex(Pairings[p].Behind, Pairings[p].Ahead)] = Peaks[p];
}

void SyncorSourceMap::RaiseOverOtherHead(Peak& peak) const {
    // A drum with two heads sounds from both, the far one a few centimetres further off and inverted: the track hears
    // the far head after the near one, by no more than the drum's depth takes sound to cross. In the whitened cells
    // that arrival shows as a peak of the near head's own sign just after it, nearly as high, and the near head's peak
    // stands above it barely at all. Where only that peak keeps it from standing out, it is one sound, not two.
    if (!peak.Valid || peak.Clearance >= kClear || peak.Earlier * kClear < 1.0 ||
        peak.EarlierInverted != peak.Inverted || peak.EarlierLag - peak.Lag > kOtherHeadSeconds * SampleRate) {
        return;
    }
    peak.Clearance = std::max(peak.Clearance, peak.ClearOfOtherHead);
}

double SyncorSourceMap::Evidence(int32_t i, double bar) const {
    int32_t clear = 0, ahead = 0, tied = 0;
    double clearance = 0;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& p = Own[PairIndex(i, j)];
        if (j == i || !p.Valid || p.Clearance < bar) continue;
        ++clear;
        if (p.Lag <= kTie) {
            ++ahead;
            clearance += p.Clearance;
        } else if (p.Lag <= Lead) {
            // One other microphone of the same instrument may hear it about as early.
            ++tied;
        }
    }
    if (ahead < std::min(2, Count - 1) || ahead + std::min(tied, 1) < clear) return 0;
    return ahead + clearance / ahead;
}

double SyncorSourceMap::GetShareBelow(int32_t i, double highest) const {
    if (i < 0 || i >= Count) return 0.0;
    const Spectra& track = Tracks[static_cast<size_t>(i)];
    if (!(track.TotalPower > 0)) return 0.0;
    const auto last = std::clamp(static_cast<int32_t>(std::ceil(highest * Size / SampleRate)), 1, Bins);
    // The first bin is left out, as `AddTrack` leaves it out of the total.
    double below = 0;
    for (int32_t f = 0; f < Frames; ++f) {
        const uint16_t* power = track.Power.get() + static_cast<size_t>(f) * static_cast<size_t>(Bins);
        for (int32_t k = 1; k < last; ++k) below += FromHalf(power[k]);
    }
    return below / track.TotalPower;
}

double SyncorSourceMap::LoudestShare(int32_t i) {
    ListClaim(i);
    double own = 0, most = 0;
    for (int32_t t = 0; t < Count; ++t) {
        const Spectra& track = Tracks[static_cast<size_t>(t)];
        if (!(track.TotalPower > 0)) continue;
        const uint16_t* power = track.Power.get();
        const double share =
            SumClaim([&](size_t c) { return Claiming[c] * (1.0f - Claimed[c]) * FromHalf(power[c]); }) /
            track.TotalPower;
        if (t == i) {
            own = share;
        } else {
            most = std::max(most, share);
        }
    }
    return most > 0 ? own / most : 0;
}

double SyncorSourceMap::HearsTheKit(int32_t i, const std::vector<bool>& measured) const {
    std::vector<double> heard;
    for (int32_t c = 0; c < Count; ++c) {
        if (c == i || !Close[static_cast<size_t>(c)]) continue;
        const auto share = [&](int32_t t) {
            const double total = Tracks[static_cast<size_t>(t)].TotalPower;
            return total > 0 ? ClaimPower[PairIndex(c, t)] / total : 0.0;
        };
        double most = 0;
        for (int32_t t = 0; t < Count; ++t) {
            if (!Close[static_cast<size_t>(t)] && measured[static_cast<size_t>(t)]) most = std::max(most, share(t));
        }
        if (most > 0) heard.push_back(share(i) / most);
    }
    if (heard.size() < 2) return 1.0;
    std::sort(heard.begin(), heard.end());
    const size_t half = heard.size() / 2;
    return heard.size() % 2 == 1 ? heard[half] : (heard[half - 1] + heard[half]) / 2;
}

bool SyncorSourceMap::HearsOwnSoundFirst(int32_t i) {
    if (i < 0 || i >= Count) return false;
    // Its neighbours' spot microphones hear its singer within the search, and later than it by more than two
    // microphones of a pair hear each other's loudest sound apart.
    // And every track hears it with one polarity: a hall microphone's peaks on the reflections take either sign.
    int32_t after = 0, inverted = 0, upright = 0;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& own = Own[PairIndex(i, j)];
        if (j == i || !own.Valid || own.Clearance < kFaintPartner) continue;
        if (own.Lag >= 0) return false;
        ++(own.Inverted ? inverted : upright);
        after += Close[static_cast<size_t>(j)] && InWindow(own.Lag) && own.Lag < -Lead;
    }
    if (inverted > 0 && upright > 0) return false;
    // A hall microphone may hear a reflection before the tracks that hear it faintly: a spot microphone holds its
    // singer's cells as no other track does.
    return after >= kFaintConfirming && LoudestShare(i) >= kFaintLoudest;
}

bool SyncorSourceMap::IsFaintlyHeardAfter(int32_t i) const {
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& p = Own[PairIndex(i, j)];
        if (j != i && p.Valid && p.Clearance >= kFaintPeak && p.Clearance < kClear && p.Lag > Lead) return true;
    }
    return false;
}

double SyncorSourceMap::FaintEvidence(int32_t i) const {
    int32_t first = 0;
    double clearance = 0;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& p = Own[PairIndex(i, j)];
        if (j == i || !p.Valid || p.Clearance < kFaintPeak) continue;
        if (p.Lag > kTie) return 0;
        ++first;
        clearance += p.Clearance;
    }
    if (first < std::max(2, Count - 1 - kUnheard)) return 0;
    return first + clearance / first;
}

bool SyncorSourceMap::PartnersAgree(int32_t i, double bar) {
    std::vector<int32_t> partners;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& p = Own[PairIndex(i, j)];
        if (j != i && p.Valid && p.Clearance >= bar && p.Lag <= kTie) partners.push_back(j);
    }
    if (partners.size() == 1) return true;
    std::sort(partners.begin(), partners.end(),
              [&](int32_t x, int32_t y) { return Own[PairIndex(i, x)].Height > Own[PairIndex(i, y)].Height; });
    if (partners.size() > kPartners) partners.resize(kPartners);
    // Each two partners, where `i` stands loud against either.
    Pairings.clear();
    for (size_t x = 0; x < partners.size(); ++x) {
        for (size_t y = x + 1; y < partners.size(); ++y)
            Pairings.push_back({partners[y], partners[x], i, partners[x], partners[y]});
    }
    Correlate(Pairings, Peaks);
    int32_t agree = 0, disagree = 0, faint = 0;
    double exact = 0, elsewhere = 0;
    for (size_t p = 0; p < Pairings.size(); ++p) {
        const int32_t j = Pairings[p].Ahead, k = Pairings[p].Behind;
        const Peak& q = Peaks[p];
        if (!q.Valid) continue;
        const Peak& pj = Own[PairIndex(i, j)];
        const Peak& pk = Own[PairIndex(i, k)];
        const double tolerance = std::max(kAgreement, kLobeAgreement * std::min({pj.Width, pk.Width, q.Width}));
        const double miss = std::fabs(q.Lag - (pj.Lag - pk.Lag));
        const bool same = miss <= tolerance && q.Inverted == (pj.Inverted != pk.Inverted);
        if (q.Clearance < kClear) {
            faint += same && q.Clearance >= kFaintPeak;
            if (same && q.Clearance >= kFaintPeak && miss <= kFaintlyExact) {
                exact = std::max(exact, q.Clearance);
            } else if (!same) {
                elsewhere = std::max(elsewhere, q.Clearance);
            }
            continue;
        }
        ++(same ? agree : disagree);
    }
    return (agree > 0 || faint >= kFaintAgreement || exact > elsewhere) && agree >= 2 * disagree;
}

bool SyncorSourceMap::HearsOwnSoundFirst(int32_t i, int32_t reference, const Peak& p) const {
    if (p.Lag >= -kNearerSeconds * SampleRate || IsAnothersInstrument(i, reference, p)) return false;
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i) continue;
        const Peak& own = Own[PairIndex(i, k)];
        if (!own.Valid || own.Lag >= 0) return false;
    }
    return true;
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceNearlyClear(int32_t i, int32_t reference, double clear, double lowBand,
                                                             int32_t lowLobe) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return {};
    const Peak& p = Own[PairIndex(i, reference)];
    if (Close[static_cast<size_t>(reference)] || Contradicted[static_cast<size_t>(i)] || !p.Valid ||
        p.Clearance < clear || p.Clearance >= kClear || !InWindow(p.Lag)) {
        return {};
    }
    if (!Close[static_cast<size_t>(i)] && !HearsOwnSoundFirst(i, reference, p)) return {};
    const Peak& low = CorrelateBand(i, reference, 0.0, lowBand);
    if (low.Valid && low.Width >= lowLobe) return {};
    return {Verdict::Measured, static_cast<int32_t>(std::lround(p.Lag)), p.Inverted, p.Height, p.Clearance, p.Width};
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceOnReferencesAttack(int32_t i, int32_t reference) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        !Close[static_cast<size_t>(reference)] || IsHardlyInReferencesClaim(i, reference)) {
        return {};
    }
    const Peak& q = Own[PairIndex(reference, i)];
    const double lag = -q.Lag;
    if (!q.Valid || q.Clearance < kFaintPeak || !InWindow(lag) || lag < kAboveKitNearestSeconds * SampleRate ||
        lag > kAboveKitLatestSeconds * SampleRate) {
        return {};
    }
    // Sooner than an overhead commonly hears the reference's instrument, a microphone at another drum may hear it as
    // well: an overhead that stands above the instrument beside the reference's hears that one sooner too, in the
    // same cells. And a reference that most tracks hear inverted, as a snare's bottom microphone, hears its drum from
    // beneath: what lies that near it above the kit is no overhead's sound of it.
    if (lag < kAboveKitSeconds * SampleRate) {
        if (q.Earlier < kBesideEarlier) return {};
        int32_t inverted = 0, upright = 0;
        for (int32_t k = 0; k < Count; ++k) {
            const Peak& heard = Own[PairIndex(reference, k)];
            if (k != reference && heard.Valid && heard.Clearance >= kClear) ++(heard.Inverted ? inverted : upright);
        }
        if (inverted >= upright) return {};
    }
    for (const double lowest : kAttackBands) {
        const Peak& band = CorrelateBand(reference, i, lowest, SampleRate);
        if (!band.Valid || band.Inverted != q.Inverted || band.Clearance < kFaintPeak ||
            std::fabs(band.Lag - q.Lag) > kAttackSpread) {
            return {};
        }
    }
    return {Verdict::Measured, static_cast<int32_t>(std::lround(lag)), q.Inverted, q.Height, q.Clearance, q.Width};
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceThroughPartners(int32_t i, int32_t reference, double within) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return {};
    const Peak& p = Own[PairIndex(i, reference)];
    if (!Close[static_cast<size_t>(i)] || Contradicted[static_cast<size_t>(i)] || !p.Valid || p.Clearance >= kClear ||
        !InWindow(p.Lag)) {
        return {};
    }
    // Every path ends at the reference: where that, a close microphone, may hear the instrument by a reflection more
    // than directly, the partners say so too. (On the simulated kits, a snare's microphone heard the hi-hat beside it
    // 3.8 ms late that way, and every partner agreed.)
    if (Close[static_cast<size_t>(reference)] &&
        (p.Earlier >= kEarlier || ClaimPower[PairIndex(i, reference)] < kFaintlyHeard * ClaimPower[PairIndex(i, i)])) {
        return {};
    }
    // A close microphone hears its own instrument before any other microphone does: one that would lie after a close
    // reference by more than `Lead` lines up on a sound that reaches the reference first, as a tom's microphone whose
    // drum hardly plays hears the snare, and the partners, which hear that sound too, agree. (On the simulated kits,
    // hard kits and choirs judged at five capture starts and on nine batches of sets made after them, one close
    // microphone was placed so after a close reference: that tom's, 56 samples after the snare's, 88 off its truth.)
    if (Close[static_cast<size_t>(reference)] && p.Lag > Lead) return {};
    // Against a reference that was not found to be a close microphone, the partners agree as readily on a drum's
    // sound that reaches the reference first, where the peak lies further before it than the kit spans.
    if (!Close[static_cast<size_t>(reference)] && IsHardlyHeardFarAhead(i, reference, p.Lag)) return {};
    // The tracks that hear the instrument of `i` clearly, the strongest first.
    const std::vector<int32_t> partners = FindPartners(i, reference, Strongest::First);
    if (partners.empty()) return {};
    // The reference behind each partner, where `i` stands loud against either, in every cell: the cells of `i` are
    // claimed by now.
    CorrelateThroughPartners(i, reference, partners);
    int32_t agree = 0, disagree = 0;
    double clearance = p.Clearance;
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t n = 0; n < Pairings.size(); ++n) {
        const Peak& own = Own[PairIndex(i, Pairings[n].Ahead)];
        const Peak& q = Peaks[n];
        if (!q.Valid || q.Clearance < kClear) continue;
        const double tolerance = std::max(kAgreement, kLobeAgreement * std::min({p.Width, own.Width, q.Width}));
        const bool same = std::fabs(own.Lag - q.Lag - p.Lag) <= tolerance && p.Inverted == (own.Inverted != q.Inverted);
        ++(same ? agree : disagree);
        if (!same) continue;
        clearance = std::max(clearance, std::min(own.Clearance, q.Clearance));
        nearest = std::min(nearest, std::fabs(own.Lag - q.Lag - p.Lag));
    }
    if (agree == 0 || agree < 2 * disagree || IsHeardLateByReference(i, reference, p.Lag)) return {};
    // The peak's top is no nearer its arrival than the nearest leg that agrees lies to it.
    if (nearest > within) return {};
    return {Verdict::Measured, static_cast<int32_t>(std::lround(p.Lag)), p.Inverted, p.Height, clearance, p.Width};
}

std::vector<int32_t> SyncorSourceMap::FindPartners(int32_t i, int32_t reference, Strongest strongest) const {
    std::vector<int32_t> partners;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& own = Own[PairIndex(i, j)];
        if (j != i && j != reference && own.Valid && own.Clearance >= kClear) partners.push_back(j);
    }
    if (strongest == Strongest::First) {
        std::sort(partners.begin(), partners.end(),
                  [&](int32_t x, int32_t y) { return Own[PairIndex(i, x)].Height > Own[PairIndex(i, y)].Height; });
        if (partners.size() > kPartners) partners.resize(kPartners);
    }
    return partners;
}

void SyncorSourceMap::CorrelateThroughPartners(int32_t i, int32_t reference, const std::vector<int32_t>& partners) {
    Unclaimed.assign(Claimed.size(), 0.0f);
    Pairings.clear();
    for (const int32_t j : partners) Pairings.push_back({reference, j, i, j, reference});
    Correlate(Pairings, Peaks, false, &Unclaimed);
}

void SyncorSourceMap::FindWays(int32_t i, int32_t reference) {
    ChainWays.clear();
    const std::vector<int32_t> partners = FindPartners(i, reference, Strongest::Any);
    if (partners.size() < kChains) return;
    // The reference behind each partner, where `i` stands loud against either, in every cell.
    CorrelateThroughPartners(i, reference, partners);
    for (size_t n = 0; n < Pairings.size(); ++n) {
        const Peak& own = Own[PairIndex(i, Pairings[n].Ahead)];
        const Peak& rest = Peaks[n];
        if (!rest.Valid) continue;
        ChainWays.push_back(
            {Pairings[n].Ahead, own.Lag - rest.Lag, rest.Lag, own.Inverted != rest.Inverted, rest.Clearance >= kClear});
    }
}

bool SyncorSourceMap::IsBack(int32_t j, int32_t reference) const {
    const Peak& heard = Own[PairIndex(reference, j)];
    return !Close[static_cast<size_t>(j)] && heard.Valid && heard.Clearance >= kClear &&
           -heard.Lag >= kBesideSeconds * SampleRate;
}

bool SyncorSourceMap::IsPlacedFromBack(int32_t i, int32_t reference, const Placement& placed) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return false;
    if (!Close[static_cast<size_t>(i)] || !Close[static_cast<size_t>(reference)]) return false;
    FindWays(i, reference);
    return std::any_of(ChainWays.begin(), ChainWays.end(), [&](const Way& way) {
        return way.Clear && way.Inverted == placed.Inverted && std::fabs(way.Lag - placed.Lag) <= 1.0 &&
               IsBack(way.Through, reference) && way.Rest <= kReflectedSeconds * SampleRate;
    });
}

bool SyncorSourceMap::IsHeardByReflection(int32_t i, int32_t reference, const Placement& placed) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return false;
    if (!Close[static_cast<size_t>(i)] || !Close[static_cast<size_t>(reference)]) return false;
    FindWays(i, reference);
    // The placement is whole samples: a way within a sample of it reaches the same arrival.
    return std::any_of(ChainWays.begin(), ChainWays.end(), [&](const Way& way) {
        return way.Clear && way.Inverted == placed.Inverted && std::fabs(way.Lag - placed.Lag) <= 1.0 &&
               IsBack(way.Through, reference) && way.Rest > kReflectedSeconds * SampleRate;
    });
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceThroughChains(int32_t i, int32_t reference) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return {};
    if (!Close[static_cast<size_t>(i)] || !Close[static_cast<size_t>(reference)]) return {};
    FindWays(i, reference);
    const std::vector<Way>& ways = ChainWays;
    const auto with = [&](const Way& a, const Way& b) {
        return a.Inverted == b.Inverted && std::fabs(a.Lag - b.Lag) <= kChainAgreement;
    };
    // The largest group of clear ways that agree with one of them.
    size_t best = ways.size(), most = 0, clear = 0;
    for (size_t a = 0; a < ways.size(); ++a) {
        if (!ways[a].Clear) continue;
        ++clear;
        const auto agreeing = static_cast<size_t>(
            std::count_if(ways.begin(), ways.end(), [&](const Way& b) { return b.Clear && with(ways[a], b); }));
        if (agreeing > most) {
            most = agreeing;
            best = a;
        }
    }
    if (most < kChains || most < 2 * (clear - most)) return {};
    std::vector<double> lags;
    for (const Way& way : ways) {
        if (way.Clear && with(ways[best], way)) lags.push_back(way.Lag);
    }
    std::sort(lags.begin(), lags.end());
    const double lag = lags[lags.size() / 2];
    // Every way at that lag through a track that stands back from the instruments, as an overhead or a room
    // microphone does, must reach the reference first.
    bool behind = false;
    for (const Way& way : ways) {
        if (!IsBack(way.Through, reference) || way.Inverted != ways[best].Inverted ||
            std::fabs(way.Lag - lag) > kChainAgreement) {
            continue;
        }
        if (way.Rest > 0) return {};
        behind = true;
    }
    // A close microphone stands nearer to its instrument than any other microphone does, the reference included: it
    // hears it first. (On a simulated kit made after the corpus, the ways of a tom's microphone whose drum hardly
    // played agreed 1.2 ms behind the snare's microphone, on the snare; on the corpus no way so placed lay behind.)
    if (!behind || lag >= 0 || !InWindow(lag) || IsHeardLateByReference(i, reference, lag)) return {};
    // Further before the reference than the kit spans, where the reference hears almost nothing of the instrument's
    // cells, the ways agree on no sound of the instrument: that drum reaches the reference by another path.
    if (-lag > kOwnLeadSeconds * SampleRate &&
        ClaimPower[PairIndex(i, reference)] < kChainsHardlyHeard * ClaimPower[PairIndex(i, i)]) {
        return {};
    }
    const Peak& p = Own[PairIndex(i, reference)];
    return {Verdict::Measured, static_cast<int32_t>(std::lround(lag)), ways[best].Inverted, p.Height, kClear, p.Width};
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceAlongWays(int32_t i, int32_t reference) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return {};
    if (!Close[static_cast<size_t>(i)] || !Close[static_cast<size_t>(reference)]) return {};
    const Peak& p = Own[PairIndex(i, reference)];
    if (!p.Valid || !InWindow(p.Lag) || p.Lag > 0 || -p.Lag > kOwnLeadSeconds * SampleRate) return {};
    FindWays(i, reference);
    std::vector<double> lags;
    size_t disagree = 0;
    bool back = false;
    for (const Way& way : ChainWays) {
        if (way.Inverted == p.Inverted && std::fabs(way.Lag - p.Lag) <= kWayAgreement) {
            lags.push_back(way.Lag);
            back = back || IsBack(way.Through, reference);
        } else if (way.Clear) {
            ++disagree;
        }
    }
    if (lags.size() < kWays || 2 * disagree > lags.size() || !back) return {};
    std::sort(lags.begin(), lags.end());
    const size_t middle = lags.size() / 2;
    const double median = lags.size() % 2 ? lags[middle] : (lags[middle - 1] + lags[middle]) / 2;
    if (std::lround(median) != std::lround(p.Lag) || IsHeardLateByReference(i, reference, p.Lag)) return {};
    return {Verdict::Measured, static_cast<int32_t>(std::lround(p.Lag)), p.Inverted, p.Height, p.Clearance, p.Width};
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceThroughPartner(int32_t i, int32_t reference,
                                                                const std::vector<Placement>& placements) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        placements.size() != static_cast<size_t>(Count)) {
        return {};
    }
    if (Close[static_cast<size_t>(i)] || !Close[static_cast<size_t>(reference)]) return {};
    if (IsHardlyInReferencesClaim(i, reference)) return {};
    // The partners: tracks that no close microphone explains either, lined up against the reference.
    Pairings.clear();
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i || k == reference || Close[static_cast<size_t>(k)]) continue;
        const Placement& partner = placements[static_cast<size_t>(k)];
        if (partner.Kind != Verdict::Measured || partner.Lag <= kPartnerSeconds * SampleRate) continue;
        // `i` behind the partner, where the reference stands loud against either: the reference's instrument.
        Pairings.push_back({i, k, reference, i, k});
    }
    if (Pairings.empty()) return {};
    Unclaimed.assign(Claimed.size(), 0.0f);
    Correlate(Pairings, Peaks, false, &Unclaimed);
    const Peak& heard = Own[PairIndex(reference, i)];
    // Through the partners whose legs stand `bar` times above the rest and lie within `spread`, which must agree.
    const auto through = [&](double bar, double spread) -> std::pair<Placement, double> {
        Placement found;
        double lag = 0;
        for (size_t n = 0; n < Pairings.size(); ++n) {
            const Placement& partner = placements[static_cast<size_t>(Pairings[n].Ahead)];
            const Peak& peak = Peaks[n];
            if (!peak.Valid || peak.Clearance < bar || std::fabs(peak.Lag) > spread) continue;
            // The two microphones of a pair hear the reference's instrument in one polarity: a partner that hears it
            // in the other does not hear the kit alike.
            if (peak.Inverted) return {};
            const double sum = partner.Lag + peak.Lag;
            const bool inverted = partner.Inverted != peak.Inverted;
            if (found.Kind == Verdict::Measured) {
                if (found.Inverted != inverted || std::fabs(sum - lag) > kChainAgreement) return {};
                continue;
            }
            lag = sum;
            found = {Verdict::Measured, static_cast<int32_t>(std::lround(sum)), inverted, peak.Height, peak.Clearance,
                     peak.Width};
        }
        return {found, lag};
    };
    auto [found, lag] = through(kPartnerClear, std::numeric_limits<double>::infinity());
    // A partner's leg that stands out less says as much where the track itself hears the reference's instrument clearly
    // from above the kit, as an overhead does, later than a tom's microphone hears the snare and sooner than a floor
    // tom's, and hears no sound of its own before the reference; and where the two hear the instrument within the
    // spread of a pair.
    const Peak& own = Own[PairIndex(i, reference)];
    if (found.Kind != Verdict::Measured && heard.Valid && heard.Clearance >= kClear &&
        -heard.Lag >= kAboveKitNearestSeconds * SampleRate && -heard.Lag <= kAboveKitLatestSeconds * SampleRate &&
        !(own.Valid && own.Lag < -Lead)) {
        std::tie(found, lag) = through(kFaintPartnerClear, kPairSpreadSeconds * SampleRate);
    }
    if (found.Kind != Verdict::Measured || !InWindow(lag) || lag <= kPartnerSeconds * SampleRate) return {};
    // The reference's instrument, as the track hears it against the reference alone, must lie there too, if too
    // faintly to place it.
    if (!heard.Valid || heard.Inverted != found.Inverted || std::fabs(-heard.Lag - lag) > kAgreement) return {};
    // A sound that it hears before the reference, mirroring its lag, makes it another instrument's microphone.
    if (HearsInstrumentFirst(i, reference, found)) return {};
    return found;
}

bool SyncorSourceMap::IsOnPartnersOwnSound(int32_t partner, int32_t reference, const Peak& leg) const {
    // The partner's own sound, heard well before the reference, weighs most in its leg whatever cells it is weighed
    // in: the leg lies where the partner lines up against the reference, and says nothing of the track's sound.
    const Peak& own = Own[PairIndex(partner, reference)];
    return own.Valid && own.Clearance >= kClear && own.Lag < -kNearerSeconds * SampleRate && leg.Valid &&
           leg.Inverted == own.Inverted && std::fabs(leg.Lag + own.Lag) <= kAgreement;
}

bool SyncorSourceMap::IsConfirmedByPartners(int32_t i, int32_t reference, const Placement& placed) {
    // As `PlaceThroughPartners` does: `i` behind each partner, and the partner behind the reference, in the cells
    // where `i` stands loud against either, make the peak's lag.
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return false;
    const Peak& p = Own[PairIndex(i, reference)];
    if (!p.Valid || std::lround(p.Lag) != placed.Lag || p.Inverted != placed.Inverted) return false;
    const std::vector<int32_t> partners = FindPartners(i, reference, Strongest::First);
    if (partners.size() < kConfirmingPartners) return false;
    // A track nearest to its own sound hears it before every track that hears it clearly.
    for (const int32_t j : partners) {
        if (Own[PairIndex(i, j)].Lag >= -Lead) return false;
    }
    CorrelateThroughPartners(i, reference, partners);
    int32_t agree = 0, disagree = 0, aside = 0, alike = 0;
    for (size_t n = 0; n < Pairings.size(); ++n) {
        const Peak& own = Own[PairIndex(i, Pairings[n].Ahead)];
        const Peak& q = Peaks[n];
        // A leg that stands out only faintly, where it lies on the partner's own sound, says nothing of `i` either: it
        // counts with those that stand out there clearly. (On the simulated choirs, a pair's microphone behind a
        // tenor's spot microphone that was not found to be a close one, confirmed by the pair's other microphone and
        // by the baritone's leg, 1.26 times above the rest on the baritone's own lag against it, lay on its truth;
        // over the corpus at five capture starts and 35 batches of sets made after it, no other track changed.)
        if (q.Valid && q.Clearance >= kFaintPeak && q.Clearance < kClear) {
            if (IsOnPartnersOwnSound(Pairings[n].Ahead, reference, q)) ++aside;
            continue;
        }
        if (!q.Valid || q.Clearance < kClear) continue;
        const bool same =
            std::fabs(own.Lag - q.Lag - p.Lag) <= kAgreement && p.Inverted == (own.Inverted != q.Inverted);
        // A partner that hears the sound of `i` beyond the search, as a hall microphone hears a spot microphone's
        // singer, says nothing of where `i` lies where its sum misses (`PlaceByFaintPartners`).
        if (!same && !InWindow(own.Lag)) continue;
        // A partner that stands beside a sound of its own, as another spot microphone of a choir, may hear that sound
        // loudest against the reference even in the cells of `i`: that leg says nothing of where `i` lies.
        if (!same && IsOnPartnersOwnSound(Pairings[n].Ahead, reference, q)) {
            ++aside;
            continue;
        }
        ++(same ? agree : disagree);
        // A partner that hears the sound of `i` about as far behind it as the reference does stands as far back.
        if (same && std::fabs(own.Lag - p.Lag) <= kAlikeBehind * std::fabs(p.Lag)) ++alike;
    }
    // Where every partner's leg lies on that partner's own sound, as the other spot microphones of a choir against a
    // pair's microphone, none says anything of `i`: a track that is no partner, no close microphone, and hears the
    // sound of `i` as far behind as the reference does, within a pair's spread and with its sign, as the pair's other
    // microphone, confirms it alone. (On the simulated choirs at five capture starts, a tenor's spot microphone that
    // was not found to be a close one stood 1.47 times above the rest 399 samples before the pair's left microphone,
    // the baritone's and the soprano's legs each on their own singer, and the pair's right microphone heard the tenor
    // 398.2 samples behind it, 1.38 times above the rest: confirmed, the pair's left microphone lined up on its truth
    // behind the tenor's at three starts, and the tenor's spot was told that it combs the sum where it had been told
    // that it hears several instruments; at one start the hall's two microphones were then told their distance.
    // Nothing else changed there or over the 43 batches of other seeds.)
    if (disagree == 0 && agree == 0 && aside >= kConfirmingPartners) {
        for (int32_t k = 0; k < Count; ++k) {
            if (k == i || k == reference || Close[static_cast<size_t>(k)] ||
                std::find(partners.begin(), partners.end(), k) != partners.end()) {
                continue;
            }
            const Peak& twin = Own[PairIndex(i, k)];
            if (twin.Valid && twin.Clearance >= kFaintPeak && twin.Inverted == p.Inverted &&
                std::fabs(twin.Lag - p.Lag) <= kPairSpreadSeconds * SampleRate) {
                return true;
            }
        }
    }
    // Where partners beside sounds of their own say nothing, one that stands as far back as the reference, as the
    // other microphone of a pair, confirms it with them.
    return disagree == 0 && (agree >= kConfirmingPartners || (alike >= 1 && agree + aside >= kConfirmingPartners));
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceByFaintPartners(int32_t i, int32_t reference) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return {};
    const Peak& p = Own[PairIndex(i, reference)];
    const bool beside = Close[static_cast<size_t>(reference)];
    const bool close = Close[static_cast<size_t>(i)];
    if (close && beside) return {};
    const double lead = beside ? Lead : kNearerSeconds * SampleRate;
    if (!p.Valid || p.Clearance < (beside ? kFaintOwnPeakBeside : kFaintOwnPeak) || p.Lag >= -lead ||
        !InWindow(p.Lag)) {
        return {};
    }
    // Two microphones that each stand nearer to a sound of their own hear each other's about equally late, as two
    // spot microphones do: before a close reference whose instrument reaches it much sooner than that, the track lies
    // on no sound of its own, but where the reference hears another's by a reflection (`kMirrorMiss`). (On twenty
    // batches of sets made after the corpus, the six spot microphones so placed before the tenor's, each on its
    // truth, heard the tenor 0.011 to 0.048 of their lag sooner or later; an overhead placed 3.4 ms before the
    // snare's microphone, 262 samples off its truth, heard the snare 0.67 of it sooner.)
    const Peak& back = Own[PairIndex(reference, i)];
    if (beside && !(back.Valid && back.Inverted == p.Inverted &&
                    std::fabs(p.Lag - back.Lag) <= kMirrorMiss * std::fabs(back.Lag))) {
        return {};
    }
    // Nor a close microphone that a reference beside another instrument hardly hears so far ahead, as through partners
    // (`IsHardlyHeardFarAhead`): a hi-hat's microphone so placed 4.4 ms before the snare's lay 174 samples off its
    // truth.
    if (!beside && IsHardlyHeardFarAhead(i, reference, p.Lag)) return {};
    std::vector<int32_t> partners;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& own = Own[PairIndex(i, j)];
        if (j == i || j == reference || !own.Valid || own.Clearance < kFaintPartner) continue;
        // Its own sound reaches it before every track that hears it.
        if (own.Lag >= 0) return {};
        partners.push_back(j);
    }
    if (partners.size() < static_cast<size_t>(kFaintConfirming)) return {};
    CorrelateThroughPartners(i, reference, partners);
    int32_t agree = 0, disagree = 0;
    for (size_t n = 0; n < Pairings.size(); ++n) {
        const Peak& own = Own[PairIndex(i, Pairings[n].Ahead)];
        const Peak& q = Peaks[n];
        if (!q.Valid) continue;
        const bool same =
            std::fabs(own.Lag - q.Lag - p.Lag) <= kFaintAgreementSamples && p.Inverted == (own.Inverted != q.Inverted);
        if (!same && IsOnPartnersOwnSound(Pairings[n].Ahead, reference, q)) continue;
        // A partner that hears the sound of `i` clearly says where it lies, however faint its leg, but for a leg that
        // lies where another close microphone's instrument reaches the partner: another singer's voice, loudest in
        // those cells too, says nothing of `i`. Nor does a partner that hears that sound further from `i` than the
        // search reaches, as a hall microphone hears a spot microphone's singer: the hall's reflections reach it about
        // as loud as the direct sound, and its peak against `i` may lie on any of them.
        if (!same && !InWindow(own.Lag)) continue;
        if (!same && own.Clearance >= kClear && !IsAnothersInstrument(reference, Pairings[n].Ahead, q)) return {};
        if (q.Clearance < kFaintPeak) continue;
        ++(same ? agree : disagree);
    }
    if (agree < kFaintConfirming || agree < 2 * disagree ||
        LoudestShare(i) < (close ? kFaintLoudestClose : kFaintLoudest)) {
        return {};
    }
    return {Verdict::Measured, static_cast<int32_t>(std::lround(p.Lag)), p.Inverted, p.Height, p.Clearance, p.Width};
}

bool SyncorSourceMap::HearsOtherAttack(int32_t i, int32_t reference, const Placement& placed) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(i)]) {
        return false;
    }
    const Peak& own = Own[PairIndex(i, reference)];
    if (!own.Valid || std::lround(own.Lag) != placed.Lag || own.Inverted != placed.Inverted) return false;
    for (const double lowest : kAttackBands) {
        const Peak& band = CorrelateBand(i, reference, lowest, SampleRate);
        if (band.Valid && band.Inverted != own.Inverted &&
            std::fabs(band.Lag - own.Lag) > kOtherAttackSeconds * SampleRate) {
            return true;
        }
    }
    return false;
}

bool SyncorSourceMap::HearsAttackAbove(int32_t i, int32_t reference, const Placement& placed, double clear) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(i)]) {
        return true;
    }
    const Peak& own = Own[PairIndex(i, reference)];
    if (!own.Valid || own.Inverted != placed.Inverted) return true;
    const Peak& band = CorrelateBand(i, reference, kAttackAbove, SampleRate);
    return band.Valid && band.Inverted == own.Inverted && band.Clearance >= clear &&
           std::fabs(band.Lag - own.Lag) <= kAttackAboveReach;
}

const SyncorSourceMap::Peak& SyncorSourceMap::CorrelateBand(int32_t i, int32_t reference, double lowest,
                                                            double highest) {
    // The cells where `i` stands loud against the reference, in every frame from the band's lowest bin to before its
    // highest: the others are set aside as if claimed.
    Pairings.assign(1, {i, reference, i, reference, reference});
    const auto bin = [&](double frequency) {
        return static_cast<int32_t>(std::min(std::ceil(frequency * Size / SampleRate), static_cast<double>(Bins)));
    };
    const int32_t first = bin(lowest), last = bin(highest);
    Unclaimed.assign(Claimed.size(), 0.0f);
    for (int32_t f = 0; f < Frames; ++f) {
        float* row = Unclaimed.data() + static_cast<size_t>(f) * static_cast<size_t>(Bins);
        std::fill(row, row + first, 1.0f);
        std::fill(row + last, row + Bins, 1.0f);
    }
    Correlate(Pairings, Peaks, false, &Unclaimed);
    // The bands of a peak moved to its instrument's first arrival share the pull of its top: they move with it.
    Peak& band = Peaks.front();
    const double shift = Own[PairIndex(i, reference)].Shift;
    if (band.Valid) {
        band.Lag += shift;
        band.EarlierLag += shift;
    }
    return band;
}

bool SyncorSourceMap::IsHeardEarlierBelow(int32_t i, int32_t reference, const Placement& placed, double highest,
                                          double clear, double earlier) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(i)]) {
        return false;
    }
    const Peak& low = CorrelateBand(i, reference, 0.0, highest);
    return low.Valid && low.Clearance >= clear && low.Inverted == placed.Inverted && placed.Lag - low.Lag > earlier;
}

bool SyncorSourceMap::IsPlacedByAttack(int32_t i, int32_t reference, const Placement& placed) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        (!Close[static_cast<size_t>(i)] && !placed.OwnSound)) {
        return false;
    }
    const double own = Own[PairIndex(i, reference)].Lag;
    if (std::lround(own) != placed.Lag) return false;
    // Near a whole sample, every band must stand out a little; between two, each must stand out well, lie near the
    // peak itself and round to the same sample, or the sample that the peak rounds to moves with the passage.
    const bool whole = std::fabs(own - placed.Lag) <= kNearSample;
    const double centre = whole ? static_cast<double>(placed.Lag) : own;
    const double clear = whole ? kAttackClear : kAttackClearBetween;
    // The cells where `i` stands loud against the reference, as its peak was found in: the cells of `i` are claimed by
    // now.
    for (const double lowest : kAttackBands) {
        const Peak& band = CorrelateBand(i, reference, lowest, SampleRate);
        if (!band.Valid || band.Clearance < clear || band.Inverted != placed.Inverted ||
            std::fabs(band.Lag - centre) > kNearSample || (!whole && std::lround(band.Lag) != placed.Lag)) {
            return false;
        }
    }
    return true;
}

bool SyncorSourceMap::IsPlacedBesideReference(int32_t i, int32_t reference, const Placement& placed) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(reference)]) {
        return false;
    }
    const Peak& own = Own[PairIndex(i, reference)];
    if (!own.Valid || own.Clearance < kBesideReferenceClear || own.Width > kBesideReferenceLobe ||
        own.Inverted != placed.Inverted || std::lround(own.Lag) != placed.Lag ||
        std::fabs(own.Lag) > kBesideReferenceSeconds * SampleRate) {
        return false;
    }
    // The cells where `i` stands loud against the reference, as its peak was found in: the cells of `i` are claimed by
    // now.
    const Peak& band = CorrelateBand(i, reference, kBodyBand, SampleRate);
    return band.Valid && band.Clearance >= kBodyClear && band.Inverted == placed.Inverted &&
           std::fabs(band.Lag - own.Lag) <= kAttackSpread && std::lround(band.Lag) == placed.Lag;
}

bool SyncorSourceMap::PlaceByAttack(int32_t i, int32_t reference, Placement& placed) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        (!Close[static_cast<size_t>(i)] && !placed.OwnSound)) {
        return false;
    }
    const Peak& own = Own[PairIndex(i, reference)];
    if (!own.Valid || std::lround(own.Lag) != placed.Lag || own.Inverted != placed.Inverted) return false;
    std::array<double, std::size(kAttackBands)> lags{};
    double weakest = INFINITY;
    for (size_t b = 0; b < lags.size(); ++b) {
        const Peak& band = CorrelateBand(i, reference, kAttackBands[b], SampleRate);
        if (!band.Valid || band.Inverted != placed.Inverted) return false;
        lags[b] = band.Lag;
        weakest = std::min(weakest, band.Clearance);
    }
    double sum = own.Lag, spread = 0;
    for (size_t b = 0; b < lags.size(); ++b) {
        spread = std::max(spread, std::fabs(lags[b] - own.Lag));
        for (size_t c = b + 1; c < lags.size(); ++c) spread = std::max(spread, std::fabs(lags[b] - lags[c]));
        sum += lags[b];
    }
    if (!((weakest >= kAttackClearAlike && spread <= kAttackSpread) ||
          (weakest >= kAttackClearClose && spread <= kAttackSpreadClose))) {
        return false;
    }
    placed.Lag = static_cast<int32_t>(std::lround(sum / static_cast<double>(lags.size() + 1)));
    return true;
}

bool SyncorSourceMap::IsHeardInAttack(int32_t i, int32_t reference, const Placement& placed) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        (!Close[static_cast<size_t>(i)] && !placed.OwnSound)) {
        return true;
    }
    const Peak& own = Own[PairIndex(i, reference)];
    if (!own.Valid || std::lround(own.Lag) != placed.Lag || own.Inverted != placed.Inverted) return true;
    for (const double lowest : kAttackBands) {
        const Peak& band = CorrelateBand(i, reference, lowest, SampleRate);
        // A band whose peak stands out nowhere says nothing; one that stands out elsewhere, or hears the sound with
        // the other sign, places it elsewhere.
        if (band.Valid && (band.Inverted != own.Inverted ||
                           (band.Clearance >= kAttackClear && std::fabs(band.Lag - own.Lag) > kAttackAgreement))) {
            return false;
        }
    }
    return true;
}

bool SyncorSourceMap::HearsInstrumentFirst(int32_t i, int32_t reference, const Placement& placed) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        !Close[static_cast<size_t>(reference)]) {
        return false;
    }
    const Peak& own = Own[PairIndex(i, reference)];
    const Peak& heard = Own[PairIndex(reference, i)];
    // Placed on the reference's instrument, which the reference hears first.
    if (!heard.Valid || heard.Lag >= -Lead || std::lround(-heard.Lag) != placed.Lag ||
        heard.Inverted != placed.Inverted) {
        return false;
    }
    if (own.Valid && own.Lag < -Lead && std::fabs(own.Lag - heard.Lag) <= kMirrorMiss * std::fabs(heard.Lag)) {
        return true;
    }
    // Heard that late, the reference's instrument is no bleed in another instrument's microphone.
    if (-heard.Lag > kStandsBackSeconds * SampleRate) return false;
    int32_t before = 0;
    for (int32_t c = 0; c < Count; ++c) {
        const Peak& peak = Own[PairIndex(i, c)];
        if (c != i && Close[static_cast<size_t>(c)] && peak.Valid && peak.Clearance >= kFaintPeak && peak.Lag < -Lead) {
            ++before;
        }
    }
    return before >= kFaintAgreement;
}

bool SyncorSourceMap::IsHeardFirstElsewhere(int32_t i, double bar) {
    // The cells that `i` would claim, of those that nobody claimed yet.
    ListClaim(i);
    const int16_t* level = Tracks[static_cast<size_t>(i)].Level.get();
    const uint16_t* power = Tracks[static_cast<size_t>(i)].Power.get();
    const float *claiming = Claiming.data(), *claimed = Claimed.data();
    const auto claim = [&](size_t c) { return claiming[c] * (1.0f - claimed[c]) * FromHalf(power[c]); };
    const auto claimFour = [&](size_t c) {
        return Float4::Load(claiming + c) * (Float4(1.0f) - Float4::Load(claimed + c)) * LoadHalves(power + c);
    };
    const size_t cells = Claiming.size();
    const double claims = ClaimListed ? SumClaim(claim) : SumCellsFour(cells, claimFour, claim);
    if (!(claims > 0)) return false;
    // Of those, the part where a track that hears them before `i` stands loud against it.
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& p = Own[PairIndex(j, i)];
        if (j == i || !p.Valid || p.Clearance < bar || p.Lag >= -Lead) continue;
        const int16_t* other = Tracks[static_cast<size_t>(j)].Level.get();
        const float zero = ZeroOfRatio(j, i);
        const auto louder = [&](size_t c) {
            return claiming[c] * (1.0f - claimed[c]) * Loudness(FromLevel(other[c]), FromLevel(level[c]), zero) *
                   FromHalf(power[c]);
        };
        // As `Loudness`, four cells at a time.
        const auto louderFour = [&](size_t c) {
            const Float4 ratio = (LoadLevels(other + c) - LoadLevels(level + c) - Float4(zero)) * Float4(1.0f / kRamp);
            return Float4::Load(claiming + c) * (Float4(1.0f) - Float4::Load(claimed + c)) *
                   Min(Float4(1.0f), Max(Float4(0.0f), ratio)) * LoadHalves(power + c);
        };
        const double heard = ClaimListed ? SumClaim(louder) : SumCellsFour(cells, louderFour, louder);
        if (heard >= kHeardFirst * claims) return true;
    }
    return false;
}

bool SyncorSourceMap::IsHeardTogether(int32_t i) const {
    const double together = kTogetherSeconds * SampleRate, lobe = kTogetherLobeSeconds * SampleRate;
    const double same = kSameMomentSeconds * SampleRate;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& p = Own[PairIndex(i, j)];
        if (j == i || !p.Valid || p.Clearance < kClear || p.Inverted || p.Width >= lobe ||
            std::fabs(p.Lag) > together) {
            continue;
        }
        // A close microphone already found that hears the candidate's loudest sound at the same moment hears its
        // own drum beside it, as a hi-hat's beside a rack tom: neither is heard from a distance.
        if (Close[static_cast<size_t>(j)] && std::fabs(p.Lag) <= same) continue;
        const Peak& back = Own[PairIndex(j, i)];
        if (!back.Valid || back.Inverted || std::fabs(back.Lag + p.Lag) > kAgreement) return true;
    }
    return false;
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

const std::vector<float>& SyncorSourceMap::Unwhitened() {
    static const std::vector<float> table = [] {
        std::vector<float> values(size_t{1} << 16);
        for (size_t h = 0; h < values.size(); ++h) {
            values[h] = FastExp2(static_cast<float>(0.5 * kWhitening) * FastLog2(FromHalf(static_cast<uint16_t>(h))));
        }
        return values;
    }();
    return table;
}

std::pair<double, double> SyncorSourceMap::FindResponseTop(const std::vector<double>& real,
                                                           const std::vector<double>& imaginary,
                                                           const std::vector<double>& power, double floor) {
    const auto bins = static_cast<size_t>(Bins);
    Frame[0] = Frame[1] = 0.0f;
    for (size_t k = 1; k < bins; ++k) {
        const double scale = 1.0 / (power[k] + floor);
        Frame[2 * k] = static_cast<float>(real[k] * scale);
        Frame[2 * k + 1] = static_cast<float>(imaginary[k] * scale);
    }
    Fft.InverseRange(Frame.data(), Size - Reach, 2 * Reach + 1);
    const auto at = [&](int32_t m) { return std::fabs(Frame[static_cast<size_t>((m - Reach + Size) % Size)]); };
    // The top within the window, as `FindPeak` takes it.
    const int32_t first = std::max(Reach - (Window - 1), 1), last = std::min(Reach + Window + 1, 2 * Reach - 1);
    int32_t top = -1;
    for (int32_t m = first; m <= last; ++m) {
        if (top < 0 || at(m) > at(top)) top = m;
    }
    if (top < 0 || !(at(top) > 0)) return {std::numeric_limits<double>::quiet_NaN(), 1.0};
    const double y0 = at(top - 1), y1 = at(top), y2 = at(top + 1), curve = y0 - 2 * y1 + y2;
    const double lag = top - Reach + (curve < 0 ? 0.5 * (y0 - y2) / curve : 0.0);
    const auto span = static_cast<int32_t>(kArrivalSpanSeconds * SampleRate);
    double second = 0;
    for (int32_t m = std::max(top - span, 1); m <= std::min(top + span, 2 * Reach - 1); ++m) {
        if (m != top && at(m) >= at(m - 1) && at(m) > at(m + 1)) second = std::max(second, at(m) / y1);
    }
    return {lag, second};
}

void SyncorSourceMap::FindArrivals(int32_t i, const std::vector<int32_t>& others) {
    const auto bins = static_cast<size_t>(Bins);
    FindClaim(i);
    const Spectra& own = Tracks[static_cast<size_t>(i)];
    // The spectra as they were before the whitening: each whitened cell times its magnitude to the whitening, which
    // depends on the 16 bits of the cell's power alone, so is looked up, the same for every pair.
    const float* unwhitened = Unwhitened().data();
    // The close microphone's cells, weighed by its claim, and the bins of each frame that hold any: the other tracks'
    // sums pass over those alone, cell after cell without a test. Only those bins are written, and read: within them,
    // an unclaimed cell comes out zero.
    ArrivalReal.resize(Claiming.size());
    ArrivalImaginary.resize(Claiming.size());
    ArrivalRows.assign(static_cast<size_t>(Frames), {0, 0});
    std::vector<double> power(bins, 0.0), real(bins), imaginary(bins);
    static const bool wide = syncor_wide::IsAvailable(), wider = syncor_wide::HasSixteenFloats();
    for (int32_t f = 0; f < Frames; ++f) {
        const size_t row = static_cast<size_t>(f) * bins;
        const float* claiming = Claiming.data() + row;
        size_t first = 1;
        while (first < bins && claiming[first] == 0.0f) ++first;
        if (first == bins) continue;
        size_t last = bins;
        while (claiming[last - 1] == 0.0f) --last;
        (wider  ? TakeClaimedRowWider
         : wide ? TakeClaimedRowWide
                : TakeClaimedRowNarrow)(own.Real.get() + row, own.Imaginary.get() + row, own.Power.get() + row,
                                        claiming, unwhitened, first, last, ArrivalReal.data() + row,
                                        ArrivalImaginary.data() + row, power.data());
        ArrivalRows[static_cast<size_t>(f)] = {first, last};
    }
    double mean = 0;
    for (size_t k = 1; k < bins; ++k) mean += power[k];
    mean /= static_cast<double>(std::max<size_t>(bins - 1, 1));
    std::vector<float> sumReal(bins), sumImaginary(bins), scales(bins);
    for (const int32_t t : others) {
        double& arrival = Arrivals[PairIndex(i, t)];
        arrival = std::numeric_limits<double>::quiet_NaN();
        if (!(mean > 0)) continue;
        const Spectra& other = Tracks[static_cast<size_t>(t)];
        std::fill(sumReal.begin(), sumReal.end(), 0.0f);
        std::fill(sumImaginary.begin(), sumImaginary.end(), 0.0f);
        // The look-ups first, so that the sums run without one and the compiler vectorises them. (The look-ups cost
        // what reading the track's powers costs: worked out in registers of sixteen floats rather than looked up, a
        // quarter of a million scales took 0.14 ms where the table took 0.07. And every track's sums in one pass over
        // the frames, the close microphone's rows read once, took as long.)
        (wider  ? AddArrivalRowsWider
         : wide ? AddArrivalRowsWide
                : AddArrivalRowsNarrow)(other.Real.get(), other.Imaginary.get(), other.Power.get(), unwhitened,
                                        ArrivalReal.data(), ArrivalImaginary.data(), ArrivalRows.data(), Frames, bins,
                                        scales.data(), sumReal.data(), sumImaginary.data());
        for (size_t k = 0; k < bins; ++k) {
            real[k] = sumReal[k];
            imaginary[k] = sumImaginary[k];
        }
        const auto [lag, second] = FindResponseTop(real, imaginary, power, kArrivalFloor * mean);
        if (!(second < kArrivalSecond)) continue;
        const double wide = FindResponseTop(real, imaginary, power, kArrivalFloorWide * mean).first;
        if (std::fabs(wide - lag) <= kArrivalsAgree) arrival = lag;
        ArrivalSeconds[PairIndex(i, t)] = second;
    }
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

int32_t SyncorSourceMap::FindNextClose(const std::vector<int32_t>& remaining) {
    // A close microphone's sound is mostly its own: what the close microphones found so far leave of it.
    std::vector<std::pair<double, int32_t>> candidates;
    for (const int32_t i : remaining) {
        const Spectra& track = Tracks[static_cast<size_t>(i)];
        const uint16_t* power = track.Power.get();
        // Before the first claim, all of it is left. (Eight copies of one noise at 48 kHz, on a busy machine: the
        // map took 22.5 ms with these sums, 21 without them and with the peaks above.)
        const double left = CountClose() == 0 ? track.TotalPower : SumCells(Claimed.size(), [&](size_t c) {
            return (1.0f - Claimed[c]) * FromHalf(power[c]);
        });
        if (!(track.TotalPower > 0)) continue;
        const double score = Evidence(i, kClear);
        if (left >= kOwnShare * track.TotalPower && score > 0) {
            candidates.emplace_back(score, i);
            continue;
        }
        if (left < kLoudOwnShare * track.TotalPower) continue;
        // A track that hears its instrument first, and holds the largest share of its power in that
        // instrument's cells by far, is its close microphone, whatever its peaks' clearance or the part of it
        // that others explain. Ranked after every candidate above.
        const double faint = FaintEvidence(i);
        if (faint > 0 && LoudestShare(i) >= kLoudest) candidates.emplace_back(-1.0 / faint, i);
    }
    std::sort(candidates.begin(), candidates.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first > y.first : x.second < y.second;
    });
    for (const auto& [score, i] : candidates) {
        const bool clear = score > 0;
        const double bar = clear ? kClear : kFaintPeak;
        // A track back from the kit hears some instrument after its microphone, if only faintly.
        const bool after = clear && IsFaintlyHeardAfter(i) && LoudestShare(i) < kLoudAfter;
        // Read over the other head, the drum that a track stands out for may be a close microphone's, heard later.
        if (ReadingOverOtherHead && HearsAnothersHeads(i)) continue;
        if (!after && !IsHeardFirstElsewhere(i, bar) && !IsHeardTogether(i) && PartnersAgree(i, bar)) return i;
    }
    return -1;
}

bool SyncorSourceMap::HearsAnothersHeads(int32_t i) {
    // What `i` hears of each close microphone's own drum: in the cells where that microphone stands loud against it,
    // claimed or not.
    Pairings.clear();
    std::vector<int32_t> closes;
    for (int32_t c = 0; c < Count; ++c) {
        if (c == i || !Close[static_cast<size_t>(c)]) continue;
        closes.push_back(c);
        Pairings.push_back({i, c, c, i, i});
    }
    if (closes.empty()) return false;
    const Weights none(Claimed.size(), 0.0f);
    Correlate(Pairings, Peaks, false, &none);
    const double depth = kOtherHeadSeconds * SampleRate;
    for (size_t n = 0; n < closes.size(); ++n) {
        const int32_t c = closes[n];
        const Peak& heard = Peaks[n];
        if (!heard.Valid) continue;
        for (int32_t j = 0; j < Count; ++j) {
            if (j == i || Close[static_cast<size_t>(j)]) continue;
            const Peak& own = Own[PairIndex(i, j)];
            const Peak& theirs = Own[PairIndex(c, j)];
            if (!own.Valid || own.Clearance < kClear || own.Lag > kTie || !theirs.Valid) continue;
            // A second microphone of the same drum, as a snare's bottom one, hears it within the drum's depth.
            const double later = own.Lag - theirs.Lag;
            if (later > depth && heard.Inverted == (own.Inverted != theirs.Inverted) &&
                std::fabs(heard.Lag - later) <= kSameDrumLater * later) {
                return true;
            }
        }
    }
    return false;
}

int32_t SyncorSourceMap::FindNextCloseOverOtherHead(const std::vector<int32_t>& remaining, std::vector<Peak>& plain) {
    std::vector<Peak> rows;
    rows.reserve(remaining.size() * static_cast<size_t>(Count));
    for (const int32_t i : remaining) {
        for (int32_t j = 0; j < Count; ++j) {
            Peak& own = Own[PairIndex(i, j)];
            rows.push_back(own);
            RaiseOverOtherHead(own);
        }
    }
    ReadingOverOtherHead = true;
    const int32_t best = FindNextClose(remaining);
    ReadingOverOtherHead = false;
    // Only the microphone found close keeps its peaks so read.
    for (size_t n = 0; n < remaining.size(); ++n) {
        const auto row = rows.begin() + static_cast<ptrdiff_t>(n * static_cast<size_t>(Count));
        if (remaining[n] == best) plain.assign(row, row + Count);
        if (remaining[n] != best) {
            std::copy_n(row, Count, Own.begin() + static_cast<ptrdiff_t>(PairIndex(remaining[n], 0)));
        }
    }
    return best;
}

void SyncorSourceMap::Map() {
    FindTops();
    std::vector<int32_t> remaining(static_cast<size_t>(Count));
    for (int32_t i = 0; i < Count; ++i) remaining[static_cast<size_t>(i)] = i;
    // The close microphones found for their drum's other head, with their peaks as they were.
    std::vector<std::pair<int32_t, std::vector<Peak>>> raised;
    std::vector<Peak> plain;
    while (!remaining.empty()) {
        MeasurePairs(remaining);
        int32_t best = FindNextClose(remaining);
        // Where no track stands out as a close microphone, one may still stand out but for its drum's other head.
        if (best < 0) {
            best = FindNextCloseOverOtherHead(remaining, plain);
            if (best >= 0) {
                raised.emplace_back(best, plain);
                OverOtherHead[static_cast<size_t>(best)] = true;
            }
        }
        if (best < 0) break;
        Close[static_cast<size_t>(best)] = true;
        remaining.erase(std::find(remaining.begin(), remaining.end(), best));
        Claim(best);
    }
    // Only against the tracks back from the kit, which hear both heads from about as far: another drum's microphone
    // beside the kit hears the drum as it hears its own.
    for (const auto& [c, row] : raised) {
        for (int32_t j = 0; j < Count; ++j) {
            if (Close[static_cast<size_t>(j)]) Own[PairIndex(c, j)] = row[static_cast<size_t>(j)];
        }
    }
    // A close microphone's peak against a track back from the kit, as an overhead or a room microphone, moves towards
    // its instrument's first arrival there, where that is clear and near the top: the reflections that the far track
    // hears from the floor and the shell pull the top off the direct sound. Against another close microphone, which
    // hears the drum from the side, through the drum's own body, it moves only half-way, only below
    // `kArrivalAloneRate` and only from a top more than `kArrivalNear` from the arrival (`kArrivalBesideWeight`). Not
    // for a low drum, whose narrow band places no arrival to the sample.
    std::vector<int32_t> back;
    const bool high = SampleRate >= kArrivalAloneRate;
    for (int32_t i = 0; i < Count; ++i) {
        if (!Close[static_cast<size_t>(i)]) continue;
        back.clear();
        for (int32_t r = 0; r < Count; ++r) {
            const Peak& p = Own[PairIndex(i, r)];
            if (r != i && !Close[static_cast<size_t>(r)] && p.Valid && -p.Lag > kBesideSeconds * SampleRate) {
                back.push_back(r);
            }
        }
        // The other close microphones follow the tracks back from the kit.
        const size_t behind = back.size();
        if (!high) {
            for (int32_t r = 0; r < Count; ++r) {
                if (r != i && Close[static_cast<size_t>(r)] && Own[PairIndex(i, r)].Valid) back.push_back(r);
            }
        }
        if (back.empty() || GetShareBelow(i, kArrivalLowBand) >= kArrivalLowShare) continue;
        FindArrivals(i, back);
        for (size_t n = 0; n < back.size(); ++n) {
            const int32_t r = back[n];
            Peak& p = Own[PairIndex(i, r)];
            const double apart = std::fabs(Arrivals[PairIndex(i, r)] - p.Lag);
            if (n >= behind) {
                if (apart <= kArrivalReachSeconds * SampleRate && apart > kArrivalNear) {
                    p.Shift = kArrivalBesideWeight * (Arrivals[PairIndex(i, r)] - p.Lag);
                    p.Lag += p.Shift;
                }
                continue;
            }
            if (apart <= kArrivalReachSeconds * SampleRate && (apart > kArrivalNear || !high)) {
                const bool alone = high && p.Clearance >= kClear;
                const bool single = !high && apart > kArrivalFar && ArrivalSeconds[PairIndex(i, r)] < kArrivalSingle;
                const double weight = alone ? 1.0 : single ? kArrivalFarWeight : kArrivalWeight;
                p.Shift = weight * (Arrivals[PairIndex(i, r)] - p.Lag);
                p.Lag += p.Shift;
            }
        }
    }
    for (int32_t t = 0; t < Count; ++t) {
        const uint16_t* power = Tracks[static_cast<size_t>(t)].Power.get();
        ClaimedPower[static_cast<size_t>(t)] =
            SumCells(Claimed.size(), [&](size_t c) { return Claimed[c] * FromHalf(power[c]); });
    }
    OneSource = CountClose() == 0 && HearsOneSource();
    Contradicted.assign(static_cast<size_t>(Count), false);
    std::vector<Placement> placements;
    for (int32_t r = 0; r < Count; ++r) PlaceAll(r, placements, &Contradicted, Ways::AlsoByReference);
}

bool SyncorSourceMap::HearsOneSource() {
    // A track loud against itself weighs every cell that no close microphone claimed, and none is claimed here. The
    // correlation of two tracks is the same either way, mirrored.
    Pairings.clear();
    for (int32_t i = 0; i < Count; ++i) {
        for (int32_t k = i + 1; k < Count; ++k) Pairings.push_back({k, i, k, k, k});
    }
    Correlate(Pairings, Peaks);
    Everywhere.assign(Own.size(), Peak{});
    for (size_t p = 0; p < Pairings.size(); ++p) {
        const Peak& peak = Peaks[p];
        if (!peak.Valid || peak.Clearance < kClear) return false;
        Peak back = peak;
        back.Lag = -peak.Lag;
        Everywhere[PairIndex(Pairings[p].Behind, Pairings[p].Ahead)] = peak;
        Everywhere[PairIndex(Pairings[p].Ahead, Pairings[p].Behind)] = back;
    }
    for (int32_t i = 0; i < Count; ++i) {
        for (int32_t k = i + 1; k < Count; ++k) {
            for (int32_t l = k + 1; l < Count; ++l) {
                const Peak& ki = Everywhere[PairIndex(k, i)];
                const Peak& lk = Everywhere[PairIndex(l, k)];
                const Peak& li = Everywhere[PairIndex(l, i)];
                if (std::fabs(ki.Lag + lk.Lag - li.Lag) > kAgreement || (ki.Inverted != lk.Inverted) != li.Inverted) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool SyncorSourceMap::IsBeside(double behind) const {
    // Of one instrument heard by two microphones, the second one may stand as near: beside an instrument is where
    // several of them stand close together, as the drums of a kit do.
    return CountClose() > 1 && behind > Lead && behind <= kBesideSeconds * SampleRate;
}

SyncorSourceMap::Placement SyncorSourceMap::FindBeyond(int32_t i, int32_t reference, Arrival& arrival) {
    Placement found;
    arrival = {};
    if (!Summed || i == reference) return found;
    Beyond& known = BeyondFound[PairIndex(i, reference)];
    if (known.Known) {
        arrival = known.Arrived;
        return known.Found;
    }
    const auto bins = static_cast<size_t>(Bins);
    // The pair's sums as the map last made them, turned into the whole correlation, but for the lags at which the
    // frames hardly overlap any more.
    const int32_t farthest = GetFarthest();
    std::vector<float> values(static_cast<size_t>(2 * farthest + 1));
    const auto at = [&](int32_t m) { return static_cast<double>(values[static_cast<size_t>(m)]); };
    Envelope.assign(values.size(), 0.0);
    for (const bool forth : {true, false}) {
        const int32_t behind = forth ? i : reference, ahead = forth ? reference : i;
        const float* sumReal = PairSums.data() + 3 * bins * PairIndex(behind, ahead);
        const float* sumImaginary = sumReal + bins;
        const float* sumNorm = sumReal + 2 * bins;
        double norm = 0;
        for (size_t k = 0; k < bins; ++k) norm += sumNorm[k];
        if (!(norm > 0)) continue;
        // The correlation's quadrature first, the sums turned by a quarter of a period, then the correlation.
        for (const bool quadrature : {true, false}) {
            Frame[0] = Frame[1] = 0.0f;
            for (size_t k = 1; k < bins; ++k) {
                Frame[2 * k] = quadrature ? sumImaginary[k] : sumReal[k];
                Frame[2 * k + 1] = quadrature ? -sumReal[k] : sumImaginary[k];
            }
            Fft.Inverse(Frame.data());
            for (int32_t m = 0; m <= 2 * farthest; ++m) {
                // The lags ahead lie at the end of the frame: no division to wrap them round.
                const float value = Frame[static_cast<size_t>(m < farthest ? m - farthest + Size : m - farthest)];
                if (quadrature) {
                    values[static_cast<size_t>(m)] = value;
                    continue;
                }
                // The envelope on the timeline, each way by what its cells weigh.
                const double other = at(m);
                const int32_t lag = forth ? m : 2 * farthest - m;
                Envelope[static_cast<size_t>(lag)] += std::sqrt(value * value + other * other) / norm;
                values[static_cast<size_t>(m)] = value;
            }
        }
        const Placement far = FindFarPeak(values, forth);
        if (far.Clearance > found.Clearance) found = far;
    }
    arrival = FindArrival();
    known = {true, found, arrival};
    return found;
}

SyncorSourceMap::Placement SyncorSourceMap::FindFarPeak(const std::vector<float>& values, bool forth) const {
    const int32_t farthest = GetFarthest();
    const auto at = [&](int32_t m) { return static_cast<double>(values[static_cast<size_t>(m)]); };
    // The highest value that lies further than "Maximum delay" either way.
    int32_t top = -1;
    for (int32_t m = 1; m < 2 * farthest; ++m) {
        if (!InWindow(m - farthest) && (top < 0 || std::fabs(at(m)) > std::fabs(at(top)))) top = m;
    }
    if (top < 0) return {};
    const double height = std::fabs(at(top));
    const double sign = at(top) < 0 ? -1.0 : 1.0;
    int32_t low = top, high = top;
    while (low > 0 && sign * at(low - 1) > 0.5 * height) --low;
    while (high < 2 * farthest && sign * at(high + 1) > 0.5 * height) ++high;
    // A room's instruments reach a far microphone from about as far: their peaks stand within a tenth of the
    // distance of each other, and only what lies further, or within the window, competes.
    const int32_t zone = static_cast<int32_t>(kFarZone * std::abs(top - farthest));
    double next = 0;
    for (int32_t m = 0; m <= 2 * farthest; ++m) {
        if (m >= low - 1 && m <= high + 1) continue;
        if (std::abs(m - top) <= zone && !InWindow(m - farthest)) continue;
        next = std::max(next, std::fabs(at(m)));
    }
    const int32_t lag = (top - farthest) * (forth ? 1 : -1);
    return {Verdict::Beyond, lag, sign < 0, height, height / std::max(next, 1e-30), high - low + 1};
}

std::vector<SyncorSourceMap::Placement> SyncorSourceMap::FindBeyondThroughPartners(int32_t i, int32_t reference) {
    std::vector<Placement> found;
    if (!Summed || i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return found;
    const std::vector<int32_t> partners = FindPartners(i, reference, Strongest::First);
    if (partners.empty()) return found;
    // The reference behind each partner, where `i` stands loud against either, as far as the frames reach.
    CorrelateThroughPartners(i, reference, partners);
    const auto bins = static_cast<size_t>(Bins);
    const int32_t farthest = GetFarthest();
    std::vector<float> values(static_cast<size_t>(2 * farthest + 1));
    for (size_t n = 0; n < Pairings.size(); ++n) {
        const float* sumReal = CrossSums.data() + 3 * bins * n;
        const float* sumImaginary = sumReal + bins;
        const Peak& own = Own[PairIndex(i, Pairings[n].Ahead)];
        Frame[0] = Frame[1] = 0.0f;
        for (size_t k = 1; k < bins; ++k) {
            Frame[2 * k] = sumReal[k];
            Frame[2 * k + 1] = sumImaginary[k];
        }
        Fft.Inverse(Frame.data());
        for (int32_t m = 0; m <= 2 * farthest; ++m) {
            values[static_cast<size_t>(m)] = Frame[static_cast<size_t>((m - farthest + Size) % Size)];
        }
        Placement far = FindFarPeak(values, true);
        if (far.Kind != Verdict::Beyond || !own.Valid) continue;
        // The track behind the partner, less the reference behind it.
        far.Lag = static_cast<int32_t>(std::lround(own.Lag)) - far.Lag;
        far.Inverted = own.Inverted != far.Inverted;
        found.push_back(far);
    }
    return found;
}

int32_t SyncorSourceMap::GetArrivalReach() const {
    return std::min(GetFarthest(), static_cast<int32_t>((1 - kArrivalOverlap) * FrameLength));
}

void SyncorSourceMap::FindOverlaps() {
    // Two frames of a Hann window that lie `lag` samples apart share this part of what they share at no lag: the far
    // lags of a correlation of frames are tapered by it, and so divided again. Worked out once an analysis, where
    // each pair's far peak took a sine and a cosine for every lag.
    const int32_t reach = GetArrivalReach();
    Overlaps.resize(static_cast<size_t>(std::max(reach + 1, 0)));
    for (int32_t lag = 0; lag <= reach; ++lag) {
        const double x = lag / static_cast<double>(FrameLength), turn = 2 * std::numbers::pi * x;
        Overlaps[static_cast<size_t>(lag)] =
            ((1 - x) * (1 + 0.5 * std::cos(turn)) + 0.75 / std::numbers::pi * std::sin(turn)) / 1.5;
    }
}

SyncorSourceMap::Arrival SyncorSourceMap::FindArrival() const {
    const int32_t farthest = GetFarthest();
    const int32_t reach = GetArrivalReach();
    Arrival arrival;
    double top = 0, within = 0;
    for (int32_t lag = -reach; lag <= reach; ++lag) {
        const double value =
            Envelope[static_cast<size_t>(lag + farthest)] / Overlaps[static_cast<size_t>(std::abs(lag))];
        if (InWindow(lag)) {
            within = std::max(within, value);
        } else if (value > top) {
            top = value;
            arrival.Lag = lag;
        }
    }
    arrival.Clearance = top > 0 ? top / std::max(within, 1e-30) : 0;
    return arrival;
}

bool SyncorSourceMap::InWindow(double lag) const {
    const auto whole = std::lround(lag);
    return whole >= -(Window - 1) && whole <= Window + 1;
}

double SyncorSourceMap::Clearance(int32_t i, int32_t k) const {
    const Peak& forth = Own[PairIndex(i, k)];
    const Peak& back = Own[PairIndex(k, i)];
    return std::max(forth.Valid ? forth.Clearance : 0.0, back.Valid ? back.Clearance : 0.0);
}

bool SyncorSourceMap::Agree(const Peak& forth, const Peak& back) {
    return forth.Valid && back.Valid && forth.Clearance >= kClear && back.Clearance >= kClear &&
           std::fabs(forth.Lag + back.Lag) <= kAgreement && forth.Inverted == back.Inverted;
}

bool SyncorSourceMap::SharesAnything(int32_t i, int32_t reference) const {
    // Shared with the reference itself, or with a track that shares with it, and so on.
    const auto shares = [&](int32_t x, int32_t y) {
        const Peak& p = Own[PairIndex(x, y)];
        const Peak& q = Own[PairIndex(y, x)];
        return (p.Valid && p.Clearance >= kClear) || (q.Valid && q.Clearance >= kClear);
    };
    std::vector<bool> reached(static_cast<size_t>(Count), false);
    std::vector<int32_t> next = {reference};
    reached[static_cast<size_t>(reference)] = true;
    while (!next.empty()) {
        const int32_t x = next.back();
        next.pop_back();
        for (int32_t y = 0; y < Count; ++y) {
            if (reached[static_cast<size_t>(y)] || !shares(x, y)) continue;
            if (y == i) return true;
            reached[static_cast<size_t>(y)] = true;
            next.push_back(y);
        }
    }
    return false;
}

SyncorSourceMap::Placement SyncorSourceMap::Place(int32_t i, int32_t reference, Ways ways) const {
    const Peak& p = Own[PairIndex(i, reference)];
    const Peak& q = Own[PairIndex(reference, i)];
    const auto at = [&](const Peak& peak, double lag) {
        return Placement{InWindow(lag) ? Verdict::Measured : Verdict::Beyond,
                         static_cast<int32_t>(std::lround(lag)),
                         peak.Inverted,
                         peak.Height,
                         peak.Clearance,
                         peak.Width};
    };
    // Two tracks are one pair, which lines up one way whichever of them is the reference: a track without an
    // instrument of its own lies against a close reference where that would line up against it. What the close
    // microphone shares with it is its own instrument, found in the cells where it stands loud; the track's own cells
    // hold what only it hears, as a far microphone hears the room, which may place nothing. (On the simulated single
    // instruments and on two batches of them made after the corpus, 2 of 78 far microphones against their close
    // one stood only 1.11 and 1.14 times above the rest in their own cells, where the close one's cells stood 1.74 and
    // 1.61: left out against it, while with the far one as the reference both pairs lined up exactly.)
    if (Count == 2 && Close[static_cast<size_t>(reference)] && !Close[static_cast<size_t>(i)]) {
        Placement mirrored = Place(reference, i, ways);
        if (mirrored.Kind == Verdict::Measured || mirrored.Kind == Verdict::Beyond) {
            mirrored.Lag = -mirrored.Lag;
            mirrored.Kind = InWindow(mirrored.Lag) ? Verdict::Measured : Verdict::Beyond;
            return mirrored;
        }
    }
    // A close microphone lines up on its own instrument; a track without one where both hear the same instrument
    // loudest against each other, unless that is the instrument of a close microphone that it stands beside.
    if (Close[static_cast<size_t>(i)]) {
        // A close reference that hears another close microphone's instrument far below that microphone, in the
        // instrument's cells, may hear it by a reflection more than directly, as a microphone whose null faces the
        // instrument does: unless the peak stands out well, nothing tells, neither the peak nor an earlier one.
        if (p.Valid && p.Clearance >= kClear && p.Clearance < kWellClear && Close[static_cast<size_t>(reference)] &&
            ClaimPower[PairIndex(i, reference)] < kFaintlyHeard * ClaimPower[PairIndex(i, i)]) {
            return {Verdict::SeveralSources};
        }
        // A close microphone that the reference, another close microphone, hears sooner than where it lines up may be
        // heard there by a reflection: which is direct, the pair alone does not tell. Two microphones that each stand
        // beside their own instrument hear each other's about equally late, so where the reference's instrument
        // stands out ahead of the reference, the one of the two that lies nearer to it is direct. An earlier peak
        // below `kEarlier` leaves the top where the reference's instrument says nothing. A reference that hears the
        // instrument about as loud as the microphone itself, as a snare's top and bottom microphones hear one drum,
        // hears it directly.
        const bool alike = ClaimPower[PairIndex(i, reference)] >= kHeardAlike * ClaimPower[PairIndex(i, i)];
        const bool earlier = p.Valid && p.Clearance >= kClear && Close[static_cast<size_t>(reference)] &&
                             p.Earlier >= kFainterEarlier && !alike;
        const bool told = ways == Ways::AlsoByReference && q.Valid && q.Clearance >= kClear && q.Lag < -Lead;
        // Two microphones that each stand beside their own instrument hear each other's about equally late: the
        // reference can hear the track's instrument later than the track hears the reference's by no more than
        // twice the distance of the reference from its own instrument. Where the reference's instrument stands out
        // ahead of the reference and the track would lie much later than that, the reference hears its instrument
        // by a reflection, as a snare's microphone whose null faces a tom hears the tom from the floor, and nothing
        // places the direct sound.
        const auto reflected = [&](double lag) {
            return ways == Ways::AlsoByReference && IsHeardLateByReference(i, reference, lag);
        };
        if (earlier && p.Earlier >= kEarlier && !told) return {Verdict::Inconsistent};
        if (earlier && told) {
            if (std::fabs(p.EarlierLag - q.Lag) >= std::fabs(p.Lag - q.Lag)) {
                return reflected(p.Lag) ? Placement{Verdict::Inconsistent} : at(p, p.Lag);
            }
            if (reflected(p.EarlierLag)) return {Verdict::Inconsistent};
            // An earlier peak beside a higher lobe of the other sign, read between the samples, is that direct
            // sound's side lobe (`kEarlierBeside`): it places neither the sign nor the sample.
            if (p.EarlierBeside >= kEarlierBeside) return {Verdict::Imprecise};
            Placement placed = at(p, p.EarlierLag);
            placed.Inverted = p.EarlierInverted;
            placed.Height = p.Earlier * p.Height;
            placed.Width = p.EarlierWidth;
            return placed;
        }
        if (p.Valid && p.Clearance >= kClear && p.Opposite >= kOppositeLobe && p.Clearance < kClearOfOpposite) {
            return {Verdict::Imprecise};
        }
        if (p.Valid && p.Clearance >= kClear) {
            if (reflected(p.Lag)) return {Verdict::Inconsistent};
            // A close microphone whose peak lies further before a close reference than the kit spans, in cells of
            // which the reference hears almost nothing, and which the reference's own cells do not mirror, however
            // faintly, lines up on no sound of its own instrument: that drum hardly plays, and its cells hold
            // another's.
            const bool faint = ClaimPower[PairIndex(i, reference)] < kHardlyHeardClaim * ClaimPower[PairIndex(i, i)];
            const bool mirrored =
                q.Valid && q.Inverted == p.Inverted && std::fabs(p.Lag - q.Lag) <= kMirrorMiss * std::fabs(q.Lag);
            Placement placed = at(p, p.Lag);
            // Nor does one that lies further before a reference beside another instrument than the kit spans, where
            // the reference hardly hears its cells, as a tom's microphone before the snare's that was not found to be
            // a close microphone: what the two share most there is another drum's sound.
            if (ways == Ways::AlsoByReference && !Close[static_cast<size_t>(reference)] &&
                IsHardlyHeardFarAhead(i, reference, p.Lag)) {
                return {Verdict::SeveralSources};
            }
            if (ways == Ways::AlsoByReference && Close[static_cast<size_t>(reference)] &&
                p.Lag < -kOwnLeadSeconds * SampleRate && !mirrored && faint) {
                // Unless a track back from the instruments places it there too (`IsPlacedFromBack`), as a pair places
                // a choir's spot microphone that stands further from the reference than a kit spans.
                placed.HeardFaintly = placed.Kind == Verdict::Measured;
                placed.Kind = Verdict::OwnSourceQuiet;
            }
            return placed;
        }
    } else if (Agree(p, q)) {
        if (Close[static_cast<size_t>(reference)] && IsBeside(p.Lag)) return {Verdict::OwnSourceQuiet};
        // Two tracks without an instrument of their own that each hear another sound before the other track does,
        // about as loud as the one they share most, hear two instruments at two offsets, one nearer to each: the
        // one they share most stands out of neither.
        if (!Close[static_cast<size_t>(reference)] && std::min(p.Earlier, q.Earlier) >= kBothEarlier) {
            return {Verdict::SeveralSources};
        }
        return at(p, p.Lag);
    } else if (ways == Ways::AlsoByReference && Close[static_cast<size_t>(reference)] && q.Valid &&
               (q.Clearance >= kClearByReference || IsHeardFarBehindAlike(i, reference))) {
        // A track without an instrument of its own, such as an overhead against the snare's microphone, shares with a
        // close microphone that microphone's instrument most, whatever it hears loudest of its own: it lines up on that
        // instrument as it hears it, after the reference, where it stands out well, or where it stands out and another
        // such track hears it as far behind, as a pair's two microphones hear a spot microphone's singer
        // (`IsHeardFarBehindAlike`). One that hears it no later than the reference does stands as near to it: the
        // reference is not that instrument's nearest microphone, and the peak places neither. (On the simulated kits,
        // hard kits and choirs and on five batches of sets made after them, of the 296 tracks placed so within a sample
        // of their truth or on a choice of it, none heard the instrument less than 0.5 ms after the reference; a tom's
        // microphone whose drum hardly played, against an overhead found to be a close microphone, 0.25 ms before it,
        // 98 samples off its truth.)
        // One that hears it so soon after the reference stands beside it and hardly plays an instrument of its own,
        // unless its own sound mirrors the reference's (`IsMirroredFaintly`): two spot microphones of a choir stand
        // as near to each other as two drums' microphones do, and each hears the other's singer about as late.
        if (IsBeside(-q.Lag)) return IsMirroredFaintly(p, q) ? at(p, p.Lag) : Placement{Verdict::OwnSourceQuiet};
        // One that hears the instrument inverted, later than an overhead would, while its own loudest sound against
        // the reference keeps its sign, hears the instrument in the rear lobe of its polar pattern: it faces another
        // instrument, as a floor tom's microphone whose drum hardly plays. (On the simulated kits and hard kits and on
        // eight batches of sets made after them, of the tracks placed so, 18 heard it inverted, each within a sample
        // of its truth, 2.04 to 2.91 ms after the reference, and all but one with their own sound inverted too; a floor
        // tom's microphone heard it 3.76 ms after, its own sound with the other sign, 264 samples off its truth.)
        if (q.Inverted && p.Valid && !p.Inverted && -q.Lag > kAboveKitLatestSeconds * SampleRate) {
            return {Verdict::SeveralSources};
        }
        if (IsHardlyInReferencesClaim(i, reference)) return {Verdict::SeveralSources};
        return -q.Lag <= Lead ? Placement{Verdict::SeveralSources} : at(q, -q.Lag);
    } else if (ways == Ways::AlsoByReference && Close[static_cast<size_t>(reference)] && IsMirrored(p, q) &&
               !IsAnothersInstrument(i, reference, p)) {
        // Two microphones that each stand beside an instrument of their own, as a choir's spot microphones do, hear
        // each other's instrument about equally late: where the track hears a sound before the reference about as
        // much sooner as the reference hears its own before the track, the track is that sound's microphone, even
        // where its peaks against the others stood too low to find it one. It lines up on its own sound. Not where
        // that sound is another close microphone's instrument, as a tom that an overhead hears before the snare's
        // microphone, about as far as the snare after it. (On the simulated kits, hard kits and choirs and on five
        // batches of sets made after them, 6 spot microphones lined up so, each on its truth, and one overhead, on a
        // tom 423 samples off its truth; the tom's microphone placed the tom within 0.01 samples of its peak.)
        return at(p, p.Lag);
    } else if (ways == Ways::AlsoByReference && Close[static_cast<size_t>(reference)] && p.Valid &&
               p.Clearance >= kClearByReference && p.Lag < -Lead && !IsAnothersInstrument(i, reference, p)) {
        // A track that hears a sound clearly before a close reference, in the cells where it stands loud against it,
        // is that sound's close microphone, even where its peaks against the others stood too low to find it one, as
        // a microphone inside a kick drum's shell against the overheads: it lines up on its own sound. Not where the
        // sound is another close microphone's instrument, which that microphone hears first, or one that the
        // reference hears by a reflection.
        if (IsHeardLateByReference(i, reference, p.Lag)) return {Verdict::Inconsistent};
        // Nor one that hears the reference's instrument too late after it to stand nearest to the sound: an overhead
        // hears a drum's sound before the snare's microphone hears it by a longer path.
        if (HearsReferenceTooLate(i, reference, p.Lag)) return {Verdict::SeveralSources};
        // A sound heard further before the reference than any drum of a kit lies is no instrument beside it: the
        // track's own drum hardly plays, and it hears another's sound by another path.
        // Not where the reference's own cells mirror it: two spot microphones of a choir that stands wider than a kit
        // hear each other's singer about equally late. (On the simulated choirs, a spot microphone so placed on its
        // truth, 3.9 ms before an alto's, lay within 0.01 of the mirror; the two toms' microphones so left out, 2.98
        // and 4.16 ms before the snare's, heard the snare only 1.3 and 1.8 ms after it.)
        if (p.Lag < -kOwnSoundLeadSeconds * SampleRate && !IsMirrored(p, q) && !IsMirroredClosely(p, q)) {
            return {Verdict::OwnSourceQuiet};
        }
        Placement placed = at(p, p.Lag);
        placed.OwnSound = true;
        return placed;
    } else if (ways == Ways::AlsoByReference && Close[static_cast<size_t>(reference)] && q.Valid && p.Valid &&
               q.Clearance >= kMutualClear && p.Clearance >= kFaintPeak && std::fabs(p.Lag + q.Lag) <= kAgreement &&
               p.Inverted == q.Inverted && !IsBeside(-q.Lag)) {
        // A close reference's instrument that stands out in the track as the reference would line up with it, the
        // track's own loudest sound against the reference at the same offset: the two hear one instrument, placed
        // either way alike.
        return at(q, -q.Lag);
    }

    // A track that hears a sound clearly and well before a reference that is no close microphone stands nearer to
    // that sound than the reference does, as a spot microphone before a pair: it lines up on its own sound, where its
    // partners agree (`IsConfirmedByPartners`).
    if (ways == Ways::AlsoByReference && IsNearerToOwnSound(i, reference)) return at(p, p.Lag);
    // A track that hears nothing but one close microphone's instrument, of all the instruments that close
    // microphones claimed, lines up with it on that microphone's cells: with the reference itself where it is that
    // microphone, else where the reference too hears nothing but that instrument. Most of what it hears must lie in
    // the claims: else it hears sources that no close microphone explains, as its own.
    const auto alone = [&](int32_t track, int32_t close) {
        const double claimed = ClaimedPower[static_cast<size_t>(track)];
        const Peak& peak = Own[PairIndex(close, track)];
        return peak.Valid && peak.Clearance >= kClear && claimed > 0 &&
               claimed >= kExplained * Tracks[static_cast<size_t>(track)].TotalPower &&
               ClaimPower[PairIndex(close, track)] >= kAlone * claimed;
    };
    for (int32_t c = 0; c < Count; ++c) {
        if (c == i || !Close[static_cast<size_t>(c)] || !alone(i, c)) continue;
        if (c == reference) return IsBeside(-q.Lag) ? Placement{Verdict::OwnSourceQuiet} : at(q, -q.Lag);
        if (!alone(reference, c)) continue;
        const Peak& track = Own[PairIndex(c, i)];
        const Peak& base = Own[PairIndex(c, reference)];
        if (IsBeside(-track.Lag)) return {Verdict::OwnSourceQuiet};
        Placement placed = at(track, base.Lag - track.Lag);
        placed.Inverted = track.Inverted != base.Inverted;
        placed.Clearance = std::min(track.Clearance, base.Clearance);
        return placed;
    }
    // A track that lines up with the reference beyond doubt within the search, and as well somewhere beyond it,
    // hears the same sound twice, as from a reflection: it lines up in two places.
    for (const Peak* peak : {&p, &q}) {
        if (peak->Valid && InWindow(peak->Lag) && peak->Clearance < kClear && peak->WindowClearance >= kBeyondDoubt) {
            return {Verdict::Inconsistent};
        }
    }
    // Where every track hears one source, every cell places it.
    if (OneSource) return at(Everywhere[PairIndex(i, reference)], Everywhere[PairIndex(i, reference)].Lag);
    if (Count == 2) {
        const Placement placed = PlaceOnFirstArrival(i, reference);
        if (placed.Kind == Verdict::Measured) return placed;
    }
    // A track without an instrument of its own that hears several, as an overhead does, may line up on any of them
    // that weighs enough in both tracks: on a close reference's own instrument.
    if (ways == Ways::AlsoByReference && !Close[static_cast<size_t>(i)]) {
        const Placement placed = PlaceOnReferencesClaim(i, reference);
        if (placed.Kind == Verdict::Measured || placed.Kind == Verdict::OwnSourceQuiet) return placed;
    }
    // Two microphones that each stand beside an instrument of their own mirror each other closely even where their
    // peaks stand out little, as a held vowel's partials that the other voices share make them.
    if (ways == Ways::AlsoByReference && !Close[static_cast<size_t>(i)] && Close[static_cast<size_t>(reference)] &&
        IsMirroredClosely(p, q)) {
        return at(p, p.Lag);
    }
    return {SharesAnything(i, reference) ? Verdict::SeveralSources : Verdict::NoCommonSignal};
}

bool SyncorSourceMap::IsHardlyInReferencesClaim(int32_t i, int32_t reference) const {
    const double total = Tracks[static_cast<size_t>(i)].TotalPower;
    return Close[static_cast<size_t>(reference)] && total > 0 &&
           ClaimPower[PairIndex(reference, i)] < kInReferencesClaim * total;
}

bool SyncorSourceMap::IsHeardFarBehindAlike(int32_t i, int32_t reference) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        !Close[static_cast<size_t>(reference)]) {
        return false;
    }
    const auto behind = [&](int32_t k, double bar) {
        const Peak& heard = Own[PairIndex(reference, k)];
        return heard.Valid && heard.Clearance >= bar && -heard.Lag >= kFarBehindSeconds * SampleRate &&
               InWindow(-heard.Lag);
    };
    // Where the track stands out only faintly, its partner must stand out well enough to line up on its own; where it
    // stands out clearly, a partner that stands out faintly confirms it.
    const bool faint = !behind(i, kClear);
    if (faint && !behind(i, kFaintPeak)) return false;
    // The reference's instrument must weigh most in both tracks of all that close microphones claim, as the part of
    // the power of both that its claim holds: where the reference's own instrument hardly plays, its microphone holds
    // another's bleed, and the pair hears that one loudest.
    const auto weight = [&](int32_t c) {
        const double track = Tracks[static_cast<size_t>(i)].TotalPower;
        const double base = Tracks[static_cast<size_t>(reference)].TotalPower;
        return track > 0 && base > 0 ? ClaimPower[PairIndex(c, i)] / track * ClaimPower[PairIndex(c, reference)] / base
                                     : 0.0;
    };
    for (int32_t c = 0; c < Count; ++c) {
        if (c != reference && Close[static_cast<size_t>(c)] && weight(c) > weight(reference)) return false;
    }
    const Peak& q = Own[PairIndex(reference, i)];
    const double spread = kPairSpreadSeconds * SampleRate;
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i || k == reference || Close[static_cast<size_t>(k)] ||
            !behind(k, faint ? kClearByReference : kFaintPeak)) {
            continue;
        }
        // Two microphones of a pair hear each other's sound, where one stands out, within the pair's spread: a spot
        // microphone that no close microphone explained hears its own singer well before the pair's.
        const Peak& mutual = Own[PairIndex(i, k)];
        if (mutual.Valid && mutual.Clearance >= kFaintPeak && std::fabs(mutual.Lag) > spread) continue;
        const Peak& heard = Own[PairIndex(reference, k)];
        if (heard.Inverted == q.Inverted && std::fabs(heard.Lag - q.Lag) <= spread) return true;
    }
    return false;
}

bool SyncorSourceMap::IsHardlyHeardFarAhead(int32_t i, int32_t reference, double lag) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(i)] || lag >= -kWidestSpanSeconds * SampleRate) {
        return false;
    }
    const Peak& p = Own[PairIndex(i, reference)];
    const Peak& q = Own[PairIndex(reference, i)];
    const bool mirrored =
        q.Valid && q.Inverted == p.Inverted && std::fabs(p.Lag - q.Lag) <= kMirrorMiss * std::fabs(q.Lag);
    if (mirrored || ClaimPower[PairIndex(i, reference)] >= kHardlyHeardFarAhead * ClaimPower[PairIndex(i, i)])
        return false;
    // The reference stands beside another close microphone's instrument, as a snare's microphone beside the hi-hat:
    // an overhead or a room microphone hears every instrument later than that, and may hear a drum faintly.
    for (int32_t k = 0; k < Count; ++k) {
        const Peak& near = Own[PairIndex(k, reference)];
        if (k != i && k != reference && Close[static_cast<size_t>(k)] && near.Valid && near.Clearance >= kClear &&
            std::fabs(near.Lag) <= kBesideSeconds * SampleRate) {
            return true;
        }
    }
    return false;
}

bool SyncorSourceMap::IsHeardLateByReference(int32_t i, int32_t reference, double lag) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(reference)]) {
        return false;
    }
    // That the reference's instrument stands out only a little is enough for this: the rule only leaves out.
    const Peak& q = Own[PairIndex(reference, i)];
    if (!q.Valid || q.Clearance < kFaintlyTold || q.Lag >= -Lead) return false;
    return q.Lag - lag > (HoldsLowDrum(i, reference) ? kReciprocalSeconds : kReciprocalBesideSeconds) * SampleRate;
}

bool SyncorSourceMap::HearsReferenceTooLate(int32_t i, int32_t reference, double lag) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(reference)]) {
        return false;
    }
    // A low drum's microphone inside or beside its shell hears the reference's instrument through the drum's heads
    // too, where nothing bounds how late.
    if (HoldsLowDrum(i, reference)) return false;
    const Peak& q = Own[PairIndex(reference, i)];
    if (!q.Valid || q.Clearance < kFaintlyTold || q.Lag >= -Lead) return false;
    return lag - q.Lag > kReciprocalBesideSeconds * SampleRate;
}

bool SyncorSourceMap::HoldsLowDrum(int32_t i, int32_t reference) const {
    // A low drum's microphone, before a kick drum's front head or beside a floor tom's deep shell, may stand further
    // from where its drum sounds than two microphones beside other drums stand from theirs.
    return GetShareBelow(i, kArrivalLowBand) >= kArrivalLowShare ||
           GetShareBelow(reference, kArrivalLowBand) >= kArrivalLowShare;
}

bool SyncorSourceMap::LiesOnAnothersBleed(int32_t i, int32_t reference, const Placement& placed) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(i)] || Close[static_cast<size_t>(reference)]) {
        return false;
    }
    const Peak& p = Own[PairIndex(i, reference)];
    if (!p.Valid || std::lround(p.Lag) != placed.Lag || p.Inverted != placed.Inverted) return false;
    // Three peaks' tops, each placed to a fraction of a sample, add their errors: at a high rate, in more samples.
    const double apart = std::max(kSameArrival, kBleedArrivalSeconds * SampleRate);
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i || k == reference || !Close[static_cast<size_t>(k)]) continue;
        const Peak& base = Own[PairIndex(k, reference)];
        const Peak& track = Own[PairIndex(k, i)];
        if (!base.Valid || !track.Valid || base.Clearance < kClear || track.Clearance < kClear || -track.Lag <= Lead) {
            continue;
        }
        if (std::fabs(base.Lag - track.Lag - p.Lag) <= apart && (base.Inverted != track.Inverted) == p.Inverted) {
            return true;
        }
    }
    return false;
}

bool SyncorSourceMap::IsNearerToOwnSound(int32_t i, int32_t reference) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        Close[static_cast<size_t>(reference)]) {
        return false;
    }
    const Peak& p = Own[PairIndex(i, reference)];
    return p.Valid && p.Clearance >= kClear && p.Lag < -kNearerSeconds * SampleRate && InWindow(p.Lag) &&
           !IsAnothersInstrument(i, reference, p);
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceOnNearerDrum(int32_t i, int32_t reference) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        Close[static_cast<size_t>(reference)] || CountClose() < 1) {
        return {};
    }
    // Whether `near` hears a sound from beside a drum that `far` hears from above the kit.
    const auto beside = [&](int32_t near, int32_t far) {
        const Peak& peak = Own[PairIndex(near, far)];
        return peak.Valid && peak.Clearance >= kClearByReference && -peak.Lag >= kAboveKitSeconds * SampleRate &&
               -peak.Lag <= kOverKitSeconds * SampleRate && InWindow(peak.Lag) &&
               !IsAnothersInstrument(near, far, peak);
    };
    const bool track = beside(i, reference), base = beside(reference, i);
    if (track == base) return {};
    const Peak& peak = track ? Own[PairIndex(i, reference)] : Own[PairIndex(reference, i)];
    const double lag = track ? peak.Lag : -peak.Lag;
    return {Verdict::Measured, static_cast<int32_t>(std::lround(lag)), peak.Inverted, peak.Height, peak.Clearance,
            peak.Width};
}

int32_t SyncorSourceMap::FindTwin(int32_t i) const {
    if (i < 0 || i >= Count || Close[static_cast<size_t>(i)]) return -1;
    int32_t twin = -1;
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i || !Close[static_cast<size_t>(k)]) continue;
        if (!StandBesideOneInstrument(i, k) ||
            ClaimPower[PairIndex(k, i)] < kHeardAlike * ClaimPower[PairIndex(k, k)]) {
            continue;
        }
        if (twin >= 0) return -1;
        twin = k;
    }
    return twin;
}

bool SyncorSourceMap::StandBesideOneInstrument(int32_t i, int32_t k) const {
    if (i == k || i < 0 || i >= Count || k < 0 || k >= Count) return false;
    const Peak& forth = Own[PairIndex(i, k)];
    const Peak& back = Own[PairIndex(k, i)];
    return forth.Valid && back.Valid && std::max(forth.Clearance, back.Clearance) >= kClear &&
           std::min(forth.Clearance, back.Clearance) >= kFaintPeak && std::fabs(forth.Lag + back.Lag) <= kAgreement &&
           forth.Inverted == back.Inverted && std::fabs(forth.Lag) <= kTogetherSeconds * SampleRate;
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceOnSharedInstrument(int32_t i, int32_t reference,
                                                                    int32_t& chosen) const {
    chosen = -1;
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        Close[static_cast<size_t>(reference)] || CountClose() < 2) {
        return {};
    }
    // The instrument that both hear loudest against its own microphone, of those that both hear clearly: how loud the
    // two hear it rests on where they stand, not on how much it played in the passage.
    double heard = 0;
    for (int32_t c = 0; c < Count; ++c) {
        const double own = ClaimPower[PairIndex(c, c)];
        const Peak& track = Own[PairIndex(c, i)];
        const Peak& base = Own[PairIndex(c, reference)];
        if (!Close[static_cast<size_t>(c)] || !track.Valid || !base.Valid || track.Clearance < kClear ||
            base.Clearance < kClear || !(own > 0)) {
            continue;
        }
        const double loudness = ClaimPower[PairIndex(c, i)] * ClaimPower[PairIndex(c, reference)] / (own * own);
        if (loudness > heard) {
            heard = loudness;
            chosen = c;
        }
    }
    if (chosen < 0) return {};
    const Peak& track = Own[PairIndex(chosen, i)];
    const Peak& base = Own[PairIndex(chosen, reference)];
    // Two microphones of a pair hear the kit within the pair's spread of each other.
    const double lag = base.Lag - track.Lag;
    if (!InWindow(lag) || std::fabs(lag) > kPairSpreadSeconds * SampleRate) return {};
    // The instrument's first arrival in each, where its response holds one clearly, places the lag to the sample;
    // where it holds none, the legs' tops may lie on a reflection or a broad lobe. What it places must lie within the
    // search as well: with "Maximum delay" shorter than the pair's spread, the legs may lie within it and the
    // arrivals a sample past its edge.
    const double first = Arrivals[PairIndex(chosen, reference)] - Arrivals[PairIndex(chosen, i)];
    if (!(std::fabs(first - lag) <= kArrivalsAgree) || !InWindow(first)) return {};
    // Both hear the instrument from above the kit, not from beside it as another drum's microphone does; and every
    // instrument that both hear clearly with one sign between them, as two microphones facing the kit do: a drum's
    // microphone hears some of the kit in the rear of its pattern.
    const double above = kAboveKitNearestSeconds * SampleRate;
    if (-track.Lag < above || -base.Lag < above) return {};
    for (int32_t c = 0; c < Count; ++c) {
        if (!Close[static_cast<size_t>(c)]) continue;
        const Peak& legTrack = Own[PairIndex(c, i)];
        const Peak& legBase = Own[PairIndex(c, reference)];
        if (legTrack.Valid && legBase.Valid && legTrack.Clearance >= kClear && legBase.Clearance >= kClear &&
            (legTrack.Inverted != legBase.Inverted) != (track.Inverted != base.Inverted)) {
            return {};
        }
    }
    return {.Kind = Verdict::Measured,
            .Lag = static_cast<int32_t>(std::lround(first)),
            .Inverted = track.Inverted != base.Inverted,
            .Height = std::min(track.Height, base.Height),
            .Clearance = std::min(track.Clearance, base.Clearance)};
}

bool SyncorSourceMap::HearsOnlyNeighbour(int32_t i, int32_t reference, const Placement& placed) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        placed.Kind != Verdict::Measured || CountClose() < 2) {
        return false;
    }
    // A close reference's instrument reaches the microphone of a drum beside it sooner than an overhead above the kit.
    if (Close[static_cast<size_t>(reference)]) return placed.Lag > Lead && placed.Lag <= kNeighbourSeconds * SampleRate;
    // Two tracks that no close microphone explains and that hear one sound this near to each other both stand beside
    // the kit: the one whose drum plays may be a close microphone that was not found, the other hears its bleed.
    return IsBeside(std::abs(placed.Lag));
}

bool SyncorSourceMap::IsMirrored(const Peak& p, const Peak& q) const {
    return p.Valid && q.Valid && p.Clearance >= kClear && q.Clearance >= kClear && p.Lag < -Lead && q.Lag < -Lead &&
           p.Inverted == q.Inverted && std::fabs(p.Lag - q.Lag) <= kMirrorMiss * std::fabs(q.Lag);
}

bool SyncorSourceMap::IsMirroredFaintly(const Peak& p, const Peak& q) const {
    return p.Valid && q.Valid && p.Clearance >= kFaintMirror && q.Clearance >= kClear &&
           -q.Lag >= kSpotsApartSeconds * SampleRate && p.Lag < -Lead && p.Inverted == q.Inverted &&
           std::fabs(p.Lag - q.Lag) <= kMirrorMiss * std::fabs(q.Lag);
}

bool SyncorSourceMap::IsMirroredClosely(const Peak& p, const Peak& q) const {
    return p.Valid && q.Valid && p.Clearance >= kFaintMirror && q.Clearance >= kFaintMirror && p.Lag < -Lead &&
           q.Lag < -Lead && p.Inverted == q.Inverted && std::fabs(p.Lag - q.Lag) <= kCloseMirror * std::fabs(q.Lag);
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceOnFirstArrival(int32_t i, int32_t reference) const {
    Placement found;
    // Either track may be the far one; where both could be, they must say the same.
    for (const bool farther : {true, false}) {
        // The far track behind the close one, and the close one behind the far one.
        const Peak& late = farther ? Own[PairIndex(i, reference)] : Own[PairIndex(reference, i)];
        const Peak& soon = farther ? Own[PairIndex(reference, i)] : Own[PairIndex(i, reference)];
        if (!late.Valid || !soon.Valid || late.ClearBelow < kClear || !InWindow(late.Lag)) continue;
        double lag = soon.Lag, clear = soon.ClearAbove;
        bool inverted = soon.Inverted;
        if (soon.Earlier * kClear >= 1.0 && std::fabs(soon.EarlierLag + late.Lag) <= kAgreement) {
            lag = soon.EarlierLag;
            clear = soon.EarlierClearAbove;
            inverted = soon.EarlierInverted;
        }
        if (clear < kClear || std::fabs(lag + late.Lag) > kAgreement || inverted != late.Inverted) continue;
        const auto whole = static_cast<int32_t>(std::lround(farther ? late.Lag : -late.Lag));
        if (found.Kind == Verdict::Measured && (found.Lag != whole || found.Inverted != late.Inverted)) return {};
        found = {Verdict::Measured, whole, late.Inverted, late.Height, std::min(late.ClearBelow, clear), late.Width};
    }
    return found;
}

bool SyncorSourceMap::IsAnothersInstrument(int32_t i, int32_t reference, const Peak& peak) const {
    // The instrument of close microphone `k` reaches `i` `-Own(k, i).Lag` samples after `k`, and `k` lies
    // `Own(k, reference).Lag` samples behind the reference: so it lies where that sound arrives.
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i || k == reference || !Close[static_cast<size_t>(k)]) continue;
        const Peak& base = Own[PairIndex(k, reference)];
        const Peak& track = Own[PairIndex(k, i)];
        if (!base.Valid || !track.Valid || base.Clearance < kClear || track.Clearance < kClear) continue;
        if (std::fabs(base.Lag - track.Lag - peak.Lag) <= kSameArrival &&
            (base.Inverted != track.Inverted) == peak.Inverted) {
            return true;
        }
    }
    return false;
}

bool SyncorSourceMap::MirrorsAnotherClose(int32_t i, int32_t reference) const {
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i || k == reference || !Close[static_cast<size_t>(k)]) continue;
        if (IsMirroredClosely(Own[PairIndex(i, k)], Own[PairIndex(k, i)])) return true;
    }
    return false;
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceOnReferencesClaim(int32_t i, int32_t reference) const {
    if (!Close[static_cast<size_t>(reference)] || IsHardlyInReferencesClaim(i, reference)) return {};
    // The part of a track's power that the reference's claim holds, and that none holds.
    const auto share = [&](int32_t t) {
        const double total = Tracks[static_cast<size_t>(t)].TotalPower;
        return total > 0 ? ClaimPower[PairIndex(reference, t)] / total : 0.0;
    };
    const auto unexplained = [&](int32_t t) {
        const double total = Tracks[static_cast<size_t>(t)].TotalPower;
        return total > 0 ? std::max(0.0, 1.0 - ClaimedPower[static_cast<size_t>(t)] / total) : 1.0;
    };
    const Peak& track = Own[PairIndex(reference, i)];
    if (!track.Valid || track.Clearance < kClear) return {};
    // A spot microphone beside a singer of its own hears the reference's singer as bleed, however clearly.
    if (MirrorsAnotherClose(i, reference)) return {};
    if (std::sqrt(share(i) * share(reference)) < kLoudestClaim * std::sqrt(unexplained(i) * unexplained(reference))) {
        return {};
    }
    if (-track.Lag < kAboveKitSeconds * SampleRate || -track.Lag > kOverKitSeconds * SampleRate) return {};
    if (!InWindow(-track.Lag)) return {};
    // Heard inverted, later than from above the kit, the instrument reaches the track in the rear lobe of its polar
    // pattern: the track faces a drum of its own beside the kit, one that hardly plays.
    if (track.Inverted && -track.Lag > kAboveKitLatestSeconds * SampleRate) return {Verdict::OwnSourceQuiet};
    return {Verdict::Measured, static_cast<int32_t>(std::lround(-track.Lag)),
            track.Inverted,    track.Height,
            track.Clearance,   track.Width};
}

void SyncorSourceMap::PlaceAll(int32_t reference, std::vector<Placement>& placements, std::vector<bool>* contradicted,
                               Ways ways) const {
    placements.assign(static_cast<size_t>(Count), Placement{});
    for (int32_t i = 0; i < Count; ++i) {
        if (i != reference) placements[static_cast<size_t>(i)] = Place(i, reference, ways);
    }
    // Two tracks without an instrument of their own that hear one instrument loudest against each other must lie
    // there against each other too; where they do not, the one that the reference placed less clearly goes.
    for (int32_t i = 0; i < Count; ++i) {
        for (int32_t k = i + 1; k < Count; ++k) {
            Placement& a = placements[static_cast<size_t>(i)];
            Placement& b = placements[static_cast<size_t>(k)];
            if (i == reference || k == reference || a.Kind != Verdict::Measured || b.Kind != Verdict::Measured ||
                Close[static_cast<size_t>(i)] || Close[static_cast<size_t>(k)]) {
                continue;
            }
            const Peak& forth = Own[PairIndex(i, k)];
            if (!Agree(forth, Own[PairIndex(k, i)])) continue;
            if (std::fabs(forth.Lag - (a.Lag - b.Lag)) > kAgreement || forth.Inverted != (a.Inverted != b.Inverted)) {
                (a.Clearance < b.Clearance ? a : b) = {Verdict::Inconsistent};
            }
        }
    }
    // Two tracks that hear one instrument loudest where they lie against each other must hear it with the polarity
    // that the reference gave them. Where they do not, one of the three is odd, whichever track is the reference.
    for (int32_t i = 0; i < Count; ++i) {
        for (int32_t k = 0; k < Count; ++k) {
            Placement& a = placements[static_cast<size_t>(i)];
            Placement& b = placements[static_cast<size_t>(k)];
            const bool placedA = i == reference || a.Kind == Verdict::Measured;
            const bool placedB = k == reference || b.Kind == Verdict::Measured;
            if (i == k || !placedA || !placedB) continue;
            const Peak& forth = Own[PairIndex(i, k)];
            const double lagA = i == reference ? 0.0 : a.Lag, lagB = k == reference ? 0.0 : b.Lag;
            const bool invertedA = i != reference && a.Inverted, invertedB = k != reference && b.Inverted;
            if (!forth.Valid || forth.Clearance < kClear || std::fabs(forth.Lag - (lagA - lagB)) > kAgreement ||
                forth.Inverted == (invertedA != invertedB)) {
                continue;
            }
            // A track whose two peaks with the reference differ goes. Of three tracks, the one off the pair that
            // stands out most is the odd one; where that is the reference, the other two keep the clearer of them.
            int32_t odd = i == reference ? k : i;
            if (i != reference && k != reference) {
                const double ik = Clearance(i, k), ir = Clearance(i, reference), kr = Clearance(k, reference);
                odd = ik >= std::max(ir, kr) ? reference : ir >= kr ? k : i;
            }
            if (contradicted) (*contradicted)[static_cast<size_t>(odd)] = true;
            const int32_t drop = odd != reference ? odd : Clearance(i, reference) < Clearance(k, reference) ? i : k;
            placements[static_cast<size_t>(drop)] = {Verdict::Inconsistent};
        }
    }
}

void SyncorSourceMap::Measure(int32_t reference, std::vector<Placement>& placements) const {
    Measure(reference, placements, Ways::AlsoByReference);
}

void SyncorSourceMap::Measure(int32_t reference, std::vector<Placement>& placements, Ways ways) const {
    PlaceAll(reference, placements, nullptr, ways);
    // A track whose polarity contradicts another's against any reference contradicts it against this one too, even
    // where the track that shows it cannot be placed here.
    for (int32_t i = 0; i < Count; ++i) {
        Placement& placed = placements[static_cast<size_t>(i)];
        if (i != reference && placed.Kind == Verdict::Measured && Contradicted[static_cast<size_t>(i)]) {
            placed = {Verdict::Inconsistent};
        }
    }
    const bool any = std::any_of(placements.begin(), placements.end(), [&](const Placement& placed) {
        return &placed != &placements[static_cast<size_t>(reference)] && placed.Kind == Verdict::Measured;
    });
    if (reference >= 0 && reference < Count) {
        // A reference that measured nobody shares no sound with the others, lines up with them in several places, or
        // hears several sources as they do.
        const auto any_is = [&](Verdict kind) {
            return std::any_of(placements.begin(), placements.end(),
                               [&](const Placement& placed) { return placed.Kind == kind; });
        };
        const bool shares = std::any_of(placements.begin(), placements.end(),
                                        [](const Placement& placed) { return placed.Kind != Verdict::NoCommonSignal; });
        placements[static_cast<size_t>(reference)] = {any                               ? Verdict::Measured
                                                      : any_is(Verdict::SeveralSources) ? Verdict::SeveralSources
                                                      : any_is(Verdict::Inconsistent)   ? Verdict::Inconsistent
                                                      : shares                          ? Verdict::SeveralSources
                                                                                        : Verdict::NoCommonSignal};
    }
}

int32_t SyncorSourceMap::ChooseReference() const {
    struct Score {
        int32_t Inverted = 0;
        double Standing = 0;
        std::vector<bool> Tracks;
    };
    std::vector<Score> scores(static_cast<size_t>(Count));
    std::vector<Placement> placements;
    double most = 0;
    for (int32_t r = 0; r < Count; ++r) {
        // By the tracks that line up with it both ways: those that hear a close microphone's instrument alone line
        // up with whichever close microphone is the reference, and make none of them a better one.
        Measure(r, placements, Ways::Both);
        Score& score = scores[static_cast<size_t>(r)];
        score.Tracks.assign(static_cast<size_t>(Count), false);
        for (int32_t i = 0; i < Count; ++i) {
            const Placement& placed = placements[static_cast<size_t>(i)];
            if (placed.Kind != Verdict::Measured) continue;
            score.Tracks[static_cast<size_t>(i)] = true;
            if (i == r) continue;
            score.Inverted += placed.Inverted;
            // A track that barely stands out counts for less: it comes and goes with the passage.
            const double standing = std::clamp((placed.Clearance - kClear) / (kFullyStanding - kClear), 0.0, 1.0);
            score.Standing += kBarelyStanding + (1 - kBarelyStanding) * standing;
        }
        most = std::max(most, score.Standing);
    }
    // Of the tracks that measure about as much as the best, the first in the group: the order of the tracks does not
    // move with the passage, as a borderline track's placement does.
    int32_t best = 0;
    while (best + 1 < Count && scores[static_cast<size_t>(best)].Standing < most - kStandingMargin) ++best;
    // Not a low drum's microphone beside the kit where a track that hears the whole kit measures nearly as much
    // (`kHearsTheKit`).
    std::vector<bool> measuring(static_cast<size_t>(Count));
    for (int32_t r = 0; r < Count; ++r) measuring[static_cast<size_t>(r)] = scores[static_cast<size_t>(r)].Standing > 0;
    const double beside = HearsTheKit(best, measuring), low = GetShareBelow(best, kLowDrumBand);
    if (!Close[static_cast<size_t>(best)] && beside < kHearsTheKit && low >= kLowDrumShare) {
        const double bar = scores[static_cast<size_t>(best)].Standing - kBesideStandingMargin;
        for (int32_t r = 0; r < Count; ++r) {
            const double heard = HearsTheKit(r, measuring);
            if (r != best && !Close[static_cast<size_t>(r)] && scores[static_cast<size_t>(r)].Standing >= bar &&
                heard >= kHearsTheKit && heard >= kHearsTheKitBetter * beside && GetShareBelow(r, kLowDrumBand) < low) {
                best = r;
                break;
            }
        }
    }
    // The same tracks measured give the same sum, whichever of them is the reference.
    const int32_t first = best;
    for (int32_t r = 0; r < Count; ++r) {
        const Score& score = scores[static_cast<size_t>(r)];
        if (score.Tracks == scores[static_cast<size_t>(first)].Tracks &&
            score.Inverted < scores[static_cast<size_t>(best)].Inverted) {
            best = r;
        }
    }
    return best;
}
