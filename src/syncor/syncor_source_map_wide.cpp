#include "syncor/syncor_source_map_wide.h"

#include <immintrin.h>

// The helpers are inlined into the one loop, which holds few enough values for the registers. Where something is
// spilled anyway, the Windows build keeps its stack aligned to 16 bytes only: that build assembles this file with
// every aligned vector move written as an unaligned one (see the syncor lines of src/CMakeLists.txt).

namespace syncor_wide {

namespace {

/// What `SyncorSourceMap` keeps of a cell: see the four-float loaders there.
constexpr float kLevelStep = 1.0f / 64.0f;

[[gnu::target("avx2"), gnu::always_inline]] inline __m256 LoadHalves(const uint16_t* halves) {
    const __m256i bits = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(halves)));
    return _mm256_castsi256_ps(_mm256_slli_epi32(bits, 16));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256 LoadLevels(const int16_t* levels) {
    const __m256i steps = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(levels)));
    return _mm256_mul_ps(_mm256_cvtepi32_ps(steps), _mm256_set1_ps(kLevelStep));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256 Loudness(__m256 ratio, __m256 zero, __m256 perRamp) {
    const __m256 ramp = _mm256_mul_ps(_mm256_sub_ps(ratio, zero), perRamp);
    return _mm256_min_ps(_mm256_set1_ps(1.0f), _mm256_max_ps(_mm256_setzero_ps(), ramp));
}

[[gnu::target("avx2"), gnu::always_inline]] inline bool AnyWeighs(__m256 weights) {
    return _mm256_movemask_ps(_mm256_cmp_ps(weights, _mm256_setzero_ps(), _CMP_NEQ_UQ)) != 0;
}

[[gnu::target("avx2"), gnu::always_inline]] inline void Add(float* sum, __m256 weight, __m256 value) {
    _mm256_storeu_ps(sum, _mm256_add_ps(_mm256_loadu_ps(sum), _mm256_mul_ps(weight, value)));
}

