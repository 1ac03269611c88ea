// The shape operations of the bitmap drawer: each chooses between the system's drawing and the rasteriser.

#include <algorithm>
#include <cmath>

#include "core/entry_guard.h"
#include "graphics/bitmap.h"
#include "graphics/bitmap_drawer.h"
#include "graphics/color_op.h"
#include "graphics/raster/shapes.h"
#include "graphics/system_surface.h"

namespace {

/// From this alpha on, blending looks like the system's opaque drawing.
constexpr uint8_t kNearlyOpaque = 240;
// Far below the spacing of doubles at ordinary pixel positions, so in practice only a move to the
// pen's own position counts as no move.
constexpr double kSamePointTolerance = 1e-50;

/// The surface on which the system can draw a shape of this colour, if any.
RSystemSurface* FindSurface(const RBitmap& target, RColor color, RColorOp op) {
    // Copy qualifies whatever the alpha is, while Alphablend needs 240 or more: at 239 the shape
    // goes to the rasteriser. Every other operation is rasterised.
    const bool opaque = op == RColorOp::Copy || (op == RColorOp::Alphablend && color.Alpha >= kNearlyOpaque);
    // Null sends the caller to the rasteriser, so an empty drawable area or a bitmap without a
    // system surface needs no case of its own there.
    return opaque && !target.GetDrawableRect().IsEmpty() ? target.GetSystemBitmap() : nullptr;
}

/// The same for the shapes that go to the system only on request.
RSystemSurface* FindSurface(const RDrawerToRBitmap& drawer, RColor color, RColorOp op) {
    // The target is dereferenced here, so callers must have checked that it is not null.
    return drawer.UseSystemDrawing ? FindSurface(*drawer.GetTarget(), color, op) : nullptr;
}

// Right and bottom edges are inclusive: radius 3 around (10, 10) gives 7 to 13 on both axes, seven
// pixels across.
RRect BoundsOfCircle(RPoint center, int32_t radius) {
    return RRect{center.X, center.Y, center.X, center.Y}.Inflated(radius, radius);
}

// A line to the pen's own position draws nothing. The pen moves even when the clip hides the whole
// line, so that the next segment starts in the right place.
void DrawLineFromPen(RBitmap& target, RPoint to, RColor color, RColorOp op) {
    if (target.PenPosition != to) raster::DrawLine(target, target.PenPosition, to, color, op);
    target.PenPosition = to;
}

/// The colour of the line at `position` in a gradient whose lines run from `first` to `last`.
RColor GradientColor(RColor from, RColor to, int64_t position, int64_t first, int64_t last) {
    // The weight runs from 0 at `first` to 255 at `last`: position 15 between 10 and 20 gives 5 *
    // 255 / 10 = 127. A position outside that range would wrap in the cast, so callers pass
    // visible lines only. The lower limit of 1 avoids a division by zero when the gradient is a
    // single line, which then takes the colour `from`.
    return from.MixedWith(to, uint8_t((position - first) * 255 / std::max<int64_t>(last - first, 1)));
}

}  // namespace

// The pen belongs to the bitmap, not to the drawer, so drawers that share a target share it too.
// `MoveToF` sets a separate pen, which `LineTo` does not read.
void RDrawerToRBitmap::MoveTo(RPoint point) {
    if (Target) Target->PenPosition = point;
}

// Goes to the rasteriser whatever `UseSystemDrawing` says. When `IsDrawing` refuses the operation,
// the pen stays where it was.
void RDrawerToRBitmap::LineTo(RPoint point, RColor color, RColorOp op) {
    if (Target && IsDrawing(op)) DrawLineFromPen(*Target, point, color, op);
}

void RDrawerToRBitmap::MoveToF(RPointF point) {
    if (Target) Target->PenPositionF = point;
}

void RDrawerToRBitmap::LineToF(RPointF point, RColor color, RColorOp op) {
    if (!Target || !IsDrawing(op)) return;
    const RPointF way = point - Target->PenPositionF;
    // Both differences must be tiny; a purely horizontal or vertical line still has one large one
    // and is drawn.
    if (std::abs(way.X) < kSamePointTolerance && std::abs(way.Y) < kSamePointTolerance) return;
    raster::DrawLineF(*Target, Target->PenPositionF, point, color, op);
    Target->PenPositionF = point;
}

void RDrawerToRBitmap::PolyLine(std::span<const RPoint> points, RColor color, RColorOp op) {
    // `points.front()` below needs at least one point.
    if (!Target || !IsDrawing(op) || points.empty()) return;
    RGuardEntry("RDrawerToRBitmap::PolyLine", [&] {
        if (auto* surface = FindSurface(*this, color, op))
            return surface->DrawPolygon(points, color, RShapeFill::Outline);
        // With the pen on the first point, the first pass of the loop draws nothing. Points A, B,
        // C thus give the lines A to B and B to C, without one back to A, and leave the pen on C.
        // A single point draws no pixel.
        Target->PenPosition = points.front();
        for (const RPoint point : points) DrawLineFromPen(*Target, point, color, op);
    });
}

