#pragma once

#include <cstdint>

#include "graphics/bitmap.h"
#include "graphics/blender.h"

namespace raster {

/// Wide enough that no sum or product of two 32-bit coordinates overflows.
using Coordinate = int64_t;

inline constexpr uint8_t kFullCoverage = 255;

/// Lays one colour onto a bitmap under one colour operation, and clips. The shapes only say which pixels they cover.
class Painter {
public:
    Painter(RBitmap& bitmap, RColor color, RColorOp op);

    /// Empty when nothing can be drawn.
    const RRect& GetClip() const { return Clip; }

    void Plot(Coordinate x, Coordinate y, uint8_t coverage = kFullCoverage) const {
        if (x < Clip.Left || x > Clip.Right || y < Clip.Top || y > Clip.Bottom) return;
        Blender->Pixel(Bitmap.GetRow(int32_t(y))[x], Color, coverage);
    }

    // These cover their pixels fully. Both ends are included, and ends in the wrong order give nothing.

    void Fill(Coordinate left, Coordinate top, Coordinate right, Coordinate bottom) const;
    void FillRow(Coordinate y, Coordinate left, Coordinate right) const { Fill(left, y, right, y); }
    void FillColumn(Coordinate x, Coordinate top, Coordinate bottom) const { Fill(x, top, x, bottom); }

private:
    RBitmap& Bitmap;
    RColor Color;
    const RBlender* Blender;
    RRect Clip;
};

}  // namespace raster
