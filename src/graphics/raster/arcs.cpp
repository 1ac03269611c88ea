#include "graphics/raster/arcs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace raster {
namespace {

/// Where a circle crosses one column: between the pixel `Outer` rows from the centre and the one before it.
struct Crossing {
    Coordinate Outer;
    uint8_t OuterCoverage;
};

Crossing FindCrossing(Coordinate radius, Coordinate column) {
    const float height = std::sqrt(float(radius * radius - column * column));
    const auto outer = Coordinate(height + 1);
    const float gap = std::abs(float(outer) - height);
    return {outer, uint8_t(std::max(255 - gap * 255, 0.0F))};
}

/// The octant that is walked ends with the first column whose crossing touches the diagonal.
bool ReachesDiagonal(Coordinate radius, Coordinate column) {
    return column > 0 && FindCrossing(radius, column).Outer <= column + 1;
}

/// The first offset from `offset` on that leads from a centre to a column or a row of the clip rectangle. Skipping
/// the others keeps a huge radius cheap.
Coordinate NextVisibleOffset(const RRect& clip, const ArcCenters& centers, Coordinate offset) {
    Coordinate next = std::numeric_limits<Coordinate>::max();
    const auto consider = [&](Coordinate first, Coordinate last) {
        if (offset <= last) next = std::min(next, std::max(first, offset));
    };
    consider(clip.Left - centers.Right, clip.Right - centers.Right);
    consider(centers.Left - clip.Right, centers.Left - clip.Left);
    consider(clip.Top - centers.Bottom, clip.Bottom - centers.Bottom);
    consider(centers.Top - clip.Bottom, centers.Top - clip.Top);
    return next;
}

void PlotCrossing(const Painter& painter, const ArcCenters& centers, Coordinate column, Crossing crossing) {
    const auto plotCorners = [&](Coordinate dx, Coordinate dy, uint8_t coverage) {
        painter.Plot(centers.Right + dx, centers.Bottom + dy, coverage);
        painter.Plot(centers.Right + dx, centers.Top - dy, coverage);
        painter.Plot(centers.Left - dx, centers.Bottom + dy, coverage);
        painter.Plot(centers.Left - dx, centers.Top - dy, coverage);
    };
    // A pixel on the diagonal is its own mirror image, and one beyond it has been drawn as the image of another.
    const auto plotMirrored = [&](Coordinate row, uint8_t coverage) {
        if (row >= column) plotCorners(column, row, coverage);
        if (row > column) plotCorners(row, column, coverage);
    };
    plotMirrored(crossing.Outer, crossing.OuterCoverage);
    if (crossing.OuterCoverage < kFullCoverage)
        plotMirrored(crossing.Outer - 1, kFullCoverage - crossing.OuterCoverage);
}

}  // namespace

void DrawArcs(const Painter& painter, const ArcCenters& centers, Coordinate radius) {
    for (Coordinate column = NextVisibleOffset(painter.GetClip(), centers, 1);
         column <= std::abs(radius) && !ReachesDiagonal(radius, column - 1);
         column = NextVisibleOffset(painter.GetClip(), centers, column + 1)) {
        PlotCrossing(painter, centers, column, FindCrossing(radius, column));
    }
}

uint8_t RimCoverage(Coordinate radius, Coordinate dx, Coordinate dy) {
    const float distance = std::sqrt(float(dx * dx + dy * dy));
    return uint8_t(std::clamp(float(radius) - distance + 1, 0.0F, 1.0F) * 255);
}

}  // namespace raster
