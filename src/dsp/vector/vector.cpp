/*
 * Block arithmetic on float arrays: element by element work, reductions to one number, and linear
 * resampling. The elementwise routines and the reductions hand a small generic lambda to Transform
 * or Reduce, which run it on Float4 groups first and then on single floats for the tail. Ramps,
 * resampling and normalising use plain scalar loops instead. No state is kept between calls and
 * nothing is allocated, so the caller owns the buffers and answers for their lengths. A count of
 * zero or less touches no samples.
 */
#include "dsp/vector/vector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/vector/float4.h"

namespace RVector {

namespace {

// With these, one generic lambda serves both the SSE loop and the last few values.
float Min(float a, float b) {
    // A NaN in either argument yields b, as _mm_min_ps does, so the tail values behave like the
    // SSE lanes. Max follows the same rule.
    return a < b ? a : b;
}
float Max(float a, float b) {
    return a > b ? a : b;
}
float Abs(float a) {
    return std::fabs(a);
}

/// dst[i] = operation(sources[i]...)
template <typename Operation, typename... Sources>
void Transform(float* dst, int32_t n, Operation operation, const Sources*... sources) {
    // All sources of a group are loaded before its store, so dst may be the same pointer as a
    // source. A dst that starts slightly after a source would overwrite values not yet read.
    const auto four = [&](int64_t at) { operation(Float4::Load(sources + at)...).Store(dst + at); };
    // The 64-bit index keeps i + 16 from overflowing when n is near the int32_t limit.
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        four(i);
        four(i + 4);
        four(i + 8);
        four(i + 12);
    }
    for (; i + 4 <= n; i += 4) four(i);
    for (; i < n; ++i) dst[i] = operation(sources[i]...);
}

/// Folds term(sources[i]...) into 0 with `combine`, in four lanes that meet at the end.
template <typename Combine, typename Term, typename... Sources>
float Reduce(int32_t n, Combine combine, Term term, const Sources*... sources) {
    // Starting from 0 makes the result 0 for an empty input. It suits sums and maxima of
    // magnitudes, but not a product or a minimum.
    Float4 folded = 0.0f;
    int64_t i = 0;
    // The new term goes first and the running value second: with Max, a NaN term then gives way to
    // the running value. For n = 10 this loop takes eight values and the scalar loop the last two.
    for (; i + 4 <= n; i += 4) folded = combine(term(Float4::Load(sources + i)...), folded);

    float lanes[4];
    folded.Store(lanes);
    float result = combine(combine(lanes[0], lanes[1]), combine(lanes[2], lanes[3]));
    for (; i < n; ++i) result = combine(term(sources[i]...), result);
    return result;
}

constexpr auto kSame = [](auto a) { return a; };
constexpr auto kPlus = [](auto a, auto b) { return a + b; };
constexpr auto kTimes = [](auto a, auto b) { return a * b; };

}  // namespace

void Copy(float* dst, const float* src, int32_t n) {
    // A negative n would turn into a huge size_t, hence the test. memmove allows the ranges to
    // overlap.
    if (n > 0 && dst != src) std::memmove(dst, src, sizeof(float) * n);
}

void Fill(float* dst, int32_t n, float value) {
    std::fill_n(dst, n, value);
}

void Zero(float* dst, int32_t n) {
    if (n > 0) std::memset(dst, 0, sizeof(float) * n);
}

void AddConstant(float* x, int32_t n, float k) {
    const auto add = [k](auto a) { return a + k; };
    Transform(x, n, add, x);
}

void Add(float* dst, const float* src, int32_t n) {
    Transform(dst, n, kPlus, dst, src);
}

void Scale(float* x, int32_t n, float k) {
    ScaleCopy(x, x, n, k);
}

void ScaleCopy(float* dst, const float* src, int32_t n, float k) {
    const auto scale = [k](auto a) { return a * k; };
    Transform(dst, n, scale, src);
}

void MulAdd(float* dst, const float* src, int32_t n, float k) {
    const auto mulAdd = [k](auto sum, auto a) { return sum + a * k; };
    // dst is also the first source, so the lambda receives its old value as the sum.
    Transform(dst, n, mulAdd, dst, src);
}

void Multiply(float* dst, const float* a, const float* b, int32_t n) {
    Transform(dst, n, kTimes, a, b);
}

void AddProduct(float* dst, const float* a, const float* b, int32_t n) {
    const auto addProduct = [](auto sum, auto x, auto y) { return sum + x * y; };
    Transform(dst, n, addProduct, dst, a, b);
}

void Blend(float* dst, const float* a, float ka, const float* b, float kb, int32_t n) {
    const auto blend = [ka, kb](auto x, auto y) { return x * ka + y * kb; };
    Transform(dst, n, blend, a, b);
}

