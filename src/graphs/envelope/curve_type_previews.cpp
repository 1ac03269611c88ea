/*
 * Draws one small picture for each envelope curve type into the menu's previews. A picture is
 * cleared, a Pen is set to the lower left corner, and DrawPreview chooses what it traces. Curves
 * live in a unit square with y pointing up, which ToPixel maps to pixels. The pen remembers where
 * it stopped, so each line goes on from the end of the last.
 */
#include <cmath>
#include <numbers>

#include <memory>

#include "dsp/envelope/envelope_computer.h"
#include "graphics/bitmap_drawer.h"
#include "graphs/envelope/envelope_graph_menu.h"

namespace {

constexpr int32_t kPreviewSize = 48;
constexpr double kMargin = 3;
constexpr double kSide = 42;
constexpr int32_t kSteps = 42;

// The y axis is flipped: (0, 0) lands on pixel (3, 45) and (1, 1) on (45, 3), which leaves a
// margin of 3 on each side of the 48.
RPointF ToPixel(double x, double y) {
    return {kMargin + kSide * x, kMargin + kSide - kSide * y};
}

/// The pen of one picture: a move of zero length draws nothing.
class Pen {
public:
    Pen(RDrawer& drawer, RColor color) : Drawer(drawer), Color(color) { Drawer.MoveToF(Position); }

    void LineTo(double x, double y) {
        const RPointF target = ToPixel(x, y);
        if (std::abs(target.X - Position.X) >= 1e-50 || std::abs(target.Y - Position.Y) >= 1e-50) {
            Drawer.LineToF(target, Color, RColorOp::Overlay);
        }
        Drawer.MoveToF(target);
        Position = target;
    }
    template <typename Curve>
    void Trace(Curve curve, double from = 0, double to = 1) {
        // Both ends are included, so 42 steps give 43 points, one for each pixel of width. The
        // first LineTo also joins the pen's old position to the start of the curve.
        for (int32_t i = 0; i <= kSteps; ++i) {
            const double x = from + (to - from) * i / kSteps;
            LineTo(x, curve(x));
        }
    }
    void Dot(double x, double y) {
        const RPointF at = ToPixel(x, y);
        // The casts drop the fraction: (0.5, 0.25) maps to (24, 34.5), and the dot is centred on
        // (24, 34).
        Drawer.FillCircle({static_cast<int32_t>(at.X), static_cast<int32_t>(at.Y)}, 2, Color, RColorOp::Overlay);
    }

private:
    RDrawer& Drawer;
    RColor Color;
    RPointF Position = ToPixel(0, 0);
};

/// The curve of one segment from (0, 0) to (1, 1) as the envelope computes it.
auto SegmentCurve(REnvelopeControlType type, double curvatureX, double curvature) {
    REnvelope envelope;
    envelope.Points = {
        REnvelopePoint{
            .X = 0, .Y = 0, .CurvatureX = curvatureX, .Curvature = curvature, .Type = static_cast<int32_t>(type)},
        REnvelopePoint{.X = 1, .Y = 1}};
    auto computer = std::make_shared<REnvelopeComputer>();
    computer->Build(envelope);
    // The lambda shares ownership of the computer, which keeps it alive after this function
    // returns and in the copy that Trace takes.
    return [computer](double x) { return computer->GetItemAt(x).GetValue(x); };
}

void DrawPreview(Pen& pen, int32_t type) {
    const auto power = [](double p) { return [p](double x) { return std::pow(x, p); }; };
    switch (static_cast<REnvelopeControlType>(type)) {
        case REnvelopeControlType::Mode1:
            pen.Trace(power(2));
            pen.Dot(0.5, 0.25);
            break;
        case REnvelopeControlType::Mode2:
            pen.Trace(power(4));
            pen.Dot(0.5, 0.0625);
            break;
        case REnvelopeControlType::Mode3: {
            const double p = std::exp(2.7);
            // With p near 14.9 the curve stays low, at about 0.08 one step before the end, and
            // then shoots up to 1. The max keeps a negative base out of the outer power, which
            // would give NaN.
            const auto curve = [p](double x) { return 1 - std::pow(std::max(0.0, 1 - std::pow(x, p)), 1 / p); };
            pen.Trace(curve);
            pen.LineTo(1, 1);
            pen.Dot(0.5, curve(0.5));
            break;
        }
        case REnvelopeControlType::Free1:
            pen.Trace(SegmentCurve(REnvelopeControlType::Free1, 1.0, 0.2));
            // This turns a pixel position back into curve coordinates, so that the dot lands on
            // (45, 37).
            pen.Dot((45 - kMargin) / kSide, (kMargin + kSide - 37) / kSide);
            break;
        case REnvelopeControlType::Double1: {
            const auto curve = SegmentCurve(REnvelopeControlType::Double1, 0, 0.9);
            pen.Trace(curve);
            pen.Dot(0.5, curve(0.5));
            break;
        }
        case REnvelopeControlType::Smooth1:
        case REnvelopeControlType::Smooth2:
            pen.Trace([](double x) { return 3 * x * x * x - 4 * x * x + 2 * x; });
            break;
        case REnvelopeControlType::Stairs:
            // Four treads at heights 0, 1/3, 2/3 and 1 are joined by three risers; the last tread
            // ends at the right edge without one.
            for (int32_t k = 0; k < 4; ++k) {
                pen.LineTo((k + 1) / 4.0, k / 3.0);
                if (k < 3) pen.LineTo((k + 1) / 4.0, (k + 1) / 3.0);
            }
            break;
        case REnvelopeControlType::Pulses:
            // Each pulse is low for a quarter of the width and high for the next; the second stays
            // high at the right edge.
            for (int32_t k = 0; k < 2; ++k) {
                pen.LineTo(k * 0.5 + 0.25, 0);
                pen.LineTo(k * 0.5 + 0.25, 1);
                pen.LineTo(k * 0.5 + 0.5, 1);
                if (k == 0) pen.LineTo(0.5, 0);
            }
            break;
        case REnvelopeControlType::Saw:
            for (int32_t k = 0; k < 3; ++k) {
                pen.Trace([k](double x) { return 3 * x - k; }, k / 3.0, (k + 1) / 3.0 - 1e-9);
                if (k < 2) pen.LineTo((k + 1) / 3.0, 0);
            }
            break;
        case REnvelopeControlType::Triangles:
            // x = 0 gives 0, x = 0.2 gives 1 and x = 0.4 gives 0 again, so five slopes end at the
            // top.
            pen.Trace([](double x) { return 1 - std::abs(std::fmod(5 * x, 2.0) - 1); });
            break;
        case REnvelopeControlType::Sines:
            // The shift by a quarter wave starts the curve at its lowest point, and five half
            // waves bring it to 1 at the end.
            pen.Trace([](double x) { return 0.5 + 0.5 * std::sin(5 * std::numbers::pi * x - std::numbers::pi / 2); });
            break;
    }
}

}  // namespace

// The colour is drawn into the pictures, so they have to be rendered again after the shape colour
// changes.
void REnvelopeGraphMenu::RenderCurveTypePreviews(RControl& editor) {
    const RColor color = editor.GetColor(RStdColor::Shape);
    for (int32_t type = 0; type < REnvelope::kControlTypeCount; ++type) {
        RBitmap& picture = Previews[static_cast<size_t>(type)];
        picture.Create({kPreviewSize, kPreviewSize});
        picture.Fill(RColor{});
        RDrawerToRBitmap drawer(picture);
        Pen pen(drawer, color);
        DrawPreview(pen, type);
    }
}
