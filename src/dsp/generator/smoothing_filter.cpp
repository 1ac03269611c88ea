/*
 * Smooths a cycle by extending it periodically on both sides and convolving it with a normalised
 * kernel. `SetWidth` makes the taps, and `Process` calls `Prepare` for the buffers and, on the FFT
 * path, the kernel's spectrum, which is reused until the radius or the working size changes.
 */
#include "dsp/generator/smoothing_filter.h"

#include "dsp/vector/vector.h"

#include <algorithm>
#include <bit>
#include <cmath>

RSmoothingFilter& RSmoothingFilter::operator=(const RSmoothingFilter& other) {
    if (this == &other) return *this;
    Radius = other.Radius;
    Taps = other.Taps;
    Extended = other.Extended;
    SpectrumSize = other.SpectrumSize;
    FFT.SetupLike(other.FFT);
    TapSpectrum = other.TapSpectrum;
    TapSum = other.TapSum;
    return *this;
}

void RSmoothingFilter::SetWidth(double width) {
    // No width, or none that is a number, is a single tap.
    const auto radius = width > 0 ? static_cast<int32_t>(std::ceil(width)) : 0;
    if (radius == Radius) return;
    Radius = radius;
    const auto taps = 2 * static_cast<size_t>(radius) + 1;
    if (Taps.size() < taps) Taps.resize(taps);
    // Marks the spectrum as stale, so `Prepare` rebuilds it even for an unchanged size.
    SpectrumSize = 0;
    Taps[radius] = 1;
    double sides = 0;
    for (int32_t j = 1; j <= radius; ++j) {
        // Width 2 gives radius 2 and sides of exp(-1) = 0.368 and exp(-4) = 0.018, hence a sum of
        // 1.772 and a scaled centre of 0.564.
        const double ratio = 2 * j / width;
        const auto tap = static_cast<float>(std::exp(-ratio * ratio));
        Taps[radius - j] = Taps[radius + j] = tap;
        sides += tap;
    }
    TapSum = 1 + 2 * sides;
    RVector::Scale(Taps.data(), static_cast<int32_t>(taps), static_cast<float>(1 / TapSum));
}

int32_t RSmoothingFilter::Prepare(int32_t count, bool useFFT) {
    const int32_t direct = count + 2 * Radius;
    const int32_t size = useFFT ? static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(direct))) : direct;
    if (Extended.size() < static_cast<size_t>(size)) Extended.resize(size);
    if (useFFT && size != SpectrumSize) {
        TapSpectrum.assign(size, 0.0f);
        SpectrumSize = size;
        std::copy_n(Taps.begin(), 2 * Radius + 1, TapSpectrum.begin());
        if (FFT.GetSize() != size) FFT.Setup(size);
        FFT.Forward(TapSpectrum.data());
        RVector::AddConstant(TapSpectrum.data(), size, RVector::kDenormalGuard);
    }
    return size;
}

void RSmoothingFilter::Process(float* out, const float* in, int32_t count, bool allowFFT) {
    if (count < 1) return;
    // A single tap of 1 leaves the samples as they are.
    if (Radius < 1) return RVector::Copy(out, in, count);
    const bool useFFT = allowFFT && Radius >= kFFTRadius;
    const int32_t size = Prepare(count, useFFT);
    const int32_t r = Radius;
    // The input, wrapped round on both sides: r samples of its end, the samples, then its start again. The modulo
    // serves kernels wider than the cycle, which wrap round more than once.
    float* extended = Extended.data();
    // With 4 samples and r = 6, i = 0 gives -2 % 4 = -2, then 2: the sample six places before the
    // start.
    for (int32_t i = 0; i < r; ++i) extended[i] = in[((count - r + i) % count + count) % count];
    RVector::Copy(extended + r, in, count);
    for (int32_t i = r + count; i < size; ++i) extended[i] = in[(i - r - count) % count];
    if (!useFFT) {
        // The first tap overwrites `out`, the others add to it. `out` may be `in` because the
        // samples are read from `extended`.
        RVector::ScaleCopy(out, extended, count, Taps[0]);
        for (int32_t j = 1; j <= 2 * r; ++j) RVector::MulAdd(out, extended + j, count, Taps[j]);
        return;
    }
    FFT.Forward(extended);
    RVector::AddConstant(extended, size, RVector::kDenormalGuard);
    RFFT::MultiplySpectra(extended, extended, TapSpectrum.data(), size);
    FFT.Inverse(extended);
    // The FFT's own wrap-round spoils only the first 2r results, which are skipped. Result 2r + n
    // is centred on `extended[r + n]`, which is `in[n]`.
    RVector::Copy(out, extended + 2 * r, count);
}