/// The level ratios' lowest step and the steps per dB, in steps of a level: see `SyncorSourceMap::CountRatios`.
constexpr int32_t kLowestRatioLevels = 160 * 64;
constexpr int32_t kLevelsPerRatioStep = 16;
constexpr int32_t kRatioStepsShift = 4;
static_assert(1 << kRatioStepsShift == kLevelsPerRatioStep);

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
    const __m256 backZero = _mm256_set1_ps(row.BackZero), perRamp = _mm256_set1_ps(row.PerRamp);
    for (; k + 4 < end; k += 8) {
        __m256 unclaimed = _mm256_set1_ps(1.0f);
        if (!Unclaimed<full>(row.Claimed + k, base, unclaimed)) continue;
        const __m256 ratio = _mm256_sub_ps(LoadLevels(row.BehindLevel + k), LoadLevels(row.AheadLevel + k));
        const __m256 w = Weigh<full>(Loudness(ratio, zero, perRamp), unclaimed);
        const __m256 v = Weigh<full>(Loudness(_mm256_sub_ps(_mm256_setzero_ps(), ratio), backZero, perRamp), unclaimed);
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
    const __m256 alsoZero = _mm256_set1_ps(row.AlsoZero), perRamp = _mm256_set1_ps(row.PerRamp);
    for (; k + 4 < end; k += 8) {
        __m256 unclaimed = _mm256_set1_ps(1.0f);
        if (!Unclaimed<full>(row.Claimed + k, base, unclaimed)) continue;
        const __m256 level = LoadLevels(row.Loud + k);
        __m256 w = Weigh<full>(Loudness(_mm256_sub_ps(level, LoadLevels(row.Against + k)), zero, perRamp), unclaimed);
        if (row.TwoRatios) {
            const __m256 also = Loudness(_mm256_sub_ps(level, LoadLevels(row.Also + k)), alsoZero, perRamp);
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

// The same loops in registers of sixteen floats, where the processor has them: each lane adds what it adds in the
// loops above, in the same order. Where sixteen cells hold a half of eight that the loops above pass over, that half
// adds 0, which leaves its sums alone: no sum is ever -0. (Eight copies of one noise at 48 kHz, on a busy machine: the
// sums of the pairs both ways took a seventh less time so, those of a single pairing a quarter less.)

[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline __m512 LoadSixteenHalves(
    const uint16_t* halves) {
    const __m512i bits = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(halves)));
    return _mm512_castsi512_ps(_mm512_slli_epi32(bits, 16));
}

[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline __m512 LoadSixteenLevels(
    const int16_t* levels) {
    const __m512i steps = _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(levels)));
    return _mm512_mul_ps(_mm512_cvtepi32_ps(steps), _mm512_set1_ps(kLevelStep));
}

[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline __m512 SixteenLoudness(
    __m512 ratio, __m512 zero, __m512 perRamp) {
    const __m512 ramp = _mm512_mul_ps(_mm512_sub_ps(ratio, zero), perRamp);
    return _mm512_min_ps(_mm512_set1_ps(1.0f), _mm512_max_ps(_mm512_setzero_ps(), ramp));
}

[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline bool AnyOfSixteenWeighs(
    __m512 weights) {
    return _mm512_cmp_ps_mask(weights, _mm512_setzero_ps(), _CMP_NEQ_UQ) != 0;
}

[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline void AddSixteen(float* sum,
                                                                                                 __m512 weight,
                                                                                                 __m512 value) {
    _mm512_storeu_ps(sum, _mm512_add_ps(_mm512_loadu_ps(sum), _mm512_mul_ps(weight, value)));
}

template <bool full>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline bool SixteenUnclaimed(
    const float* claimed, __m512 base, __m512& unclaimed) {
    if constexpr (!full) unclaimed = _mm512_sub_ps(base, _mm512_loadu_ps(claimed));
    return full || AnyOfSixteenWeighs(unclaimed);
}

template <bool full>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline __m512 WeighSixteen(__m512 loudness,
                                                                                                     __m512 unclaimed) {
    if constexpr (full) return loudness;
    return _mm512_mul_ps(loudness, unclaimed);
}

[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline __m512i LoadSixteenWide(
    const int16_t* levels) {
    return _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(levels)));
}

/// Sixteen cells' cross spectrum of the row's two tracks, from `k` on.
struct SixteenCross {
    __m512 Real, Imaginary;
};

template <typename Row>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline SixteenCross CrossSixteen(
    const Row& row, size_t k) {
    const __m512 ar = LoadSixteenHalves(row.AheadReal + k), ai = LoadSixteenHalves(row.AheadImaginary + k);
    const __m512 br = LoadSixteenHalves(row.BehindReal + k), bi = LoadSixteenHalves(row.BehindImaginary + k);
    return {_mm512_add_ps(_mm512_mul_ps(ar, br), _mm512_mul_ps(ai, bi)),
            _mm512_sub_ps(_mm512_mul_ps(ar, bi), _mm512_mul_ps(ai, br))};
}

[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline __m512 SixteenMagnitude(
    const SixteenCross& cross) {
    return _mm512_sqrt_ps(
        _mm512_add_ps(_mm512_mul_ps(cross.Real, cross.Real), _mm512_mul_ps(cross.Imaginary, cross.Imaginary)));
}

/// Sixteen cells' weights of a pairing both ways, from `k` on: forth into `w`, back into `v`.
template <bool full>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline void WeighBothWaysSixteen(
    const BothWaysRow& row, size_t k, __m512 zero, __m512 backZero, __m512 perRamp, __m512 unclaimed, __m512& w,
    __m512& v) {
    const __m512 ratio = _mm512_sub_ps(LoadSixteenLevels(row.BehindLevel + k), LoadSixteenLevels(row.AheadLevel + k));
    w = WeighSixteen<full>(SixteenLoudness(ratio, zero, perRamp), unclaimed);
    v = WeighSixteen<full>(SixteenLoudness(_mm512_sub_ps(_mm512_setzero_ps(), ratio), backZero, perRamp), unclaimed);
}

/// Sixteen cells' weights of a single pairing, from `k` on.
template <bool full>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline __m512 WeighOneWaySixteen(
    const OneWayRow& row, size_t k, __m512 zero, __m512 alsoZero, __m512 perRamp, __m512 unclaimed) {
    const __m512 level = LoadSixteenLevels(row.Loud + k);
    __m512 w = WeighSixteen<full>(
        SixteenLoudness(_mm512_sub_ps(level, LoadSixteenLevels(row.Against + k)), zero, perRamp), unclaimed);
    if (row.TwoRatios) {
        const __m512 also = SixteenLoudness(_mm512_sub_ps(level, LoadSixteenLevels(row.Also + k)), alsoZero, perRamp);
        w = _mm512_max_ps(WeighSixteen<full>(also, unclaimed), w);
    }
    return w;
}

/// Of `AddBothWaysOf`, the cells from `k` on while four groups of four from `k` lie before `end`.
template <bool full>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline int32_t AddBothWaysBySixteen(
    const BothWaysRow& row, int32_t k, int32_t end) {
    const __m512 base = _mm512_set1_ps(row.Base), zero = _mm512_set1_ps(row.Zero);
    const __m512 backZero = _mm512_set1_ps(row.BackZero), perRamp = _mm512_set1_ps(row.PerRamp);
    for (; k + 12 < end; k += 16) {
        __m512 unclaimed = _mm512_set1_ps(1.0f);
        if (!SixteenUnclaimed<full>(row.Claimed + k, base, unclaimed)) continue;
        __m512 w, v;
        WeighBothWaysSixteen<full>(row, static_cast<size_t>(k), zero, backZero, perRamp, unclaimed, w, v);
        const bool forthWeighs = AnyOfSixteenWeighs(w), backWeighs = AnyOfSixteenWeighs(v);
        if (!forthWeighs && !backWeighs) continue;
        const SixteenCross cross = CrossSixteen(row, static_cast<size_t>(k));
        const __m512 real = cross.Real, imaginary = cross.Imaginary, magnitude = SixteenMagnitude(cross);
        if (forthWeighs) {
            AddSixteen(row.Real + k, w, real);
            AddSixteen(row.Imaginary + k, w, imaginary);
            AddSixteen(row.Norm + k, w, magnitude);
        }
        if (backWeighs) {
            AddSixteen(row.BackReal + k, v, real);
            _mm512_storeu_ps(row.BackImaginary + k,
                             _mm512_sub_ps(_mm512_loadu_ps(row.BackImaginary + k), _mm512_mul_ps(v, imaginary)));
            AddSixteen(row.BackNorm + k, v, magnitude);
        }
    }
    return k;
}

/// Of `AddOneWayOf`, the cells from `k` on while four groups of four from `k` lie before `end`.
template <bool full>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline int32_t AddOneWayBySixteen(
    const OneWayRow& row, int32_t k, int32_t end) {
    const __m512 base = _mm512_set1_ps(row.Base), zero = _mm512_set1_ps(row.Zero);
    const __m512 alsoZero = _mm512_set1_ps(row.AlsoZero), perRamp = _mm512_set1_ps(row.PerRamp);
    for (; k + 12 < end; k += 16) {
        __m512 unclaimed = _mm512_set1_ps(1.0f);
        if (!SixteenUnclaimed<full>(row.Claimed + k, base, unclaimed)) continue;
        const __m512 w = WeighOneWaySixteen<full>(row, static_cast<size_t>(k), zero, alsoZero, perRamp, unclaimed);
        if (!AnyOfSixteenWeighs(w)) continue;
        const SixteenCross cross = CrossSixteen(row, static_cast<size_t>(k));
        AddSixteen(row.Real + k, w, cross.Real);
        AddSixteen(row.Imaginary + k, w, cross.Imaginary);
        AddSixteen(row.Norm + k, w, SixteenMagnitude(cross));
    }
    return k;
}

// Each loop reads a copy of its row, which no store of a sum can reach: the compiler keeps the row's pointers in
// registers, where it read them again from the row after every store. (Eight copies of one noise at 48 kHz, on a busy
// machine: the sums of the pairs both ways took about 7 % less time so, those of a single pairing about a fifth less.)

template <bool full>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] int32_t AddBothWaysSixteen(const BothWaysRow& row, int32_t k,
                                                                                 int32_t end) {
    const BothWaysRow copy = row;
    return AddBothWaysBySixteen<full>(copy, k, end);
}

template <bool full>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] int32_t AddOneWaySixteen(const OneWayRow& row, int32_t k,
                                                                               int32_t end) {
    const OneWayRow copy = row;
    return AddOneWayBySixteen<full>(copy, k, end);
}

/// `AddBothWaysBySixteen` over gathered steps: each step's sixteen cells are one of each bin of the group, so the
/// sums stay in registers, and each lane adds its cells in the order that the rows add them.
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] void AddBothWaysGatheredOf(const BothWaysRow& row,
                                                                                 int32_t steps) {
    const __m512 base = _mm512_set1_ps(row.Base), zero = _mm512_set1_ps(row.Zero);
    const __m512 backZero = _mm512_set1_ps(row.BackZero), perRamp = _mm512_set1_ps(row.PerRamp);
    __m512 sumReal = _mm512_loadu_ps(row.Real), sumImaginary = _mm512_loadu_ps(row.Imaginary);
    __m512 sumNorm = _mm512_loadu_ps(row.Norm), backReal = _mm512_loadu_ps(row.BackReal);
    __m512 backImaginary = _mm512_loadu_ps(row.BackImaginary), backNorm = _mm512_loadu_ps(row.BackNorm);
    for (int32_t step = 0; step < steps; ++step) {
        const size_t k = 16 * static_cast<size_t>(step);
        const __m512 unclaimed = _mm512_sub_ps(base, _mm512_loadu_ps(row.Claimed + k));
        const __mmask16 held = _mm512_cmp_ps_mask(unclaimed, _mm512_setzero_ps(), _CMP_NEQ_UQ);
        __m512 w, v;
        WeighBothWaysSixteen<false>(row, k, zero, backZero, perRamp, unclaimed, w, v);
        const bool forthWeighs = AnyOfSixteenWeighs(w), backWeighs = AnyOfSixteenWeighs(v);
        if (!forthWeighs && !backWeighs) continue;
        const SixteenCross cross = CrossSixteen(row, k);
        const __m512 real = cross.Real, imaginary = cross.Imaginary, magnitude = SixteenMagnitude(cross);
        if (forthWeighs) {
            sumReal = _mm512_mask_add_ps(sumReal, held, sumReal, _mm512_mul_ps(w, real));
            sumImaginary = _mm512_mask_add_ps(sumImaginary, held, sumImaginary, _mm512_mul_ps(w, imaginary));
            sumNorm = _mm512_mask_add_ps(sumNorm, held, sumNorm, _mm512_mul_ps(w, magnitude));
        }
        if (backWeighs) {
            backReal = _mm512_mask_add_ps(backReal, held, backReal, _mm512_mul_ps(v, real));
            backImaginary = _mm512_mask_sub_ps(backImaginary, held, backImaginary, _mm512_mul_ps(v, imaginary));
            backNorm = _mm512_mask_add_ps(backNorm, held, backNorm, _mm512_mul_ps(v, magnitude));
        }
    }
    _mm512_storeu_ps(row.Real, sumReal);
    _mm512_storeu_ps(row.Imaginary, sumImaginary);
    _mm512_storeu_ps(row.Norm, sumNorm);
    _mm512_storeu_ps(row.BackReal, backReal);
    _mm512_storeu_ps(row.BackImaginary, backImaginary);
    _mm512_storeu_ps(row.BackNorm, backNorm);
}

/// `AddOneWayBySixteen` over gathered steps, as `AddBothWaysGatheredOf`.
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] void AddOneWayGatheredOf(const OneWayRow& row, int32_t steps) {
    const __m512 base = _mm512_set1_ps(row.Base), zero = _mm512_set1_ps(row.Zero);
    const __m512 alsoZero = _mm512_set1_ps(row.AlsoZero), perRamp = _mm512_set1_ps(row.PerRamp);
    __m512 sumReal = _mm512_loadu_ps(row.Real), sumImaginary = _mm512_loadu_ps(row.Imaginary);
    __m512 sumNorm = _mm512_loadu_ps(row.Norm);
    for (int32_t step = 0; step < steps; ++step) {
        const size_t k = 16 * static_cast<size_t>(step);
        const __m512 unclaimed = _mm512_sub_ps(base, _mm512_loadu_ps(row.Claimed + k));
        const __mmask16 held = _mm512_cmp_ps_mask(unclaimed, _mm512_setzero_ps(), _CMP_NEQ_UQ);
        const __m512 w = WeighOneWaySixteen<false>(row, k, zero, alsoZero, perRamp, unclaimed);
        if (!AnyOfSixteenWeighs(w)) continue;
        const SixteenCross cross = CrossSixteen(row, k);
        sumReal = _mm512_mask_add_ps(sumReal, held, sumReal, _mm512_mul_ps(w, cross.Real));
        sumImaginary = _mm512_mask_add_ps(sumImaginary, held, sumImaginary, _mm512_mul_ps(w, cross.Imaginary));
        sumNorm = _mm512_mask_add_ps(sumNorm, held, sumNorm, _mm512_mul_ps(w, SixteenMagnitude(cross)));
    }
    _mm512_storeu_ps(row.Real, sumReal);
    _mm512_storeu_ps(row.Imaginary, sumImaginary);
    _mm512_storeu_ps(row.Norm, sumNorm);
}