void BlendInto(float* dst, const float* a, const float* b, int32_t n, float k) {
    // k = 0.25 gives a quarter of a and three quarters of b.
    Blend(dst, a, k, b, 1 - k, n);
}

void Clamp(float* x, int32_t n, float low, float high) {
    // A NaN sample comes out as low, since Max returns its second argument then.
    const auto clamp = [low, high](auto a) { return Min(Max(a, low), high); };
    Transform(x, n, clamp, x);
}

void RampMultiply(float* dst, const float* src, int32_t n, float start, float step) {
    // The factor is applied before it steps: start 0, step 0.25 and n = 4 give 0, 0.25, 0.5, 0.75,
    // so a following block continues at start + n * step. Smaller steps count as a constant gain.
    if (std::fabs(step) >= 1e-20f) {
        float factor = start;
        for (int32_t i = 0; i < n; ++i, factor += step) dst[i] = src[i] * factor;
    } else if (start == 1) {
        Copy(dst, src, n);
    } else {
        ScaleCopy(dst, src, n, start);
    }
}

// Part of the documented vector routines; the product does not call it.
void ConvertInt32(float* dst, const int32_t* src, int32_t n, float scale) {
    // Integers beyond 24 significant bits are rounded in the conversion, before scaling.
    for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<float>(src[i]) * scale;
}

float PeakAbs(const float* x, int32_t n) {
    const auto larger = [](auto a, auto b) { return Max(a, b); };
    const auto magnitude = [](auto a) { return Abs(a); };
    return Reduce(n, larger, magnitude, x);
}

float Sum(const float* x, int32_t n) {
    return Reduce(n, kPlus, kSame, x);
}

float DotProduct(const float* a, const float* b, int32_t n) {
    return Reduce(n, kPlus, kTimes, a, b);
}

// Works in place, so x must have room for the longer of the two lengths. Both end values are kept:
// growing a, b, c to five gives a, (a+b)/2, b, (b+c)/2, c.
void ResizeLinear(float* x, int32_t oldLength, int32_t newLength) {
    if (newLength < 2 || oldLength < 1 || oldLength == newLength) return;
    if (oldLength == 1) return Fill(x + 1, newLength - 1, x[0]);

    const double ratio = static_cast<double>(oldLength - 1) / (newLength - 1);
    const auto interpolate = [x, ratio](int32_t i) {
        const double position = i * ratio;
        const auto k = static_cast<int32_t>(position);
        const double fraction = position - k;
        x[i] = static_cast<float>((1 - fraction) * x[k] + fraction * x[k + 1]);
    };

    // Each direction reads every value before it overwrites it.
    const float last = x[oldLength - 1];
    if (oldLength > newLength) {
        for (int32_t i = 1; i < newLength - 1; ++i) interpolate(i);
    } else {
        for (int32_t i = newLength - 2; i > 0; --i) interpolate(i);
    }
    // Growing has overwritten x[oldLength - 1] by now, which is why its value was saved before the
    // loops.
    x[newLength - 1] = last;
}

// Runs forward only, so out must not overlap in when the lengths differ and the output is longer.
void ResampleLinear(float* out, int32_t outCount, const float* in, int32_t inCount) {
    if (outCount < 1 || inCount < 1) return;
    if (inCount == 1 || outCount == 1) return Fill(out, outCount, in[0]);
    if (inCount == outCount) return Copy(out, in, outCount);
    const float step = static_cast<float>(inCount - 1) / static_cast<float>(outCount - 1);
    out[0] = in[0];
    float position = 0;
    for (int32_t i = 1; i < outCount - 1; ++i) {
        position += step;
        // A sum that rounds up to the last value must still leave a right neighbour to interpolate with.
        const auto k = std::min(static_cast<int32_t>(position), inCount - 2);
        const float fraction = position - static_cast<float>(k);
        out[i] = (1 - fraction) * in[k] + fraction * in[k + 1];
    }
    out[outCount - 1] = in[inCount - 1];
}

void NormalizeRange(float* out, const float* in, int32_t count) {
    float low = 0, high = 0;
    if (count > 0) {
        const auto [smallest, largest] = std::minmax_element(in, in + count);
        low = *smallest, high = *largest;
    }
    // The negated test also catches NaN. An empty or practically constant input returns here and
    // leaves out unwritten.
    if (!(static_cast<double>(high) - low >= 1e-20)) return;
    const float factor = 1 / (high - low);
    // The inputs 2, 4, 6 give a factor of 0.25 and become 0, 0.5, 1. out may be in, as low and
    // factor are already fixed.
    for (int32_t i = 0; i < count; ++i) out[i] = (in[i] - low) * factor;
}

}  // namespace RVector
