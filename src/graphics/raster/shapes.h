#pragma once

#include <cstdint>
#include <span>

#include "core/geometry.h"
#include "graphics/color.h"
#include "values/enumerations.h"

class RBitmap;

/// Shapes drawn straight into a bitmap, always in software and never outside its clip rectangle. Any coordinates are
/// safe. Outlines are one pixel wide, and rectangles are inclusive.
namespace raster {

/// Cuts a line to `clip` and puts its left end into `a`. False when nothing of it remains.
bool ClipLine(const RRect& clip, RPoint& a, RPoint& b);
/// Lets nothing through a rectangle that is one pixel wide or high, nor a line with an end that is not finite.
bool ClipLine(const RRect& clip, RPointF& a, RPointF& b);

/// Anti-aliased, with both ends at full coverage.
void DrawLine(RBitmap& bitmap, RPoint from, RPoint to, RColor color, RColorOp op);
/// Anti-aliased, with ends that may lie between pixels.
void DrawLineF(RBitmap& bitmap, RPointF from, RPointF to, RColor color, RColorOp op);

/// The sides of `rect` may come in either order.
void DrawRectangle(RBitmap& bitmap, const RRect& rect, RColor color, RColorOp op);
/// An opaque colour under `Alphablend` is stored exactly, as under `Copy`.
void FillRectangle(RBitmap& bitmap, const RRect& rect, RColor color, RColorOp op);

/// `radius` is cut to half the shorter side.
void DrawRoundRectangle(RBitmap& bitmap, const RRect& rect, int32_t radius, RColor color, RColorOp op);
void FillRoundRectangle(RBitmap& bitmap, const RRect& rect, int32_t radius, RColor color, RColorOp op);

void DrawCircle(RBitmap& bitmap, RPoint center, int32_t radius, RColor color, RColorOp op);
/// A radius below 1 draws nothing.
void FillCircle(RBitmap& bitmap, RPoint center, int32_t radius, RColor color, RColorOp op);

/// Fills the closed figure, outline included, without anti-aliasing. Meant for small convex shapes: on a row through a
/// corner it may paint one pixel too many or, in a concave shape, leave or bridge a gap.
void FillPolygon(RBitmap& bitmap, std::span<const RPoint> points, RColor color, RColorOp op);

}  // namespace raster
