#pragma once

#include <cstdint>

/// Routines over float arrays of any alignment. None allocates, and a count below 1 does nothing.
/// A destination may be the same buffer as a source, but must not overlap it otherwise.
namespace RVector {

/// Added to signals and spectra so that recursive filters and convolutions never run on denormal numbers.
inline constexpr float kDenormalGuard = 1e-15f;

/// Unlike the other routines, this one allows any overlap.
void Copy(float* dst, const float* src, int32_t n);
void Fill(float* dst, int32_t n, float value);
void Zero(float* dst, int32_t n);

/// x[i] += k
void AddConstant(float* x, int32_t n, float k);
/// dst[i] += src[i]
void Add(float* dst, const float* src, int32_t n);
/// x[i] *= k
void Scale(float* x, int32_t n, float k);
/// dst[i] = src[i] * k
void ScaleCopy(float* dst, const float* src, int32_t n, float k);
/// dst[i] += src[i] * k
void MulAdd(float* dst, const float* src, int32_t n, float k);
/// dst[i] = a[i] * b[i]
void Multiply(float* dst, const float* a, const float* b, int32_t n);
/// dst[i] += a[i] * b[i]
void AddProduct(float* dst, const float* a, const float* b, int32_t n);
/// dst[i] = a[i] * ka + b[i] * kb
void Blend(float* dst, const float* a, float ka, const float* b, float kb, int32_t n);
/// dst[i] = a[i] * k + b[i] * (1 - k)
void BlendInto(float* dst, const float* a, const float* b, int32_t n, float k);
/// x[i] = min(max(x[i], low), high)
void Clamp(float* x, int32_t n, float low, float high);
/// dst[i] = src[i] * (start + i * step)
void RampMultiply(float* dst, const float* src, int32_t n, float start, float step);
/// dst[i] = src[i] * scale
void ConvertInt32(float* dst, const int32_t* src, int32_t n, float scale);

/// The largest magnitude; 0 for an empty array.
float PeakAbs(const float* x, int32_t n);
float Sum(const float* x, int32_t n);
float DotProduct(const float* a, const float* b, int32_t n);

/// Stretches or squeezes the first `oldLength` values to `newLength` values by linear interpolation; the first and
/// the last keep their places at the ends. `x` must have room for the greater length. Nothing happens when
/// `newLength` is below 2 or `oldLength` is 0.
void ResizeLinear(float* x, int32_t oldLength, int32_t newLength);
/// Resamples `inCount` values to `outCount` by linear interpolation, in single precision; the first and the last
/// values are kept exactly. A count of 1 on either side fills the output with `in[0]`.
void ResampleLinear(float* out, int32_t outCount, const float* in, int32_t inCount);
/// Maps the values linearly onto 0 to 1, the smallest to 0 and the largest to 1. Writes nothing when they span less
/// than 1e-20. `out` may be `in`.
void NormalizeRange(float* out, const float* in, int32_t count);

}  // namespace RVector
