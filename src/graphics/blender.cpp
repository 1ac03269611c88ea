#include "graphics/blender.h"

#include <emmintrin.h>

#include "graphics/color_op.h"

namespace {

// Alphablend is nearly all that the editor draws, so it gets SSE2, which every 64-bit processor has. A vector holds
// four pixels. Blue and red are mixed in its even bytes and green and alpha in its odd ones, each widened to 16 bits.
constexpr int32_t kVectorPixels = 4;

__m128i LoadPixels(const RColor* pixels) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
}

__m128i EvenBytes(__m128i pixels) {
    return _mm_and_si128(pixels, _mm_set1_epi16(0x00FF));
}

__m128i OddBytes(__m128i pixels) {
    return _mm_srli_epi16(pixels, 8);
}

/// The source's share of `MixBytes` for four pixels, which a fill computes only once.
class VectorMix {
public:
    /// `strength` has one 32-bit value per pixel.
    VectorMix(__m128i source, __m128i strength) {
        const __m128i twice = _mm_or_si128(strength, _mm_slli_epi32(strength, 16));
        EvenTerm = _mm_mullo_epi16(EvenBytes(source), twice);
        EvenWeight = _mm_sub_epi16(_mm_set1_epi16(255), twice);
        // The pixel's alpha stays: it takes nothing of the source and 256/256 of itself.
        OddTerm = _mm_mullo_epi16(OddBytes(source), strength);
        OddWeight = _mm_sub_epi16(_mm_set1_epi32(256 << 16 | 255), strength);
    }

    void ApplyTo(RColor* pixels) const {
        const __m128i old = LoadPixels(pixels);
        const __m128i even = _mm_add_epi16(_mm_mullo_epi16(EvenBytes(old), EvenWeight), EvenTerm);
        const __m128i odd = _mm_add_epi16(_mm_mullo_epi16(OddBytes(old), OddWeight), OddTerm);
        const __m128i mixed = _mm_or_si128(OddBytes(even), _mm_andnot_si128(_mm_set1_epi16(0x00FF), odd));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), mixed);
    }

private:
    __m128i EvenTerm, EvenWeight, OddTerm, OddWeight;
};

/// Returns how many pixels it has done.
int32_t AlphablendFillVectors(RColor* row, int32_t count, RColor color) {
    const VectorMix mix(_mm_set1_epi32(static_cast<int32_t>(color.ToARGB())), _mm_set1_epi32(color.Alpha));
    int32_t x = 0;
    for (; count - x >= kVectorPixels; x += kVectorPixels) mix.ApplyTo(row + x);
    return x;
}

/// Returns how many pixels it has done.
int32_t AlphablendBlitVectors(RColor* row, const RColor* source, int32_t count, uint8_t opacity) {
    const __m128i factor = _mm_set1_epi32(opacity);
    int32_t x = 0;
    for (; count - x >= kVectorPixels; x += kVectorPixels) {
        const __m128i pixels = LoadPixels(source + x);
        const __m128i scaled = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi32(pixels, 24), factor), factor);
        VectorMix(pixels, _mm_srli_epi16(scaled, 8)).ApplyTo(row + x);
    }
    return x;
}

template <RColorOp Op>
void FillRow(RColor* row, int32_t count, RColor color) {
    int32_t x = 0;
    if constexpr (Op == RColorOp::Alphablend) x = AlphablendFillVectors(row, count, color);
    for (; x < count; ++x) row[x] = color_op::Blend<Op>(row[x], color);
}

template <RColorOp Op>
void MaskRow(RColor* row, const uint8_t* coverage, int32_t count, RColor color) {
    for (int32_t x = 0; x < count; ++x) BlendPixel<Op>(row[x], color, coverage[x]);
}

template <RColorOp Op>
void BlitRow(RColor* row, const RColor* source, int32_t count, uint8_t opacity) {
    int32_t x = 0;
    if constexpr (Op == RColorOp::Alphablend) x = AlphablendBlitVectors(row, source, count, opacity);
    for (; x < count; ++x) BlendPixel<Op>(row[x], source[x], opacity);
}

template <RColorOp Op>
constexpr RBlender kBlender{BlendPixel<Op>, FillRow<Op>, MaskRow<Op>, BlitRow<Op>};

}  // namespace

const RBlender* RBlender::Find(RColorOp op) {
    const RBlender* found = nullptr;
    WithColorOp(op, [&]<RColorOp Op>() { found = &kBlender<Op>; });
    return found;
}
