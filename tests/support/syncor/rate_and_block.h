#pragma once

#include <cstdint>

/// The sample rate and block size at which the effect's tests play their material, as most hosts do; a test that
/// needs others names its own for what they are.
inline constexpr double kRate = 48000;
inline constexpr int32_t kBlock = 512;
