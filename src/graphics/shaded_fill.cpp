/*
 * Fills a rectangle with two vertical gradients that mirror each other around its middle row.
 */
#include "graphics/shaded_fill.h"

#include "graphics/color_op.h"
#include "graphics/drawer.h"

void FillShaded(RDrawer& drawer, const RRect& rect, RColor color, RColorOp op, int32_t shading) {
    const int64_t value = color.GetValue();
    // A shading from 0 to 128 stays within a byte: by 16, value 100 becomes 116 and 200 becomes
    // 184.
    const RColor shade = color_op::WithValue(color, uint8_t(value < 128 ? value + shading : value - shading));
    const auto middle = int32_t((int64_t{rect.Top} + rect.Bottom) / 2);
    const RRect upper{rect.Left, rect.Top, rect.Right, middle};
    // Starts below the middle row, so that no row is blended twice.
    const RRect lower{rect.Left, RRect::Saturate(int64_t{middle} + 1), rect.Right, rect.Bottom};
    drawer.FillRectangleGradient(upper, color, shade, RGradientDirection::Vertical, op);
    drawer.FillRectangleGradient(lower, shade, color, RGradientDirection::Vertical, op);
}
