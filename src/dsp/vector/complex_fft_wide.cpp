#include <immintrin.h>

#include "dsp/vector/complex_fft.h"

// The passes of ComplexTransform, and the points that the inverse correlation transforms, in registers of eight
// floats, which only these functions use: the rest of the program runs on any x86-64 processor. Each operation is
// the one that the four-float code makes, on two of its steps at once, so that the results are the same to the bit.
// The helpers are inlined, and each loop holds no more values than the registers take: the Windows build keeps its
// stack aligned to 16 bytes only, and a register of eight floats spilled there could fault.
namespace fft {

namespace {

struct Complex8 {
    __m256 Re;
    __m256 Im;
};

[[gnu::target("avx"), gnu::always_inline]] inline Complex8 Load(SplitArray array, int64_t i) {
    return {_mm256_loadu_ps(array.Re + i), _mm256_loadu_ps(array.Im + i)};
}

[[gnu::target("avx"), gnu::always_inline]] inline void Store(SplitArray array, int64_t i, const Complex8& values) {
    _mm256_storeu_ps(array.Re + i, values.Re);
    _mm256_storeu_ps(array.Im + i, values.Im);
}

[[gnu::target("avx"), gnu::always_inline]] inline Complex8 Add(const Complex8& a, const Complex8& b) {
    return {_mm256_add_ps(a.Re, b.Re), _mm256_add_ps(a.Im, b.Im)};
}

[[gnu::target("avx"), gnu::always_inline]] inline Complex8 Subtract(const Complex8& a, const Complex8& b) {
    return {_mm256_sub_ps(a.Re, b.Re), _mm256_sub_ps(a.Im, b.Im)};
}

/// `a` times the twiddle `w`, as `Complex4`'s product forms it.
[[gnu::target("avx"), gnu::always_inline]] inline Complex8 Turn(const Complex8& a, const std::complex<float>& w) {
    const __m256 re = _mm256_set1_ps(w.real()), im = _mm256_set1_ps(w.imag());
    return {_mm256_sub_ps(_mm256_mul_ps(a.Re, re), _mm256_mul_ps(a.Im, im)),
            _mm256_add_ps(_mm256_mul_ps(a.Re, im), _mm256_mul_ps(a.Im, re))};
}

/// The four-point transform of the four-float passes.
[[gnu::target("avx"), gnu::always_inline]] inline void Butterfly(Complex8& a, Complex8& b, Complex8& c, Complex8& d) {
    const Complex8 evenSum = Add(a, c), evenDifference = Subtract(a, c);
    const Complex8 oddSum = Add(b, d), oddDifference = Subtract(b, d);
    a = Add(evenSum, oddSum);
    b = {_mm256_add_ps(evenDifference.Re, oddDifference.Im), _mm256_sub_ps(evenDifference.Im, oddDifference.Re)};
    c = Subtract(evenSum, oddSum);
    d = {_mm256_sub_ps(evenDifference.Re, oddDifference.Im), _mm256_add_ps(evenDifference.Im, oddDifference.Re)};
}

/// Eight complex numbers that lie in memory as pairs.
[[gnu::target("avx"), gnu::always_inline]] inline Complex8 LoadPairs8(const float* pairs) {
    const __m256 first = _mm256_loadu_ps(pairs), second = _mm256_loadu_ps(pairs + 8);
    const __m256 low = _mm256_permute2f128_ps(first, second, 0x20), high = _mm256_permute2f128_ps(first, second, 0x31);
    return {_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)),
            _mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))};
}

[[gnu::target("avx"), gnu::always_inline]] inline __m256 Reversed(__m256 lanes) {
    return _mm256_permute_ps(_mm256_permute2f128_ps(lanes, lanes, 0x01), _MM_SHUFFLE(0, 1, 2, 3));
}

[[gnu::target("avx"), gnu::always_inline]] inline Complex8 Reversed(const Complex8& values) {
    return {Reversed(values.Re), Reversed(values.Im)};
}

/// `a` times `b`, as `Complex4`'s product forms it.
[[gnu::target("avx"), gnu::always_inline]] inline Complex8 Multiply(const Complex8& a, const Complex8& b) {
    return {_mm256_sub_ps(_mm256_mul_ps(a.Re, b.Re), _mm256_mul_ps(a.Im, b.Im)),
            _mm256_add_ps(_mm256_mul_ps(a.Re, b.Im), _mm256_mul_ps(a.Im, b.Re))};
}

/// The conjugates of eight bins of `a` times those of `b`.
[[gnu::target("avx"), gnu::always_inline]] inline Complex8 CorrelatePairs8(const float* a, const float* b) {
    const Complex8 x = LoadPairs8(a);
    return Multiply({x.Re, _mm256_sub_ps(_mm256_setzero_ps(), x.Im)}, LoadPairs8(b));
}

}  // namespace

void WideCorrelationPoints(SplitArray points, const float* a, const float* b, const Complex4* twiddles, int64_t half) {
    for (int64_t bin = 1, mirror = half - 8; bin < half / 2; bin += 8, mirror -= 8, twiddles += 2) {
        const Complex8 x = CorrelatePairs8(a + 2 * bin, b + 2 * bin);
        const Complex8 y = Reversed(CorrelatePairs8(a + 2 * mirror, b + 2 * mirror));
        const Complex8 even = {_mm256_add_ps(x.Re, y.Re), _mm256_sub_ps(x.Im, y.Im)};
        const __m256 turnRe = _mm256_set_m128(twiddles[1].Re.Lanes, twiddles[0].Re.Lanes);
        const __m256 turnIm = _mm256_set_m128(twiddles[1].Im.Lanes, twiddles[0].Im.Lanes);
        const Complex8 odd = Multiply({_mm256_sub_ps(x.Re, y.Re), _mm256_add_ps(x.Im, y.Im)},
                                      {turnRe, _mm256_sub_ps(_mm256_setzero_ps(), turnIm)});
        Store(points, bin, {_mm256_sub_ps(even.Re, odd.Im), _mm256_add_ps(even.Im, odd.Re)});
        Store(points, mirror, Reversed(Complex8{_mm256_add_ps(even.Re, odd.Im), _mm256_sub_ps(odd.Re, even.Im)}));
    }
}

bool HasWideVectors() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

void ComplexTransform::WideRadix4Pass(SplitArray from, SplitArray to, int32_t stride) const {
    const int64_t quarter = Size / 4;
    for (int64_t start = 0; start < quarter; start += stride) {
        const auto& twiddles = PassTwiddles[start / 4];
        for (int64_t in = start, out = 4 * start; in < start + stride; in += 8, out += 8) {
            Complex8 a = Load(from, in), b = Load(from, in + quarter);
            Complex8 c = Load(from, in + 2 * quarter), d = Load(from, in + 3 * quarter);
            Butterfly(a, b, c, d);
            Store(to, out, a);
            Store(to, out + stride, Turn(b, twiddles[0]));
            Store(to, out + 2 * stride, Turn(c, twiddles[1]));
            Store(to, out + 3 * stride, Turn(d, twiddles[2]));
        }
    }
}

void ComplexTransform::WideRadix2Pass(SplitArray from, SplitArray to) const {
    const int64_t half = Size / 2;
    for (int64_t i = 0; i < half; i += 8) {
        const Complex8 a = Load(from, i), b = Load(from, i + half);
        Store(to, i, Add(a, b));
        Store(to, i + half, Subtract(a, b));
    }
}

}  // namespace fft
