#pragma once

#include <xmmintrin.h>

/// Four floats in one SSE register, which every x86-64 processor has. Loads and stores need no alignment.
struct Float4 {
    Float4() = default;
    Float4(__m128 lanes) : Lanes(lanes) {}
    /// The same value in all lanes.
    Float4(float value) : Lanes(_mm_set1_ps(value)) {}

    static Float4 Load(const float* source) { return _mm_loadu_ps(source); }
    void Store(float* destination) const { _mm_storeu_ps(destination, Lanes); }

    Float4 Reversed() const { return _mm_shuffle_ps(Lanes, Lanes, _MM_SHUFFLE(0, 1, 2, 3)); }

    friend Float4 operator+(Float4 a, Float4 b) { return _mm_add_ps(a.Lanes, b.Lanes); }
    friend Float4 operator-(Float4 a, Float4 b) { return _mm_sub_ps(a.Lanes, b.Lanes); }
    friend Float4 operator*(Float4 a, Float4 b) { return _mm_mul_ps(a.Lanes, b.Lanes); }
    friend Float4 Min(Float4 a, Float4 b) { return _mm_min_ps(a.Lanes, b.Lanes); }
    friend Float4 Max(Float4 a, Float4 b) { return _mm_max_ps(a.Lanes, b.Lanes); }
    friend Float4 Abs(Float4 a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a.Lanes); }
    /// Rounded as the exact root, like std::sqrt.
    friend Float4 Sqrt(Float4 a) { return _mm_sqrt_ps(a.Lanes); }

    __m128 Lanes;
};

inline void Transpose(Float4& a, Float4& b, Float4& c, Float4& d) {
    _MM_TRANSPOSE4_PS(a.Lanes, b.Lanes, c.Lanes, d.Lanes);
}
