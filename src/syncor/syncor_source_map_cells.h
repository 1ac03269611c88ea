#pragma once

#include <immintrin.h>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "dsp/vector/float4.h"
#include "syncor/syncor_source_map.h"

// How the files of `SyncorSourceMap` keep and read a cell: its spectrum, power and level in 16 bits each, and the
// sums over every cell that keep the same bits however they are vectorised. Only those files include it.

namespace syncor_cells {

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

}  // namespace syncor_cells

template <typename Term>
double SyncorSourceMap::SumClaim(const Term& term) const {
    return ClaimListed ? syncor_cells::SumListedCells(Claiming.size(), ClaimCells, term)
                       : syncor_cells::SumCells(Claiming.size(), term);
}