/// Of `AddRatios`, the cells from `k` on while sixteen from `k` lie before `end`, in the same order. Each cell's entry
/// goes through memory as its address, which each cell's addition then reads: taking the entries out of the registers
/// one by one took about as many instructions as the additions. (Eight copies of one noise at 48 kHz, on a busy
/// machine: the histograms took 6 to 8 % less time so.)
///
/// Where cells of one copy fall into the same entry, each addition waits for the one before it through memory. The
/// entries of the four copies held in a register while all sixteen cells fall into them took the histograms of two
/// identical tracks from 4.7 ms to 1.4, but left those of eight copies of one noise a few samples apart as they were:
/// their ratios lie about 0 dB, the edge of a step, and the cells fall either side of it. Each copy's entry held from
/// one group of four cells to the next, with a blend where it changes, took 4.5 ms on identical tracks and 4.5 where
/// the ratios vary, against 4.7 and 3.8.
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] int32_t AddRatiosSixteen(const int16_t* aLevel,
                                                                               const int16_t* bLevel,
                                                                               const uint16_t* aPower,
                                                                               const uint16_t* bPower, double* entries,
                                                                               int32_t steps, int32_t k, int32_t end) {
    const int32_t copy = 2 * RatioEntries(steps);
    const __m512i offsets =
        _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3), _mm512_set1_epi32(copy));
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i base = _mm512_set1_epi64(static_cast<int64_t>(reinterpret_cast<intptr_t>(entries)));
    for (; k + 16 <= end; k += 16) {
        const __m512i distance =
            _mm512_add_epi32(_mm512_sub_epi32(LoadSixteenWide(aLevel + k), LoadSixteenWide(bLevel + k)),
                             _mm512_set1_epi32(kLowestRatioLevels));
        const __m512i step =
            _mm512_min_epi32(_mm512_set1_epi32(steps),
                             _mm512_max_epi32(_mm512_set1_epi32(-1), _mm512_srai_epi32(distance, kRatioStepsShift)));
        const __mmask16 edge = _mm512_testn_epi32_mask(distance, _mm512_set1_epi32(kLevelsPerRatioStep - 1));
        // Two doubles an entry, two entries a step.
        const __m512i twice = _mm512_slli_epi32(_mm512_add_epi32(step, one), 1);
        const __m512i entry = _mm512_mask_add_epi32(twice, edge, twice, one);
        const __m512i at = _mm512_add_epi32(_mm512_slli_epi32(entry, 1), offsets);
        // The byte addresses of the entries, sixteen of them.
        double* sums[16];
        _mm512_storeu_si512(
            sums, _mm512_add_epi64(base, _mm512_slli_epi64(_mm512_cvtepi32_epi64(_mm512_castsi512_si256(at)), 3)));
        _mm512_storeu_si512(
            sums + 8,
            _mm512_add_epi64(base, _mm512_slli_epi64(_mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(at, 1)), 3)));
        // Read back from memory rather than out of the registers.
        asm("" : "+m"(sums));
        const __m512 a = LoadSixteenHalves(aPower + k), b = LoadSixteenHalves(bPower + k);
        const __m512d aLow = _mm512_cvtps_pd(_mm512_castps512_ps256(a)),
                      bLow = _mm512_cvtps_pd(_mm512_castps512_ps256(b));
        const __m512d aHigh = _mm512_cvtps_pd(_mm512_extractf32x8_ps(a, 1)),
                      bHigh = _mm512_cvtps_pd(_mm512_extractf32x8_ps(b, 1));
        // Each cell's two powers in a lane of two doubles: cells 0, 2, 4 and 6 of each eight, then 1, 3, 5 and 7.
        const __m512d halves[4] = {_mm512_unpacklo_pd(aLow, bLow), _mm512_unpackhi_pd(aLow, bLow),
                                   _mm512_unpacklo_pd(aHigh, bHigh), _mm512_unpackhi_pd(aHigh, bHigh)};
        double cells[32];
        for (int32_t part = 0; part < 2; ++part) {
            // Cells 2c and 2c + 1 of the eight lie in lane c of the even and the odd half.
            const __m512d even = halves[2 * part], odd = halves[2 * part + 1];
            _mm512_storeu_pd(cells + 16 * part,
                             _mm512_permutex2var_pd(even, _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), odd));
            _mm512_storeu_pd(cells + 16 * part + 8,
                             _mm512_permutex2var_pd(even, _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15), odd));
        }
