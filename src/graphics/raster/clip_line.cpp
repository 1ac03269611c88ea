/*
 * Cuts a line to the part inside a rectangle, first at the columns, then at the rows, with one
 * template for integer and floating-point ends. The ends are changed in place and may be swapped
 * so that `a` is the left one; `DrawLine` relies on that order, as it steps only to the right.
 */
#include <cmath>
#include <utility>

#include "graphics/raster/shapes.h"

namespace raster {
namespace {

/// Holds the product of two differences of 32-bit coordinates.
using WideInteger = __int128;

// Single bits, so that a bit set for both ends means the whole line lies beyond that side.
enum Side { kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };

template <typename T>
int SidesBeyond(const RRect& clip, RVector2DT<T> point) {
    return (point.X < clip.Left ? kLeft : 0) | (point.X > clip.Right ? kRight : 0) | (point.Y < clip.Top ? kAbove : 0) |
           (point.Y > clip.Bottom ? kBelow : 0);
}

template <typename T>
bool Clip(const RRect& clip, RVector2DT<T>& a, RVector2DT<T>& b) {
    if (a.X > b.X) std::swap(a, b);
    if (SidesBeyond(clip, a) & SidesBeyond(clip, b)) return false;

    const auto moveToColumn = [&](RVector2DT<T>& end, T x) {
        // The division is sound because only one end lies beyond the column, so the two X differ.
        end = {x, end.Y + (b.Y - a.Y) * (x - end.X) / (b.X - a.X)};
    };
    const auto moveToRow = [&](RVector2DT<T>& end, T y) { end = {end.X + (b.X - a.X) * (y - end.Y) / (b.Y - a.Y), y}; };

    if (a.X < clip.Left) moveToColumn(a, clip.Left);
    if (b.X > clip.Right) moveToColumn(b, clip.Right);

    // Worked out again because the column cuts changed Y. With a clip of 0 to 10, the line from
    // (-4, 5) to (4, 21) enters column 0 at Y 13, below the clip like its other end.
    const int beyondA = SidesBeyond(clip, a);
    const int beyondB = SidesBeyond(clip, b);
    if (beyondA & beyondB) return false;
    if ((beyondA | beyondB) & kAbove) moveToRow(beyondA & kAbove ? a : b, clip.Top);
    if ((beyondA | beyondB) & kBelow) moveToRow(beyondA & kBelow ? a : b, clip.Bottom);
    return true;
}

bool IsFinite(RPointF point) {
    return std::isfinite(point.X) && std::isfinite(point.Y);
}

}  // namespace

bool ClipLine(const RRect& clip, RPoint& a, RPoint& b) {
    if (clip.IsEmpty()) return false;
    RVector2DT<WideInteger> wideA{a.X, a.Y};
    RVector2DT<WideInteger> wideB{b.X, b.Y};
    const bool visible = Clip(clip, wideA, wideB);
    a = {int32_t(wideA.X), int32_t(wideA.Y)};
    b = {int32_t(wideB.X), int32_t(wideB.Y)};
    return visible;
}

bool ClipLine(const RRect& clip, RPointF& a, RPointF& b) {
    // NaN compares false with every edge and would pass for a point inside.
    if (clip.Left >= clip.Right || clip.Top >= clip.Bottom || !IsFinite(a) || !IsFinite(b)) return false;
    // Ends near the limits of a double can overflow on the way.
    return Clip(clip, a, b) && IsFinite(a) && IsFinite(b);
}

}  // namespace raster
