/*
 * Both conversions share one sum-and-difference loop and differ only in the scale, 0.5 into mid
 * and side and 1 back.
 */
#include "dsp/filters/mid_side.h"

namespace {

void SumAndDifference(float* sum, float* difference, const float* a, const float* b, int32_t n, float scale) {
    for (int32_t i = 0; i < n; ++i) {
        // Both inputs are read before either output is written, so in-place conversion works.
        const float x = a[i], y = b[i];
        sum[i] = (x + y) * scale;
        difference[i] = (x - y) * scale;
    }
}

}  // namespace

void RConvertLRToMS(float* mid, float* side, const float* left, const float* right, int32_t n) {
    SumAndDifference(mid, side, left, right, n, 0.5f);
}

void RConvertMSToLR(float* left, float* right, const float* mid, const float* side, int32_t n) {
    SumAndDifference(left, right, mid, side, n, 1.0f);
}