#pragma GCC unroll 16
        for (int32_t cell = 0; cell < 16; ++cell) {
            double* sum = sums[cell];
            _mm_storeu_pd(sum, _mm_add_pd(_mm_loadu_pd(sum), _mm_loadu_pd(cells + 2 * cell)));
        }
    }
    return k;
}

}  // namespace

bool HasSixteenFloats() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
}

// A row that every cell weighs fully for, as every row does before the first claim, reads no claims and multiplies no
// weight by 1. (Eight copies of one noise at 48 kHz, on a busy machine: the sums of the pairs of every track took 11.5
// to 12 ms, so 10.6 to 11.1.)
[[gnu::target("avx2")]] int32_t AddBothWays(const BothWaysRow& row, int32_t k, int32_t end) {
    static const bool sixteen = HasSixteenFloats();
    if (sixteen) k = row.Full ? AddBothWaysSixteen<true>(row, k, end) : AddBothWaysSixteen<false>(row, k, end);
    const BothWaysRow copy = row;
    return copy.Full ? AddBothWaysOf<true>(copy, k, end) : AddBothWaysOf<false>(copy, k, end);
}

[[gnu::target("avx2")]] int32_t AddOneWay(const OneWayRow& row, int32_t k, int32_t end) {
    static const bool sixteen = HasSixteenFloats();
    if (sixteen) k = row.Full ? AddOneWaySixteen<true>(row, k, end) : AddOneWaySixteen<false>(row, k, end);
    const OneWayRow copy = row;
    return copy.Full ? AddOneWayOf<true>(copy, k, end) : AddOneWayOf<false>(copy, k, end);
}

