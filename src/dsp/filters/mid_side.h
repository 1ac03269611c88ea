#pragma once

#include <cstdint>

/// mid = (left + right) / 2, side = (left - right) / 2. The outputs may be the inputs' buffers.
void RConvertLRToMS(float* mid, float* side, const float* left, const float* right, int32_t n);

/// left = mid + side, right = mid - side. The outputs may be the inputs' buffers.
void RConvertMSToLR(float* left, float* right, const float* mid, const float* side, int32_t n);
