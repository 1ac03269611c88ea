#include "syncor/syncor_source_map_wide.h"

#include <immintrin.h>

// The helpers are inlined into the one loop, which holds few enough values for the registers. Where something is
// spilled anyway, the Windows build keeps its stack aligned to 16 bytes only: that build assembles this file with
// every aligned vector move written as an unaligned one (see the syncor lines of src/CMakeLists.txt).

namespace syncor_wide {

namespace {

/// What `SyncorSourceMap` keeps of a cell: see the four-float loaders there.
constexpr float kLevelStep = 1.0f / 64.0f;
constexpr float kRamp = 6.0f;

[[gnu::target("avx2"), gnu::always_inline]] inline __m256 LoadHalves(const uint16_t* halves) {
    const __m256i bits = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(halves)));
    return _mm256_castsi256_ps(_mm256_slli_epi32(bits, 16));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256 LoadLevels(const int16_t* levels) {
    const __m256i steps = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(levels)));
    return _mm256_mul_ps(_mm256_cvtepi32_ps(steps), _mm256_set1_ps(kLevelStep));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256 Loudness(__m256 ratio, __m256 zero) {
    const __m256 ramp = _mm256_mul_ps(_mm256_sub_ps(ratio, zero), _mm256_set1_ps(1.0f / kRamp));
    return _mm256_min_ps(_mm256_set1_ps(1.0f), _mm256_max_ps(_mm256_setzero_ps(), ramp));
}

[[gnu::target("avx2"), gnu::always_inline]] inline bool AnyWeighs(__m256 weights) {
    return _mm256_movemask_ps(_mm256_cmp_ps(weights, _mm256_setzero_ps(), _CMP_NEQ_UQ)) != 0;
}

[[gnu::target("avx2"), gnu::always_inline]] inline void Add(float* sum, __m256 weight, __m256 value) {
    _mm256_storeu_ps(sum, _mm256_add_ps(_mm256_loadu_ps(sum), _mm256_mul_ps(weight, value)));
}

/// The level ratios' lowest step and the steps per dB, in steps of a level: see `SyncorSourceMap::FindTops`.
constexpr int32_t kLowestRatioLevels = 160 * 64;
constexpr int32_t kLevelsPerRatioStep = 16;
constexpr int32_t kRatioStepsShift = 4;
static_assert(1 << kRatioStepsShift == kLevelsPerRatioStep);

/// The steps of eight level ratios, from the levels' difference: its distance from the lowest ratio in steps, cut
/// to a whole number and clamped to the steps. That is exactly what the four-float loop makes: the levels, their
/// difference and its distance are whole multiples of a 64th of a dB, each exact in a float.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i RatioSteps(__m256i difference, int32_t steps) {
    const __m256i distance =
        _mm256_srai_epi32(_mm256_add_epi32(difference, _mm256_set1_epi32(kLowestRatioLevels)), kRatioStepsShift);
    return _mm256_min_epi32(_mm256_set1_epi32(steps - 1), _mm256_max_epi32(_mm256_setzero_si256(), distance));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i LoadWide(const int16_t* levels) {
    return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(levels)));
}

}  // namespace

bool IsAvailable() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

namespace {

/// What a cell weighs for its claim, where it weighs anything; with `full`, 1, by which a weight is itself.
template <bool full>
[[gnu::target("avx2"), gnu::always_inline]] inline bool Unclaimed(const float* claimed, __m256 base,
                                                                  __m256& unclaimed) {
    if constexpr (!full) unclaimed = _mm256_sub_ps(base, _mm256_loadu_ps(claimed));
    return full || AnyWeighs(unclaimed);
}

template <bool full>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 Weigh(__m256 loudness, __m256 unclaimed) {
    if constexpr (full) return loudness;
    return _mm256_mul_ps(loudness, unclaimed);
}

template <bool full>
[[gnu::target("avx2"), gnu::always_inline]] inline int32_t AddBothWaysOf(const BothWaysRow& row, int32_t k,
                                                                         int32_t end) {
    const __m256 base = _mm256_set1_ps(row.Base), zero = _mm256_set1_ps(row.Zero);
    const __m256 backZero = _mm256_set1_ps(row.BackZero);
    for (; k + 4 < end; k += 8) {
        __m256 unclaimed = _mm256_set1_ps(1.0f);
        if (!Unclaimed<full>(row.Claimed + k, base, unclaimed)) continue;
        const __m256 ratio = _mm256_sub_ps(LoadLevels(row.BehindLevel + k), LoadLevels(row.AheadLevel + k));
        const __m256 w = Weigh<full>(Loudness(ratio, zero), unclaimed);
        const __m256 v = Weigh<full>(Loudness(_mm256_sub_ps(_mm256_setzero_ps(), ratio), backZero), unclaimed);
        const bool forthWeighs = AnyWeighs(w), backWeighs = AnyWeighs(v);
        if (!forthWeighs && !backWeighs) continue;
        const __m256 ar = LoadHalves(row.AheadReal + k), ai = LoadHalves(row.AheadImaginary + k);
        const __m256 br = LoadHalves(row.BehindReal + k), bi = LoadHalves(row.BehindImaginary + k);
        const __m256 real = _mm256_add_ps(_mm256_mul_ps(ar, br), _mm256_mul_ps(ai, bi));
        const __m256 imaginary = _mm256_sub_ps(_mm256_mul_ps(ar, bi), _mm256_mul_ps(ai, br));
        const __m256 magnitude =
            _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(real, real), _mm256_mul_ps(imaginary, imaginary)));
        if (forthWeighs) {
            Add(row.Real + k, w, real);
            Add(row.Imaginary + k, w, imaginary);
            Add(row.Norm + k, w, magnitude);
        }
        if (backWeighs) {
            Add(row.BackReal + k, v, real);
            _mm256_storeu_ps(row.BackImaginary + k,
                             _mm256_sub_ps(_mm256_loadu_ps(row.BackImaginary + k), _mm256_mul_ps(v, imaginary)));
            Add(row.BackNorm + k, v, magnitude);
        }
    }
    return k;
}