void RDrawerToRBitmap::FillPolygon(std::span<const RPoint> points, RColor color, RColorOp op) {
    if (!Target) return;
    RGuardEntry("RDrawerToRBitmap::FillPolygon", [&] {
        if (auto* surface = FindSurface(*this, color, op))
            return surface->DrawPolygon(points, color, RShapeFill::Solid);
        raster::FillPolygon(*Target, points, color, op);
    });
}

void RDrawerToRBitmap::Rectangle(const RRect& rect, RColor color, RColorOp op) {
    if (!Target) return;
    RGuardEntry("RDrawerToRBitmap::Rectangle", [&] {
        // Passes the bitmap rather than the drawer, which picks the overload that does not ask for
        // `UseSystemDrawing`.
        RSystemSurface* surface = FindSurface(*Target, color, op);
        if (!surface) return raster::DrawRectangle(*Target, rect, color, op);
        // The system gets its edges in ascending order: Left 20 and Right 5 become 5 and 20. The
        // pairs refer to members of `rect`, so they stay valid during the call.
        const auto [left, right] = std::minmax(rect.Left, rect.Right);
        const auto [top, bottom] = std::minmax(rect.Top, rect.Bottom);
        surface->DrawRectangle({left, top, right, bottom}, color);
    });
}

void RDrawerToRBitmap::FillRectangle(const RRect& rect, RColor color, RColorOp op) {
    if (Target) raster::FillRectangle(*Target, rect, color, op);
}

void RDrawerToRBitmap::FillRectangleGradient(const RRect& rect, RColor from, RColor to, RGradientDirection direction,
                                             RColorOp op) {
    // Limits the loops to visible lines, while the colours below are still computed from the edges
    // of `rect`. Clipping therefore hides part of the gradient without shifting or compressing it.
    const RRect visible = rect.Intersection(GetClipRect());
    if (visible.IsEmpty()) return;
    RGuardEntry("RDrawerToRBitmap::FillRectangleGradient", [&] {
        if (direction == RGradientDirection::Horizontal) {
            for (int32_t x = visible.Left; x <= visible.Right; ++x) {
                // Each column is a rectangle one pixel wide, as both edges are inclusive.
                // `FillRectangle` checks the target itself.
                FillRectangle({x, rect.Top, x, rect.Bottom}, GradientColor(from, to, x, rect.Left, rect.Right), op);
            }
        } else {
            for (int32_t y = visible.Top; y <= visible.Bottom; ++y) {
                FillRectangle({rect.Left, y, rect.Right, y}, GradientColor(from, to, y, rect.Top, rect.Bottom), op);
            }
        }
    });
}

void RDrawerToRBitmap::RoundRectangle(const RRect& rect, int32_t radius, RColor color, RColorOp op) {
    if (!Target) return;
    RGuardEntry("RDrawerToRBitmap::RoundRectangle", [&] {
        // Unlike `Rectangle`, the system draws this only if `UseSystemDrawing` is set and the
        // colour passes as opaque.
        RSystemSurface* surface = FindSurface(*this, color, op);
        if (!surface) return raster::DrawRoundRectangle(*Target, rect, radius, color, op);
        surface->DrawRoundRectangle(rect, radius, color, RShapeFill::Outline);
    });
}

void RDrawerToRBitmap::FillRoundRectangle(const RRect& rect, int32_t radius, RColor color, RColorOp op) {
    if (!Target) return;
    RGuardEntry("RDrawerToRBitmap::FillRoundRectangle", [&] {
        RSystemSurface* surface = FindSurface(*this, color, op);
        if (!surface) return raster::FillRoundRectangle(*Target, rect, radius, color, op);
        surface->DrawRoundRectangle(rect, radius, color, RShapeFill::Solid);
    });
}

void RDrawerToRBitmap::Circle(RPoint center, int32_t radius, RColor color, RColorOp op) {
    if (!Target) return;
    RGuardEntry("RDrawerToRBitmap::Circle", [&] {
        RSystemSurface* surface = FindSurface(*this, color, op);
        if (!surface) return raster::DrawCircle(*Target, center, radius, color, op);
        // The system takes an ellipse by its bounding rectangle, the rasteriser a circle by centre
        // and radius.
        surface->DrawEllipse(BoundsOfCircle(center, radius), color, RShapeFill::Outline);
    });
}

void RDrawerToRBitmap::FillCircle(RPoint center, int32_t radius, RColor color, RColorOp op) {
    if (!Target) return;
    RGuardEntry("RDrawerToRBitmap::FillCircle", [&] {
        RSystemSurface* surface = FindSurface(*this, color, op);
        if (!surface) return raster::FillCircle(*Target, center, radius, color, op);
        surface->DrawEllipse(BoundsOfCircle(center, radius), color, RShapeFill::Solid);
    });
}
