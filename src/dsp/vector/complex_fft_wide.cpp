#include <immintrin.h>

#include "dsp/vector/complex_fft.h"

// The passes of ComplexTransform, and the points that the inverse correlation transforms, in registers of eight
// floats, which only these functions use: the rest of the program runs on any x86-64 processor. Each operation is
// the one that the four-float code makes, on two of its steps at once, so that the results are the same to the bit.
// The helpers are inlined, and each loop holds no more values than the registers take, so that nothing is spilled.
// Where something still is, the Windows build keeps its stack aligned to 16 bytes only, and an aligned move of a
// register of eight floats to or from it would fault: that build assembles this file with every aligned vector move
// written as an unaligned one (see the dsp lines of src/CMakeLists.txt), so no such move can reach the object.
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

/// `a` times the twiddle `w`.
[[gnu::target("avx"), gnu::always_inline]] inline Complex8 Turn(const Complex8& a, const std::complex<float>& w) {
    return Multiply(a, {_mm256_set1_ps(w.real()), _mm256_set1_ps(w.imag())});
}

/// The conjugates of eight bins of `a` times those of `b`.
[[gnu::target("avx"), gnu::always_inline]] inline Complex8 CorrelatePairs8(const float* a, const float* b) {
    const Complex8 x = LoadPairs8(a);
    return Multiply({x.Re, _mm256_sub_ps(_mm256_setzero_ps(), x.Im)}, LoadPairs8(b));
}

/// `_MM_TRANSPOSE4_PS` in each half of the registers.
[[gnu::target("avx"), gnu::always_inline]] inline void Transpose(__m256& a, __m256& b, __m256& c, __m256& d) {
    const __m256 ab0 = _mm256_unpacklo_ps(a, b), cd0 = _mm256_unpacklo_ps(c, d);
    const __m256 ab1 = _mm256_unpackhi_ps(a, b), cd1 = _mm256_unpackhi_ps(c, d);
    a = _mm256_shuffle_ps(ab0, cd0, _MM_SHUFFLE(1, 0, 1, 0));
    b = _mm256_shuffle_ps(ab0, cd0, _MM_SHUFFLE(3, 2, 3, 2));
    c = _mm256_shuffle_ps(ab1, cd1, _MM_SHUFFLE(1, 0, 1, 0));
    d = _mm256_shuffle_ps(ab1, cd1, _MM_SHUFFLE(3, 2, 3, 2));
}

/// The four 16-float groups from `at` on as two registers' halves: the first and third, then the second and fourth.
[[gnu::target("avx"), gnu::always_inline]] inline void LoadTwoGroups(const float* at, __m256& a, __m256& b, __m256& c,
                                                                     __m256& d) {
    const __m256 first = _mm256_loadu_ps(at), second = _mm256_loadu_ps(at + 8);
    const __m256 third = _mm256_loadu_ps(at + 16), fourth = _mm256_loadu_ps(at + 24);
    a = _mm256_permute2f128_ps(first, third, 0x20);
    b = _mm256_permute2f128_ps(first, third, 0x31);
    c = _mm256_permute2f128_ps(second, fourth, 0x20);
    d = _mm256_permute2f128_ps(second, fourth, 0x31);
}

/// The twiddles of two groups of `JoinLanes`.
[[gnu::target("avx"), gnu::always_inline]] inline Complex8 TwoTwiddles(const Complex4& first, const Complex4& second) {
    return {_mm256_set_m128(second.Re.Lanes, first.Re.Lanes), _mm256_set_m128(second.Im.Lanes, first.Im.Lanes)};
}

/// Eight complex numbers into memory as pairs.
[[gnu::target("avx"), gnu::always_inline]] inline void StorePairs8(float* pairs, __m256 real, __m256 imaginary) {
    const __m256 low = _mm256_unpacklo_ps(real, imaginary), high = _mm256_unpackhi_ps(real, imaginary);
    _mm256_storeu_ps(pairs, _mm256_permute2f128_ps(low, high, 0x20));
    _mm256_storeu_ps(pairs + 8, _mm256_permute2f128_ps(low, high, 0x31));
}

