#include <cmath>
#include <cstdlib>
#include <utility>

#include "graphics/raster/painter.h"
#include "graphics/raster/shapes.h"

namespace raster {
namespace {

/// A line whose unit step moves less than this across counts as vertical.
constexpr double kMinHorizontalStep = 0.001;
constexpr double kEndTolerance = 1.2e-38F;

/// Takes `length` steps `along` and, spread among them, `drift` steps `across`. The pixel nearest to the ideal line
/// shares its coverage with the neighbour on the line's other side.
void StepLine(const Painter& painter, RPoint position, RPoint along, RPoint across, Coordinate length,
              Coordinate drift) {
    Coordinate error = 0;  // From the pixel to the ideal line, in 1 / `length` of a pixel.
    for (Coordinate step = 0; step < length; ++step) {
        const Coordinate distance = 256 * error / length;
        const auto share = uint8_t(std::abs(distance));
        painter.Plot(position.X, position.Y, kFullCoverage - share);
        if (share != 0) {
            const RPoint side = distance > 0 ? position + across : position - across;
            painter.Plot(side.X, side.Y, share);
        }
        error += drift;
        if (2 * error >= length) {
            error -= length;
            position += across;
        }
        position += along;
    }
    painter.Plot(position.X, position.Y);
}

/// Spreads one point over the two by two pixels around it.
void Splat(const Painter& painter, RPointF point) {
    const auto x = Coordinate(point.X);
    const auto y = Coordinate(point.Y);
    const auto right = uint8_t(int32_t((point.X - double(x)) * 255));
    const auto lower = uint8_t(int32_t((point.Y - double(y)) * 255));
    const auto plot = [&](Coordinate dx, Coordinate dy, uint8_t coverage) {
        if (coverage != 0) painter.Plot(x + dx, y + dy, coverage);
    };
    plot(1, 1, ScaleByte(right, lower));
    plot(1, 0, ScaleByte(right, 255 - lower));
    plot(0, 1, ScaleByte(255 - right, lower));
    plot(0, 0, ScaleByte(255 - right, 255 - lower));
}

}  // namespace

void DrawLine(RBitmap& bitmap, RPoint from, RPoint to, RColor color, RColorOp op) {
    const Painter painter(bitmap, color, op);
    if (!ClipLine(painter.GetClip(), from, to)) return;

    const RPoint delta = to - from;
    const RPoint stepX{1, 0};
    const RPoint stepY{0, delta.Y < 0 ? -1 : 1};
    const int32_t height = std::abs(delta.Y);
    if (height < delta.X) {
        StepLine(painter, from, stepX, stepY, delta.X, height);
    } else {
        StepLine(painter, from, stepY, stepX, height, delta.X);
    }
}

void DrawLineF(RBitmap& bitmap, RPointF from, RPointF to, RColor color, RColorOp op) {
    const Painter painter(bitmap, color, op);
    if (!ClipLine(painter.GetClip(), from, to)) return;

    const RPointF delta = to - from;
    const double length = std::sqrt(delta.Y * delta.Y + delta.X * delta.X);
    RPointF step = length == 0 ? RPointF{1, 0} : RPointF{delta.X * (1 / length), delta.Y * (1 / length)};

    // The walk ends by the coordinate in which it moves forward. Rounding may leave the clipped ends out of order.
    const auto lead = std::abs(step.X) >= kMinHorizontalStep ? &RPointF::X : &RPointF::Y;
    if (step.*lead < 0) {
        std::swap(from, to);
        step = -step;
    }
    for (RPointF point = from; point.*lead <= to.*lead + kEndTolerance; point += step) Splat(painter, point);
}

}  // namespace raster