void AddBothWaysGathered(const BothWaysRow& row, int32_t steps) {
    const BothWaysRow copy = row;
    AddBothWaysGatheredOf(copy, steps);
}

void AddOneWayGathered(const OneWayRow& row, int32_t steps) {
    const OneWayRow copy = row;
    AddOneWayGatheredOf(copy, steps);
}

namespace {

/// The lanes of sixteen weights that weigh anything, `base` less each.
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl"), gnu::always_inline]] inline __mmask16 Weighs(const float* weights,
                                                                                                  __m512 base) {
    return _mm512_cmp_ps_mask(_mm512_sub_ps(base, _mm512_loadu_ps(weights)), _mm512_setzero_ps(), _CMP_NEQ_UQ);
}

}  // namespace

[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] void ListWeighed(const float* weights, float base, int32_t frames,
                                                                       int32_t bins, std::vector<int32_t>& steps,
                                                                       std::vector<int32_t>& cells,
                                                                       std::vector<int32_t>& slots) {
    const int32_t groups = bins / 16;
    const auto row = static_cast<size_t>(bins);
    const __m512 from = _mm512_set1_ps(base);
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Of each bin, its cells so far: first to count the steps of each group, then to place each cell in its lane.
    std::vector<int32_t> counts(static_cast<size_t>(bins), 0);
    size_t listed = 0;
    for (int32_t f = 0; f < frames; ++f) {
        for (int32_t g = 0; g < groups; ++g) {
            int32_t* count = counts.data() + 16 * g;
            const __mmask16 any = Weighs(weights + f * row + 16 * g, from);
            const __m512i before = _mm512_loadu_si512(count);
            _mm512_storeu_si512(count, _mm512_mask_add_epi32(before, any, before, one));
            listed += static_cast<size_t>(__builtin_popcount(any));
        }
    }
    steps.resize(static_cast<size_t>(groups) + 1);
    steps[0] = 0;
    for (int32_t g = 0; g < groups; ++g) {
        int32_t* count = counts.data() + 16 * g;
        steps[static_cast<size_t>(g) + 1] =
            steps[static_cast<size_t>(g)] + _mm512_reduce_max_epi32(_mm512_loadu_si512(count));
        _mm512_storeu_si512(count, _mm512_setzero_si512());
    }
    // Sixteen more, which each compressed store may write in full.
    cells.resize(listed + 16);
    slots.resize(listed + 16);
    size_t at = 0;
    for (int32_t f = 0; f < frames; ++f) {
        for (int32_t g = 0; g < groups; ++g) {
            const __mmask16 any = Weighs(weights + f * row + 16 * g, from);
            if (any == 0) continue;
            int32_t* count = counts.data() + 16 * g;
            const __m512i before = _mm512_loadu_si512(count);
            const __m512i first = _mm512_set1_epi32(steps[static_cast<size_t>(g)]);
            const __m512i slot = _mm512_add_epi32(_mm512_slli_epi32(_mm512_add_epi32(before, first), 4), lanes);
            const __m512i cell = _mm512_add_epi32(_mm512_set1_epi32(f * bins + 16 * g), lanes);
            _mm512_storeu_si512(cells.data() + at, _mm512_maskz_compress_epi32(any, cell));
            _mm512_storeu_si512(slots.data() + at, _mm512_maskz_compress_epi32(any, slot));
            at += static_cast<size_t>(__builtin_popcount(any));
            _mm512_storeu_si512(count, _mm512_mask_add_epi32(before, any, before, one));
        }
    }
    cells.resize(listed);
    slots.resize(listed);
}

