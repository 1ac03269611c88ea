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
class ComplexTransform {
public:
    static constexpr int32_t kMinSize = 16;

    explicit ComplexTransform(int32_t size);

    /// Works back and forth between the two arrays and returns the one that holds the spectrum of `data`.
    SplitArray Run(SplitArray data, SplitArray spare) const;

private:
    void Radix4Pass(SplitArray from, SplitArray to, int32_t stride) const;
    void Radix2Pass(SplitArray from, SplitArray to) const;
    void JoinLanes(SplitArray from, SplitArray to) const;

    int32_t Size;
    /// The first three powers of each root, for the passes within the lanes and for the pass across them.
    std::vector<std::array<std::complex<float>, 3>> PassTwiddles;
    std::vector<std::array<Complex4, 3>> JoinTwiddles;
};

}  // namespace fft
