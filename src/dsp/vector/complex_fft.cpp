#include "dsp/vector/complex_fft.h"

#include <numbers>
#include <utility>

namespace fft {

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
    for (; stride < Size; stride *= 4) {
        RunPass(data, spare, stride);
        std::swap(data, spare);
    }
    return data;
}

void ComplexTransform::RunPass(SplitArray from, SplitArray to, int32_t stride) const {
    if (stride <= Size / 4) {
        if (WideVectors && stride >= 8) return WideRadix4Pass(from, to, stride);
        return Radix4Pass([from](int64_t i) { return from.Load(i); }, to, stride);
    }
    if (WideVectors) return WideRadix2Pass(from, to);
    Radix2Pass(from, to);
}

ComplexTransform::PartWork::PartWork(int32_t size)
    : Marks(static_cast<size_t>(size / 4)), Needed(static_cast<size_t>(size / 8 + 16)) {}

void ComplexTransform::RunButterflies(SplitArray from, SplitArray to, int32_t stride, const int32_t* butterflies,
                                      size_t count) const {
    if (WideVectors && stride >= 8) return WideButterflies(from, to, stride, butterflies, count);
    if (stride > Size / 4) {
        const int64_t half = Size / 2;
        for (size_t k = 0; k < count; ++k) {
            const int64_t i = 4 * static_cast<int64_t>(butterflies[k]);
            const Complex4 a = from.Load(i), b = from.Load(i + half);
            to.Store(i, a + b);
            to.Store(i + half, a - b);
        }
        return;
    }
    // As `Radix4Pass` makes each of them.
    const int64_t quarter = Size / 4;
    for (size_t k = 0; k < count; ++k) {
        const int64_t in = 4 * static_cast<int64_t>(butterflies[k]), start = in - in % stride;
        const auto& twiddles = PassTwiddles[start / 4];
        Complex4 a = from.Load(in), b = from.Load(in + quarter);
        Complex4 c = from.Load(in + 2 * quarter), d = from.Load(in + 3 * quarter);
        Butterfly(a, b, c, d);
        const int64_t out = 3 * start + in;
        to.Store(out, a);
        to.Store(out + stride, b * Broadcast(twiddles[0]));
        to.Store(out + 2 * stride, c * Broadcast(twiddles[1]));
        to.Store(out + 3 * stride, d * Broadcast(twiddles[2]));
    }
}

bool ComplexTransform::ListGroups(int32_t first, int32_t count, PartWork& work, size_t& groups) const {
    const int32_t quarter = Size / 4, limit = quarter / 8;
    groups = 0;
    bool few = true;
    for (int32_t k = 0; k < count && few; ++k) {
        const int32_t group = (first + k) % Size % quarter / 4;
        if (work.Marks[group] != 0) continue;
        work.Marks[group] = 1;
        work.Needed[groups++] = group;
        few = static_cast<int32_t>(groups) <= limit;
    }
    for (size_t k = 0; k < groups; ++k) work.Marks[work.Needed[k]] = 0;
    return few;
}

void ComplexTransform::RunIntoSwappedPairsPart(SplitArray data, SplitArray spare, float* pairs, float scale,
                                               int32_t first, int32_t count, PartWork& work) const {
    const int32_t floats = 2 * Size;
    first = (first % floats + floats) % floats;
    size_t groups = 0;
    if (count <= 0 || count >= floats ||
        !ListGroups(first / 2, (first + count - 1) / 2 - first / 2 + 1, work, groups)) {
        return RunIntoSwappedPairs(data, spare, pairs, scale);
    }
    // The passes within the lanes, and from the last one back, which of their butterflies the bins asked for need,
    // while they are few enough to pay: a butterfly looked up from the list costs a few times one of a whole pass,
    // which streams through memory, so a pass is taken whole from a quarter of its butterflies on. (Correlations of
    // 262,144 points, 9 of them asked for: 0.13 ms against 0.19 where a pass was taken whole only from half of its
    // butterflies on, and 0.24 for the whole transform; 965 asked for, 0.19 against 0.27; from a third on, 0.16 and
    // 0.20; from a fifth or an eighth, as from a quarter.) Within a pass, each point is read by one butterfly only.
    int32_t strides[32], passes = 0;
    for (int32_t stride = 4; stride < Size; stride *= 4) strides[passes++] = stride;
    size_t begins[33], ends[33];
    begins[passes] = 0;
    ends[passes] = groups;
    int32_t whole = -1;
    for (int32_t pass = passes - 1; pass >= 0 && whole < 0; --pass) {
        const int32_t stride = strides[pass], next = pass + 1 < passes ? strides[pass + 1] : 0;
        const bool radix2 = stride > Size / 4;
        const int32_t butterflies = radix2 ? Size / 8 : Size / 16;
        begins[pass] = ends[pass] = ends[pass + 1];
        // The points that the next pass reads, four at a time: bins of the pass across the lanes, or its butterflies'.
        const auto need = [&](int32_t vector) {
            int32_t butterfly = vector % butterflies;
            if (!radix2) {
                const int32_t point = 4 * vector, within = point % (4 * stride);
                butterfly = (point - within) / 16 + within % stride / 4;
            }
            if (work.Marks[butterfly] != 0) return true;
            if (ends[pass] >= work.Needed.size() ||
                4 * (ends[pass] - begins[pass]) >= static_cast<size_t>(butterflies)) {
                return false;
            }
            work.Marks[butterfly] = 1;
            work.Needed[ends[pass]++] = butterfly;
            return true;
        };
        // Part by part, so that neighbouring butterflies, which the wide registers take two at a time, stay together.
        bool few = true;
        const int32_t parts = next > Size / 4 ? 2 : 4;
        for (int32_t part = 0; part < parts && few; ++part) {
            for (size_t k = begins[pass + 1]; k < ends[pass + 1] && few; ++k) {
                const int32_t from = work.Needed[k];
                few = need(next == 0 ? 4 * from + part : from + part * (next > Size / 4 ? Size / 8 : Size / 16));
            }
        }
        for (size_t k = begins[pass]; k < ends[pass]; ++k) work.Marks[work.Needed[k]] = 0;
        if (!few) whole = pass;
    }
    for (int32_t pass = 0; pass < passes; ++pass) {
        if (pass <= whole) {
            RunPass(data, spare, strides[pass]);
        } else {
            RunButterflies(data, spare, strides[pass], work.Needed.data() + begins[pass], ends[pass] - begins[pass]);
        }
        std::swap(data, spare);
    }
    // The groups asked for, as `JoinLanes` makes them.
    const int64_t quarter = Size / 4;
    const Float4 factor(scale);
    for (size_t k = 0; k < groups; ++k) {
        const int64_t bin = 4 * static_cast<int64_t>(work.Needed[k]);
        const auto& twiddles = JoinTwiddles[bin / 4];
        Complex4 a = data.Load(4 * bin), b = data.Load(4 * bin + 4);
        Complex4 c = data.Load(4 * bin + 8), d = data.Load(4 * bin + 12);
        Transpose(a.Re, b.Re, c.Re, d.Re);
        Transpose(a.Im, b.Im, c.Im, d.Im);
        b = b * twiddles[0];
        c = c * twiddles[1];
        d = d * twiddles[2];
        Butterfly(a, b, c, d);
        const Complex4 bins[4] = {a, b, c, d};
        for (int32_t part = 0; part < 4; ++part) {
            StorePairs(pairs + 2 * (bin + part * quarter), {bins[part].Im * factor, bins[part].Re * factor});
        }
    }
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