[[gnu::target("avx2")]] int32_t AddRatios(const int16_t* aLevel, const int16_t* bLevel, const uint16_t* aPower,
                                          const uint16_t* bPower, double* entries, int32_t steps, int32_t k,
                                          int32_t end) {
    // Each cell's entry within its neighbour's copy, found for eight cells at once: what is left to do one cell at a
    // time is one addition of the two powers side by side, where a histogram for each way took two.
    static const bool sixteen = HasSixteenFloats();
    if (sixteen) k = AddRatiosSixteen(aLevel, bLevel, aPower, bPower, entries, steps, k, end);
    const int32_t copy = 2 * RatioEntries(steps);
    const __m256i offsets = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3), _mm256_set1_epi32(copy));
    const __m256i one = _mm256_set1_epi32(1);
    for (; k + 8 <= end; k += 8) {
        const __m256i distance = _mm256_add_epi32(_mm256_sub_epi32(LoadWide(aLevel + k), LoadWide(bLevel + k)),
                                                  _mm256_set1_epi32(kLowestRatioLevels));
        const __m256i step =
            _mm256_min_epi32(_mm256_set1_epi32(steps),
                             _mm256_max_epi32(_mm256_set1_epi32(-1), _mm256_srai_epi32(distance, kRatioStepsShift)));
        const __m256i edge = _mm256_and_si256(
            one, _mm256_cmpeq_epi32(_mm256_and_si256(distance, _mm256_set1_epi32(kLevelsPerRatioStep - 1)),
                                    _mm256_setzero_si256()));
        // Two doubles an entry, two entries a step.
        const __m256i entry = _mm256_add_epi32(_mm256_slli_epi32(_mm256_add_epi32(step, one), 1), edge);
        int32_t at[8];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi32(_mm256_slli_epi32(entry, 1), offsets));
        const __m256 a = LoadHalves(aPower + k), b = LoadHalves(bPower + k);
        const __m256d aLow = _mm256_cvtps_pd(_mm256_castps256_ps128(a)),
                      bLow = _mm256_cvtps_pd(_mm256_castps256_ps128(b));
        const __m256d aHigh = _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1)),
                      bHigh = _mm256_cvtps_pd(_mm256_extractf128_ps(b, 1));
        // Each cell's two powers in a lane of two doubles: cells 0 and 2 of each four, then 1 and 3.
        const __m256d evenLow = _mm256_unpacklo_pd(aLow, bLow), oddLow = _mm256_unpackhi_pd(aLow, bLow);
        const __m256d evenHigh = _mm256_unpacklo_pd(aHigh, bHigh), oddHigh = _mm256_unpackhi_pd(aHigh, bHigh);
        const __m128d cells[8] = {_mm256_castpd256_pd128(evenLow),    _mm256_castpd256_pd128(oddLow),
                                  _mm256_extractf128_pd(evenLow, 1),  _mm256_extractf128_pd(oddLow, 1),
                                  _mm256_castpd256_pd128(evenHigh),   _mm256_castpd256_pd128(oddHigh),
                                  _mm256_extractf128_pd(evenHigh, 1), _mm256_extractf128_pd(oddHigh, 1)};
#pragma GCC unroll 8
        for (int32_t cell = 0; cell < 8; ++cell) {
            double* sums = entries + at[cell];
            _mm_storeu_pd(sums, _mm_add_pd(_mm_loadu_pd(sums), cells[cell]));
        }
    }
    return k;
}

}  // namespace syncor_wide
