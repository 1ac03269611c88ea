#pragma once

#include <cstdint>

/// Whether count `a` came after count `b`, for counts of 32 bits that wrap: the nearer way round from one to the other
/// decides, so that a count just past the wrap is later than one just before it.
constexpr bool RIsLaterCount(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) > 0;
}
