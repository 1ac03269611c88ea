#pragma once

#include <cstdint>

#include "graphics/raster/painter.h"

// What circles and round rectangles share. The arithmetic is in single precision on purpose: it decides the pixels.

namespace raster {

/// The centres of four quarter circles, as the corners of a rectangle. For a circle they coincide.
struct ArcCenters {
    Coordinate Left;
    Coordinate Top;
    Coordinate Right;
    Coordinate Bottom;
};

/// Draws the four anti-aliased arcs, without the pixels at their ends, which lie level with the centres.
void DrawArcs(const Painter& painter, const ArcCenters& centers, Coordinate radius);

/// The coverage of a filled circle's pixel, `dx` and `dy` from its centre: full up to the radius, none one pixel
/// beyond.
uint8_t RimCoverage(Coordinate radius, Coordinate dx, Coordinate dy);

}  // namespace raster
