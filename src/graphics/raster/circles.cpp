/*
 * Draws circles with smooth rims, clipped to the painter's area. An outline consists of the four
 * pixels level with the centre and the arcs between them, which `DrawArcs` adds. A filled circle
 * is built row by row in offsets from the centre: the half width of the row is cut to the clip,
 * the rim pixels get partial coverage and the span between them is filled at once.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/raster/arcs.h"
#include "graphics/raster/shapes.h"

namespace raster {
namespace {

// The comparisons are strict because the clip's edges are inclusive: with Right at 99 and the
// centre at 105, radius 6 still reaches column 99, radius 5 does not.
bool LiesOutside(const RRect& clip, RPoint center, Coordinate radius) {
    return center.X - radius > clip.Right || center.X + radius < clip.Left || center.Y - radius > clip.Bottom ||
           center.Y + radius < clip.Top;
}

// Measures at the row's edge nearest to the centre, where the circle is widest. Radius 5 and `dy`
// 3 give the root of 25 - 6.25, about 4.33, and so 4. `dy` must not exceed the radius.
Coordinate HalfWidthOfRow(Coordinate radius, Coordinate dy) {
    const double nearEdge = double(std::abs(dy)) - 0.5;
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): the root is never negative; the sum is single precision, as drawn.
    return Coordinate(std::sqrt(float(double(radius * radius) - nearEdge * nearEdge)) + 0.5F);
}

}  // namespace

void DrawCircle(RBitmap& bitmap, RPoint center, int32_t radius, RColor color, RColorOp op) {
    const Painter painter(bitmap, color, op);
    if (LiesOutside(painter.GetClip(), center, radius)) return;

    const Coordinate x = center.X;
    const Coordinate y = center.Y;
    painter.Plot(x, y + radius);
    painter.Plot(x, y - radius);
    painter.Plot(x + radius, y);
    painter.Plot(x - radius, y);
    DrawArcs(painter, {x, y, x, y}, radius);
}

void FillCircle(RBitmap& bitmap, RPoint center, int32_t radius, RColor color, RColorOp op) {
    // Also keeps the root in `HalfWidthOfRow` real: radius 0 would give 0 - 0.25.
    if (radius < 1) return;
    const Painter painter(bitmap, color, op);
    const RRect& clip = painter.GetClip();
    const Coordinate x = center.X;
    const Coordinate y = center.Y;

    const Coordinate firstRow = std::max<Coordinate>(clip.Top - y, -radius);
    const Coordinate lastRow = std::min<Coordinate>(clip.Bottom - y, radius);
    for (Coordinate dy = firstRow; dy <= lastRow; ++dy) {
        const Coordinate halfWidth = HalfWidthOfRow(radius, dy);
        const Coordinate first = std::max(clip.Left - x, -halfWidth);
        const Coordinate last = std::min(clip.Right - x, halfWidth);
        const auto plotRim = [&](Coordinate dx) { painter.Plot(x + dx, y + dy, RimCoverage(radius, dx, dy)); };

        // In the top and bottom rows the rim runs along the row; elsewhere it only crosses the row's ends.
        const bool alongRim = (dy == firstRow && dy < 0) || dy == lastRow;
        // One or two pixels leave no interior. Taking the other branch with `first` equal to
        // `last` would blend that pixel twice.
        if (alongRim || last - first < 2) {
            for (Coordinate dx = first; dx <= last; ++dx) plotRim(dx);
        } else {
            plotRim(first);
            painter.FillRow(y + dy, x + first + 1, x + last - 1);
            plotRim(last);
        }
    }
}

}  // namespace raster
