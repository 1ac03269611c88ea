#pragma once

#include <cstdint>
#include <vector>

/// A window function for spectral analysis and FIR design.
struct RSignalWindow {
    enum class Kind : int32_t { Rectangular, Hamming, Hann, Blackman, Cosine, Lanczos, Bartlett, Gauss, Kaiser };

    /// Fills the window with `length` points. An unknown type throws, after the type and the length were taken.
    void Generate(int32_t length, Kind type);

    /// Empty for an unknown type.
    static const char* GetName(Kind type);
    /// The modified Bessel function of the first kind and order 0, from at most 25 terms of its series.
    static double BesselI0(double x);

    std::vector<float> WindowValues;
    Kind Type = Kind::Rectangular;
    int32_t Length = 0;
    float Sum = 0;
    /// The sum of the squared values.
    float Energy = 0;
    /// The stop-band attenuation in dB that shapes a Kaiser window; set it before `Generate`.
    double KaiserAttenuation = 170;
};
