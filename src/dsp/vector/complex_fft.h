#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

#include "dsp/vector/float4.h"

// The engine of RFFT. Nothing else should need it.
namespace fft {

/// Four complex numbers.
struct Complex4 {
    friend Complex4 operator+(const Complex4& a, const Complex4& b) { return {a.Re + b.Re, a.Im + b.Im}; }
    friend Complex4 operator-(const Complex4& a, const Complex4& b) { return {a.Re - b.Re, a.Im - b.Im}; }
    friend Complex4 operator*(const Complex4& a, const Complex4& b) {
        return {a.Re * b.Re - a.Im * b.Im, a.Re * b.Im + a.Im * b.Re};
    }

    Complex4 Reversed() const { return {Re.Reversed(), Im.Reversed()}; }

    Float4 Re;
    Float4 Im;
};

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

inline Complex4 Broadcast(const std::complex<float>& value) {
    return {value.real(), value.imag()};
}

/// Four complex numbers that lie in memory as pairs.
inline Complex4 LoadPairs(const float* pairs) {
    const __m128 low = _mm_loadu_ps(pairs), high = _mm_loadu_ps(pairs + 4);
    return {_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))};
}

inline void StorePairs(float* pairs, const Complex4& values) {
    _mm_storeu_ps(pairs, _mm_unpacklo_ps(values.Re.Lanes, values.Im.Lanes));
    _mm_storeu_ps(pairs + 4, _mm_unpackhi_ps(values.Re.Lanes, values.Im.Lanes));
}

/// Complex numbers whose real and imaginary parts lie in separate arrays.
struct SplitArray {
    Complex4 Load(int64_t i) const { return {Float4::Load(Re + i), Float4::Load(Im + i)}; }
    void Store(int64_t i, const Complex4& values) const {
        values.Re.Store(Re + i);
        values.Im.Store(Im + i);
    }

    /// Swapping the parts before and after a forward transform makes it the inverse one.
    SplitArray Swapped() const { return {Im, Re}; }

    float* Re;
    float* Im;
};

/// The powers of exp(-2 pi i / n), each as the product of a coarse and a fine one. That takes few sines and is still
/// far more exact than a float.
class UnitRoots {
public:
    explicit UnitRoots(int32_t n);

    /// For `power` from 0 to n - 1.
    std::complex<float> Get(int32_t power) const;
    /// The powers `first`, `first + step`, ... in four lanes.
    Complex4 GetFour(int32_t first, int32_t step) const;

private:
    static constexpr int32_t kFineCount = 128;

    std::vector<std::complex<double>> Coarse;
    std::vector<std::complex<double>> Fine;
};

/// The forward transform of a power-of-two number of complex points.
///
/// Lane l of the SSE registers transforms the points l, l + 4, l + 8, ... by self-sorting radix-4 passes, so those
/// need no shuffling and no bit reversal. One last radix-4 pass across the lanes joins the four results.
///
/// Where the processor has registers of eight floats, the passes within the lanes use them for two steps of their
/// loops at once, which share their twiddles: the same operations in the same order, so the spectrum is the same to
/// the bit, in about half the instructions. Registers of sixteen floats, for four steps at once, changed nothing that
/// could be measured: transforms of 4096 and of 262144 points stayed at 0.9 to 1.0 times FFTW's time.
/// Whether the processor, and the system that saves its registers, have registers of eight floats.
bool HasWideVectors();

/// The points from 1 to `half` - 1 of the complex transform whose inverse gives the samples of the cross-correlation
/// of two packed real spectra `a` and `b` of 2 `half` floats: what `RFFT`'s inverse correlation makes of them four
/// at a time, made eight at a time in registers of eight floats, to the same bits. `twiddles` holds exp(-2 pi i k /
/// (2 `half`)) for the k from 1 on, four to an entry. Needs registers of eight floats and a `half` of 16 or more.
[[gnu::target("avx")]] void WideCorrelationPoints(SplitArray points, const float* a, const float* b,
                                                  const Complex4* twiddles, int64_t half);