/// The bins `bin` to `bin` + 7 of each quarter of the spectrum, as `JoinLanes` makes them with its `twiddles`.
[[gnu::target("avx"), gnu::always_inline]] inline void JoinTwoGroups(SplitArray from,
                                                                     const std::array<Complex4, 3>* twiddles,
                                                                     int64_t bin, Complex8 (&bins)[4]) {
    Complex8 &a = bins[0], &b = bins[1], &c = bins[2], &d = bins[3];
    LoadTwoGroups(from.Re + 4 * bin, a.Re, b.Re, c.Re, d.Re);
    LoadTwoGroups(from.Im + 4 * bin, a.Im, b.Im, c.Im, d.Im);
    Transpose(a.Re, b.Re, c.Re, d.Re);
    Transpose(a.Im, b.Im, c.Im, d.Im);
    const auto &first = twiddles[bin / 4], &second = twiddles[bin / 4 + 1];
    b = Multiply(b, TwoTwiddles(first[0], second[0]));
    c = Multiply(c, TwoTwiddles(first[1], second[1]));
    d = Multiply(d, TwoTwiddles(first[2], second[2]));
    Butterfly(a, b, c, d);
}

/// Eight radix-4 butterflies: the bins from `in` on in each quarter of `from`, into `out` and the three places
/// `stride` apart after it in `to`, all but the first turned by the pass's `twiddles`.
[[gnu::target("avx"), gnu::always_inline]] inline void Radix4Eight(SplitArray from, SplitArray to, int64_t in,
                                                                   int64_t out, int64_t quarter, int64_t stride,
                                                                   const std::array<std::complex<float>, 3>& twiddles) {
    Complex8 a = Load(from, in), b = Load(from, in + quarter);
    Complex8 c = Load(from, in + 2 * quarter), d = Load(from, in + 3 * quarter);
    Butterfly(a, b, c, d);
    Store(to, out, a);
    Store(to, out + stride, Turn(b, twiddles[0]));
    Store(to, out + 2 * stride, Turn(c, twiddles[1]));
    Store(to, out + 3 * stride, Turn(d, twiddles[2]));
}

}  // namespace

void ComplexTransform::WideJoinLanes(SplitArray from, SplitArray to) const {
    const int64_t quarter = Size / 4;
    for (int64_t bin = 0; bin < quarter; bin += 8) {
        Complex8 bins[4];
        JoinTwoGroups(from, JoinTwiddles.data(), bin, bins);
        for (int32_t k = 0; k < 4; ++k) Store(to, bin + k * quarter, bins[k]);
    }
}

void ComplexTransform::WideJoinLanesIntoSwappedPairs(SplitArray from, float* pairs, float scale) const {
    const int64_t quarter = Size / 4;
    const __m256 factor = _mm256_set1_ps(scale);
    for (int64_t bin = 0; bin < quarter; bin += 8) {
        Complex8 bins[4];
        JoinTwoGroups(from, JoinTwiddles.data(), bin, bins);
        for (int32_t k = 0; k < 4; ++k) {
            StorePairs8(pairs + 2 * (bin + k * quarter), _mm256_mul_ps(bins[k].Im, factor),
                        _mm256_mul_ps(bins[k].Re, factor));
        }
    }
}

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
            Radix4Eight(from, to, in, out, quarter, stride, twiddles);
        }
    }
}

void ComplexTransform::WideButterflies(SplitArray from, SplitArray to, int32_t stride, const int32_t* butterflies,
                                       size_t count) const {
    const int64_t quarter = Size / 4, half = Size / 2;
    for (size_t k = 0; k < count; ++k) {
        const int32_t butterfly = butterflies[k];
        const bool pair = butterfly % 2 == 0 && k + 1 < count && butterflies[k + 1] == butterfly + 1;
        const int64_t in = 4 * static_cast<int64_t>(butterfly);
        if (stride > quarter) {
            if (pair) {
                const Complex8 a = Load(from, in), b = Load(from, in + half);
                Store(to, in, Add(a, b));
                Store(to, in + half, Subtract(a, b));
            } else {
                const Complex4 a = from.Load(in), b = from.Load(in + half);
                to.Store(in, a + b);
                to.Store(in + half, a - b);
            }
        } else {
            const int64_t start = in - in % stride, out = 3 * start + in;
            const auto& twiddles = PassTwiddles[start / 4];
            if (pair) {
                Radix4Eight(from, to, in, out, quarter, stride, twiddles);
            } else {
                Complex4 a = from.Load(in), b = from.Load(in + quarter);
                Complex4 c = from.Load(in + 2 * quarter), d = from.Load(in + 3 * quarter);
                fft::Butterfly(a, b, c, d);
                to.Store(out, a);
                to.Store(out + stride, b * Broadcast(twiddles[0]));
                to.Store(out + 2 * stride, c * Broadcast(twiddles[1]));
                to.Store(out + 3 * stride, d * Broadcast(twiddles[2]));
            }
        }
        k += pair;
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
