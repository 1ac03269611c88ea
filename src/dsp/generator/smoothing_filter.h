#pragma once

#include "dsp/vector/fft.h"

#include <cstdint>
#include <vector>

/// Smooths one cycle of a periodic signal: a circular convolution with a symmetric Gaussian kernel of 2r + 1 taps,
/// computed directly for small radii and by FFT from radius `kFFTRadius` on. Both paths give the same result up to
/// float rounding. One thread at a time.
class RSmoothingFilter {
public:
    static constexpr int32_t kFFTRadius = 31;

    RSmoothingFilter() = default;
    RSmoothingFilter(const RSmoothingFilter& other) { *this = other; }
    RSmoothingFilter& operator=(const RSmoothingFilter& other);

    /// Builds the kernel for `width` samples: radius ceil(width), taps exp(-(2j / width)^2) normalised to a sum of 1.
    /// Only a new radius rebuilds it, so a width of the same ceiling keeps the taps made for the earlier one.
    void SetWidth(double width);
    /// Makes room for `count` samples and, for the FFT path, the kernel's spectrum. Returns the working size:
    /// `count` + 2r, or the next power of two at or above it.
    int32_t Prepare(int32_t count, bool useFFT);
    /// Smooths `count` samples as one period. `out` may be `in`.
    void Process(float* out, const float* in, int32_t count, bool allowFFT);

    int32_t GetRadius() const { return Radius; }
    /// The 2r + 1 taps in use.
    const float* GetTaps() const { return Taps.data(); }

private:
    int32_t Radius = 0;
    /// Grows, never shrinks; only the first 2r + 1 are in use.
    std::vector<float> Taps;
    /// The input with r samples of its other end on each side.
    std::vector<float> Extended;
    /// The working size for which `TapSpectrum` holds the kernel's spectrum; 0 when it holds none.
    int32_t SpectrumSize = 0;
    RFFT FFT;
    std::vector<float> TapSpectrum;
    double TapSum = 0;
};