class ComplexTransform {
public:
    static constexpr int32_t kMinSize = 16;

    explicit ComplexTransform(int32_t size);

    /// Works back and forth between the two arrays and returns the one that holds the spectrum of `data`.
    SplitArray Run(SplitArray data, SplitArray spare) const;
    /// As `Run`, of points that lie in memory as pairs, which it only reads: both arrays are work space. That spares
    /// a pass over memory to split them.
    SplitArray RunOnPairs(const float* pairs, SplitArray data, SplitArray spare) const;
    /// As `Run`, but writes each bin of the spectrum times `scale` as a pair into `pairs`, the imaginary part first:
    /// the inverse transform, whose data and result have their parts swapped, then needs no pass of its own to write
    /// its samples. Both arrays are work space.
    void RunIntoSwappedPairs(SplitArray data, SplitArray spare, float* pairs, float scale) const;

    /// Work space for `RunIntoSwappedPairsPart`, of a transform of `size` points.
    struct PartWork {
        explicit PartWork(int32_t size);

        std::vector<uint8_t> Marks;
        std::vector<int32_t> Needed;
    };
    /// As `RunIntoSwappedPairs`, but works out only what the `count` floats of `pairs` from `first` on need (taken
    /// round its end), to the same bits: the last passes then make only the bins asked for, from what they need of the
    /// passes before. Other floats of `pairs` may be written too.
    void RunIntoSwappedPairsPart(SplitArray data, SplitArray spare, float* pairs, float scale, int32_t first,
                                 int32_t count, PartWork& work) const;

    /// Whether the registers of eight floats are used: true where the processor and the system have them. A test may
    /// clear it to try the other path.
    bool WideVectors;

private:
    /// The passes within the lanes from `stride` on; returns the array that holds their result.
    SplitArray RunLanes(SplitArray data, SplitArray spare, int32_t stride) const;
    /// One pass within the lanes: radix 4 where `stride` is at most `Size` / 4, else radix 2.
    void RunPass(SplitArray from, SplitArray to, int32_t stride) const;
    /// Of one pass, only the butterflies listed; each is given by the first point that it reads, over four.
    void RunButterflies(SplitArray from, SplitArray to, int32_t stride, const int32_t* butterflies, size_t count) const;
    /// The groups of four bins of the pass across the lanes that hold the `count` points from `first` on; false
    /// when they are too many to leave any out.
    bool ListGroups(int32_t first, int32_t count, PartWork& work, size_t& groups) const;
    template <typename Load>
    void Radix4Pass(const Load& load, SplitArray to, int32_t stride) const;
    void Radix2Pass(SplitArray from, SplitArray to) const;
    /// The same passes in registers of eight floats; `stride` is at least 8.
    [[gnu::target("avx")]] void WideRadix4Pass(SplitArray from, SplitArray to, int32_t stride) const;
    [[gnu::target("avx")]] void WideRadix2Pass(SplitArray from, SplitArray to) const;
    /// `RunButterflies` with eight floats where two neighbours are listed one after the other, as the wide passes
    /// take them.
    [[gnu::target("avx")]] void WideButterflies(SplitArray from, SplitArray to, int32_t stride,
                                                const int32_t* butterflies, size_t count) const;
    void JoinLanesInto(SplitArray from, SplitArray to) const;
    template <typename Store>
    void JoinLanes(SplitArray from, const Store& store) const;
    /// The same in registers of eight floats, for two groups of four bins at once; `Size` is at least 32.
    [[gnu::target("avx")]] void WideJoinLanes(SplitArray from, SplitArray to) const;
    [[gnu::target("avx")]] void WideJoinLanesIntoSwappedPairs(SplitArray from, float* pairs, float scale) const;

    int32_t Size;
    /// The first three powers of each root, for the passes within the lanes and for the pass across them.
    std::vector<std::array<std::complex<float>, 3>> PassTwiddles;
    std::vector<std::array<Complex4, 3>> JoinTwiddles;
};

}  // namespace fft
