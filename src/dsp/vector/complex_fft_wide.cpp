#include <immintrin.h>

#include "dsp/vector/complex_fft.h"

// The passes of ComplexTransform in registers of eight floats, which only these functions use: the rest of the
// program runs on any x86-64 processor. Each operation is the one that the four-float passes make, on two of their
// steps at once, so that the results are the same to the bit. The helpers are inlined into the passes, which keep
// every value in registers or in the arrays.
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

}  // namespace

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
