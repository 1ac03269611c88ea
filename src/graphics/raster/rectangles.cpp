/*
 * Turns a rectangle into clipped row, column and area fills of a `Painter`, as a one-pixel outline
 * or a solid block.
 */
#include <algorithm>

#include "graphics/raster/painter.h"
#include "graphics/raster/shapes.h"

namespace raster {

void DrawRectangle(RBitmap& bitmap, const RRect& rect, RColor color, RColorOp op) {
    const Painter painter(bitmap, color, op);
    const auto [left, right] = std::minmax(rect.Left, rect.Right);
    const auto [top, bottom] = std::minmax(rect.Top, rect.Bottom);
    painter.FillRow(top, left, right);
    painter.FillRow(bottom, left, right);
    // The rows already hold the corners, so a blend must not meet them again here. At a height of
    // two these ends cross and nothing is filled.
    painter.FillColumn(left, Coordinate{top} + 1, Coordinate{bottom} - 1);
    painter.FillColumn(right, Coordinate{top} + 1, Coordinate{bottom} - 1);
}

void FillRectangle(RBitmap& bitmap, const RRect& rect, RColor color, RColorOp op) {
    if (op == RColorOp::Alphablend && color.Alpha == kOpaque) op = RColorOp::Copy;
    // Sides are not sorted here, so a reversed rectangle fills nothing.
    Painter(bitmap, color, op).Fill(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

}  // namespace raster
