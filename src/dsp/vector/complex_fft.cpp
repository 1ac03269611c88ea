#include "dsp/vector/complex_fft.h"

#include <numbers>
#include <utility>

namespace fft {

namespace {

/// The transform of four points, in place.
inline void Butterfly(Complex4& a, Complex4& b, Complex4& c, Complex4& d) {
    const Complex4 evenSum = a + c;
    const Complex4 evenDifference = a - c;
    const Complex4 oddSum = b + d;
    const Complex4 oddDifference = b - d;
    a = evenSum + oddSum;
    b = {evenDifference.Re + oddDifference.Im, evenDifference.Im - oddDifference.Re};
    c = evenSum - oddSum;
    d = {evenDifference.Re - oddDifference.Im, evenDifference.Im + oddDifference.Re};
}

Complex4 Broadcast(const std::complex<float>& value) {
    return {value.real(), value.imag()};
}

}  // namespace

UnitRoots::UnitRoots(int32_t n) {
    const double angle = -2 * std::numbers::pi / n;
    for (int32_t power = 0; power < n; power += kFineCount) Coarse.push_back(std::polar(1.0, angle * power));
    for (int32_t power = 0; power < kFineCount; ++power) Fine.push_back(std::polar(1.0, angle * power));
}

std::complex<float> UnitRoots::Get(int32_t power) const {
    return std::complex<float>(Coarse[power / kFineCount] * Fine[power % kFineCount]);
}

Complex4 UnitRoots::GetFour(int32_t first, int32_t step) const {
    const auto a = Get(first), b = Get(first + step), c = Get(first + 2 * step), d = Get(first + 3 * step);
    return {_mm_setr_ps(a.real(), b.real(), c.real(), d.real()), _mm_setr_ps(a.imag(), b.imag(), c.imag(), d.imag())};
}

ComplexTransform::ComplexTransform(int32_t size)
    : WideVectors(HasWideVectors()), Size(size), PassTwiddles(size / 16), JoinTwiddles(size / 16) {
    const UnitRoots roots(size);
    for (int32_t i = 0; i < size / 16; ++i) {
        for (int32_t power = 1; power <= 3; ++power) {
            PassTwiddles[i][power - 1] = roots.Get(4 * i * power);
            JoinTwiddles[i][power - 1] = roots.GetFour(4 * i * power, power);
        }
    }
}

SplitArray ComplexTransform::Run(SplitArray data, SplitArray spare) const {
    const SplitArray lanes = RunLanes(data, spare, 4), into = lanes.Re == data.Re ? spare : data;
    JoinLanesInto(lanes, into);
    return into;
}

SplitArray ComplexTransform::RunOnPairs(const float* pairs, SplitArray data, SplitArray spare) const {
    Radix4Pass([pairs](int64_t i) { return LoadPairs(pairs + 2 * i); }, data, 4);
    const SplitArray lanes = RunLanes(data, spare, 16), into = lanes.Re == data.Re ? spare : data;
    JoinLanesInto(lanes, into);
    return into;
}

void ComplexTransform::RunIntoSwappedPairs(SplitArray data, SplitArray spare, float* pairs, float scale) const {
    const SplitArray lanes = RunLanes(data, spare, 4);
    if (WideVectors && Size >= 32) return WideJoinLanesIntoSwappedPairs(lanes, pairs, scale);
    const Float4 factor(scale);
    JoinLanes(lanes, [pairs, factor](int64_t bin, const Complex4& values) {
        StorePairs(pairs + 2 * bin, {values.Im * factor, values.Re * factor});
    });
}

void ComplexTransform::JoinLanesInto(SplitArray from, SplitArray to) const {
    if (WideVectors && Size >= 32) return WideJoinLanes(from, to);
    JoinLanes(from, [to](int64_t bin, const Complex4& values) { to.Store(bin, values); });
}

SplitArray ComplexTransform::RunLanes(SplitArray data, SplitArray spare, int32_t stride) const {
    for (; stride <= Size / 4; stride *= 4) {
        if (WideVectors && stride >= 8) {
            WideRadix4Pass(data, spare, stride);
        } else {
            Radix4Pass([data](int64_t i) { return data.Load(i); }, spare, stride);
        }
        std::swap(data, spare);
    }
    if (stride < Size) {
        if (WideVectors) {
            WideRadix2Pass(data, spare);
        } else {
            Radix2Pass(data, spare);
        }
        std::swap(data, spare);
    }
    return data;
}

/// Splits each of `stride` interleaved transforms into four of a quarter of the length; `load(i)` gives the four
/// points from i on.
template <typename Load>
void ComplexTransform::Radix4Pass(const Load& load, SplitArray to, int32_t stride) const {
    const int64_t quarter = Size / 4;
    for (int64_t start = 0; start < quarter; start += stride) {
        const auto& twiddles = PassTwiddles[start / 4];
        const Complex4 w1 = Broadcast(twiddles[0]), w2 = Broadcast(twiddles[1]), w3 = Broadcast(twiddles[2]);
        for (int64_t in = start, out = 4 * start; in < start + stride; in += 4, out += 4) {
            Complex4 a = load(in), b = load(in + quarter);
            Complex4 c = load(in + 2 * quarter), d = load(in + 3 * quarter);
            Butterfly(a, b, c, d);
            to.Store(out, a);
            to.Store(out + stride, b * w1);
            to.Store(out + 2 * stride, c * w2);
            to.Store(out + 3 * stride, d * w3);
        }
    }
}

/// Finishes transforms of two points.
void ComplexTransform::Radix2Pass(SplitArray from, SplitArray to) const {
    const int64_t half = Size / 2;
    for (int64_t i = 0; i < half; i += 4) {
        const Complex4 a = from.Load(i), b = from.Load(i + half);
        to.Store(i, a + b);
        to.Store(i + half, a - b);
    }
}

/// Hands the four bins from `bin` on to `store(bin, bins)`.
template <typename Store>
void ComplexTransform::JoinLanes(SplitArray from, const Store& store) const {
    const int64_t quarter = Size / 4;
    const auto* twiddles = JoinTwiddles.data();
    for (int64_t bin = 0; bin < quarter; bin += 4, ++twiddles) {
        Complex4 a = from.Load(4 * bin), b = from.Load(4 * bin + 4);
        Complex4 c = from.Load(4 * bin + 8), d = from.Load(4 * bin + 12);
        Transpose(a.Re, b.Re, c.Re, d.Re);
        Transpose(a.Im, b.Im, c.Im, d.Im);
        b = b * (*twiddles)[0];
        c = c * (*twiddles)[1];
        d = d * (*twiddles)[2];
        Butterfly(a, b, c, d);
        store(bin, a);
        store(bin + quarter, b);
        store(bin + 2 * quarter, c);
        store(bin + 3 * quarter, d);
    }
}

}  // namespace fft
