#pragma once

#include <emmintrin.h>

/// Two doubles in one SSE2 register, which every x86-64 processor has. Each operation rounds as the same scalar
/// operation does, so a loop over two lanes gives each lane the bits of the scalar loop.
struct Double2 {
    Double2() = default;
    Double2(__m128d lanes) : Lanes(lanes) {}
    /// The same value in both lanes.
    Double2(double value) : Lanes(_mm_set1_pd(value)) {}
    Double2(double low, double high) : Lanes(_mm_set_pd(high, low)) {}

    static Double2 Load(const double* source) { return _mm_loadu_pd(source); }
    double Low() const { return _mm_cvtsd_f64(Lanes); }
    double High() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(Lanes, Lanes)); }

    friend Double2 operator+(Double2 a, Double2 b) { return _mm_add_pd(a.Lanes, b.Lanes); }
    friend Double2 operator-(Double2 a, Double2 b) { return _mm_sub_pd(a.Lanes, b.Lanes); }
    friend Double2 operator*(Double2 a, Double2 b) { return _mm_mul_pd(a.Lanes, b.Lanes); }
    friend Double2 operator/(Double2 a, Double2 b) { return _mm_div_pd(a.Lanes, b.Lanes); }
    /// As `_mm_min_pd` and `_mm_max_pd`: `b` where either is not a number.
    friend Double2 Min(Double2 a, Double2 b) { return _mm_min_pd(a.Lanes, b.Lanes); }
    friend Double2 Max(Double2 a, Double2 b) { return _mm_max_pd(a.Lanes, b.Lanes); }

    __m128d Lanes;
};
