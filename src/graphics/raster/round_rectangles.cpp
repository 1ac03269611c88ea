/*
 * Draws and fills rectangles with rounded corners. Both start by limiting the radius and finding
 * the four corner centres from it. The outline joins straight sides to arcs, while the fill goes
 * row by row and softens only the rim pixels of the corner rows.
 */
#include <algorithm>
#include <cmath>

#include "graphics/raster/arcs.h"
#include "graphics/raster/shapes.h"

namespace raster {
namespace {

// The halves round down, so opposite centres never cross: columns 0 to 9 allow at most 4, with
// centres at 4 and 5. A negative radius passes through.
Coordinate LimitRadius(const RRect& rect, Coordinate radius) {
    return std::min({radius, (Coordinate{rect.Right} - rect.Left) / 2, (Coordinate{rect.Bottom} - rect.Top) / 2});
}

ArcCenters FindCenters(const RRect& rect, Coordinate radius) {
    return {rect.Left + radius, rect.Top + radius, rect.Right - radius, rect.Bottom - radius};
}

/// How far a corner reaches beyond its centre's column, `dy` rows from the centre.
Coordinate CornerWidth(Coordinate radius, Coordinate dy) {
    // Measures at the row's edge nearer the centre, where the circle is widest. For radius 4 and
    // `dy` 4 that is 3.5, the root is about 1.94, and the width becomes 2.
    const float nearEdge = float(dy) - 0.5F;
    const float square = std::max(float(radius * radius) - nearEdge * nearEdge, 0.0F);
    // Needs a radius of at least 1, or the bounds of the clamp would cross. A radius of 0 puts the
    // centres on the sides, so no row has a positive `dy`.
    return std::clamp(Coordinate(std::sqrt(square) + 0.99F), Coordinate{1}, radius);
}

/// Fills the row `y`, which lies `dy` rows above the upper centres or below the lower ones.
void FillCornerRow(const Painter& painter, const ArcCenters& centers, Coordinate radius, Coordinate y, Coordinate dy) {
    const Coordinate width = CornerWidth(radius, dy);
    // In the top and bottom rows the rim runs along the row; elsewhere it only crosses the row's ends.
    const Coordinate solid = dy == radius ? 0 : width - 1;
    painter.FillRow(y, centers.Left - solid, centers.Right + solid);
    // Starts just past the solid part, so no pixel is blended twice. With radius 4, row `dy` 4 has
    // two rim pixels on each side, row `dy` 1 only the fourth.
    for (Coordinate dx = solid + 1; dx <= width; ++dx) {
        const uint8_t coverage = RimCoverage(radius, dx, dy);
        painter.Plot(centers.Left - dx, y, coverage);
        painter.Plot(centers.Right + dx, y, coverage);
    }
}

}  // namespace

void DrawRoundRectangle(RBitmap& bitmap, const RRect& rect, int32_t radius, RColor color, RColorOp op) {
    const Painter painter(bitmap, color, op);
    const Coordinate limited = LimitRadius(rect, radius);
    const ArcCenters centers = FindCenters(rect, limited);

    // Each side stops one pixel before its far centre, and the plots below add that pixel. Where
    // both centres share a column, the row is empty and the plot alone draws it.
    painter.FillRow(rect.Top, centers.Left, centers.Right - 1);
    painter.FillRow(rect.Bottom, centers.Left, centers.Right - 1);
    painter.FillColumn(rect.Left, centers.Top, centers.Bottom - 1);
    painter.FillColumn(rect.Right, centers.Top, centers.Bottom - 1);
    painter.Plot(centers.Right, rect.Bottom);
    painter.Plot(centers.Right, rect.Top);
    painter.Plot(rect.Right, centers.Bottom);
    painter.Plot(rect.Left, centers.Bottom);
    DrawArcs(painter, centers, limited);
}

void FillRoundRectangle(RBitmap& bitmap, const RRect& rect, int32_t radius, RColor color, RColorOp op) {
    const Painter painter(bitmap, color, op);
    const RRect visible = rect.Intersection(painter.GetClip());
    // Taken from the whole rectangle, not from the visible part, so that clipping does not change
    // the corners.
    const Coordinate limited = LimitRadius(rect, radius);
    if (visible.IsEmpty() || limited < 0) return;

    const ArcCenters centers = FindCenters(rect, limited);
    for (Coordinate y = visible.Top; y <= visible.Bottom; ++y) {
        // Positive only above the upper or below the lower centres. With rows 0 to 9 and radius 4,
        // row 1 gives 3, and row 4 gives 0 and is filled whole.
        const Coordinate dy = std::max(centers.Top - y, y - centers.Bottom);
        if (dy > 0) {
            FillCornerRow(painter, centers, limited, y, dy);
        } else {
            painter.FillRow(y, rect.Left, rect.Right);
        }
    }
}

}  // namespace raster
