#pragma once

#include <cstdint>

#include "core/geometry.h"

// Sizes come from image and style files. These bounds lie far above anything a window shows.

/// The most pixels in a bitmap or a mask: 8192 by 8192, which is 256 MB.
inline constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;

constexpr bool FitsPixelLimit(RSize size) {
    return int64_t{size.Width} * size.Height <= kMaxBitmapPixels;
}

/// The longest side of a mask. Its file counts the tiles of a side in 15 bits.
inline constexpr int32_t kMaxMaskSide = INT16_MAX * 16;

/// The largest font size, in pixels.
inline constexpr double kMaxFontSize = 1024;

/// A polygon with a corner farther than this from the origin is not drawn.
inline constexpr int32_t kMaxPolygonCoordinate = 1 << 20;