template <bool full>
[[gnu::target("avx2"), gnu::always_inline]] inline int32_t AddOneWayOf(const OneWayRow& row, int32_t k, int32_t end) {
    const __m256 base = _mm256_set1_ps(row.Base), zero = _mm256_set1_ps(row.Zero);
    const __m256 alsoZero = _mm256_set1_ps(row.AlsoZero);
    for (; k + 4 < end; k += 8) {
        __m256 unclaimed = _mm256_set1_ps(1.0f);
        if (!Unclaimed<full>(row.Claimed + k, base, unclaimed)) continue;
        const __m256 level = LoadLevels(row.Loud + k);
        __m256 w = Weigh<full>(Loudness(_mm256_sub_ps(level, LoadLevels(row.Against + k)), zero), unclaimed);
        if (row.TwoRatios) {
            const __m256 also = Loudness(_mm256_sub_ps(level, LoadLevels(row.Also + k)), alsoZero);
            w = _mm256_max_ps(Weigh<full>(also, unclaimed), w);
        }
        if (!AnyWeighs(w)) continue;
        const __m256 ar = LoadHalves(row.AheadReal + k), ai = LoadHalves(row.AheadImaginary + k);
        const __m256 br = LoadHalves(row.BehindReal + k), bi = LoadHalves(row.BehindImaginary + k);
        const __m256 real = _mm256_add_ps(_mm256_mul_ps(ar, br), _mm256_mul_ps(ai, bi));
        const __m256 imaginary = _mm256_sub_ps(_mm256_mul_ps(ar, bi), _mm256_mul_ps(ai, br));
        Add(row.Real + k, w, real);
        Add(row.Imaginary + k, w, imaginary);
        Add(row.Norm + k, w,
            _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(real, real), _mm256_mul_ps(imaginary, imaginary))));
    }
    return k;
}

}  // namespace

// A row that every cell weighs fully for, as every row does before the first claim, reads no claims and multiplies no
// weight by 1. (Eight copies of one noise at 48 kHz, on a busy machine: the sums of the pairs of every track took 11.5
// to 12 ms, so 10.6 to 11.1.)
[[gnu::target("avx2")]] int32_t AddBothWays(const BothWaysRow& row, int32_t k, int32_t end) {
    return row.Full ? AddBothWaysOf<true>(row, k, end) : AddBothWaysOf<false>(row, k, end);
}

[[gnu::target("avx2")]] int32_t AddOneWay(const OneWayRow& row, int32_t k, int32_t end) {
    return row.Full ? AddOneWayOf<true>(row, k, end) : AddOneWayOf<false>(row, k, end);
}

[[gnu::target("avx2")]] int32_t AddRatios(const int16_t* aLevel, const int16_t* bLevel, const uint16_t* aPower,
                                          const uint16_t* bPower, double* forth, double* back, int32_t steps, int32_t k,
                                          int32_t end) {
    // Each cell's step within its neighbour's copy of the histogram, found for eight cells at once: what is left to
    // do one cell at a time is the addition itself, unrolled. (Eight copies of one noise at 48 kHz, on a busy
    // machine: the histograms took 14.5 to 20 ms with the copy found cell by cell, so 10.6 to 15.)
    const __m256i offsets = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3), _mm256_set1_epi32(steps));
    for (; k + 8 <= end; k += 8) {
        const __m256i difference = _mm256_sub_epi32(LoadWide(aLevel + k), LoadWide(bLevel + k));
        int32_t forthSteps[8], backSteps[8];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(forthSteps),
                            _mm256_add_epi32(RatioSteps(difference, steps), offsets));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(backSteps),
            _mm256_add_epi32(RatioSteps(_mm256_sub_epi32(_mm256_setzero_si256(), difference), steps), offsets));
        double aPowers[8], bPowers[8];
        const __m256 a = LoadHalves(aPower + k), b = LoadHalves(bPower + k);
        _mm256_storeu_pd(aPowers, _mm256_cvtps_pd(_mm256_castps256_ps128(a)));
        _mm256_storeu_pd(aPowers + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1)));
        _mm256_storeu_pd(bPowers, _mm256_cvtps_pd(_mm256_castps256_ps128(b)));
        _mm256_storeu_pd(bPowers + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(b, 1)));
#pragma GCC unroll 8
        for (int32_t cell = 0; cell < 8; ++cell) {
            forth[forthSteps[cell]] += aPowers[cell];
            back[backSteps[cell]] += bPowers[cell];
        }
    }
    return k;
}

}  // namespace syncor_wide
