/*
 * Binds a bitmap, colour and blending operation to one clip rectangle, and fills areas row by row
 * within it.
 */
#include "graphics/raster/painter.h"

#include <algorithm>

namespace raster {

Painter::Painter(RBitmap& bitmap, RColor color, RColorOp op)
    : Bitmap(bitmap), Color(color), Blender(RBlender::Find(op)), Clip(Blender ? bitmap.GetDrawableRect() : RRect{}) {}

void Painter::Fill(Coordinate left, Coordinate top, Coordinate right, Coordinate bottom) const {
    // Saturating keeps coordinates beyond the rectangle's number range from wrapping round into
    // the visible area.
    const RRect area = Clip.Intersection(
        {RRect::Saturate(left), RRect::Saturate(top), RRect::Saturate(right), RRect::Saturate(bottom)});
    if (area.IsEmpty()) return;
    for (int32_t y = area.Top; y <= area.Bottom; ++y)
        Blender->Fill(Bitmap.GetRow(y) + area.Left, area.GetWidth(), Color);
}

}  // namespace raster
