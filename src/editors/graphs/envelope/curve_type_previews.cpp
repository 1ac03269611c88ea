#include <cmath>
#include <numbers>

#include <memory>

#include "dsp/envelope/envelope_computer.h"
#include "editors/graphs/envelope/envelope_graph_menu.h"
#include "graphics/bitmap_drawer.h"

namespace {

constexpr int32_t kPreviewSize = 48;
constexpr double kMargin = 3;
constexpr double kSide = 42;
/// The sampled curves take x = i / 42 for i = 1 to 41: they stop one pixel short of the square's right edge.
constexpr int32_t kLastSample = 41;
/// The sample at x = 0.5, where the curves with a handle on the curve show it.
constexpr int32_t kHandleSample = 21;
constexpr int32_t kDotRadius = 2;

RPointF ToPixel(double x, double y) {
    return {kMargin + kSide * x, kMargin + kSide - kSide * y};
}

/// The pen of one picture, starting at the image of (0, 0): a move of zero length draws nothing.
class Pen {
public:
    Pen(RDrawer& drawer, RColor color) : Drawer(drawer), Color(color) { Drawer.MoveToF(Position); }

    /// To a pixel position.
    void LineTo(RPointF target) {
        if (std::abs(target.X - Position.X) >= 1e-50 || std::abs(target.Y - Position.Y) >= 1e-50) {
            Drawer.LineToF(target, Color, RColorOp::Overlay);
        }
        Drawer.MoveToF(target);
        Position = target;
    }
    void Polyline(std::initializer_list<RPointF> pixels) {
        for (const RPointF& pixel : pixels) LineTo(pixel);
    }
    /// The samples of `curve`, with the handle dot at x = 0.5 when `dot`.
    template <typename Curve>
    void Trace(Curve curve, bool dot) {
        for (int32_t i = 1; i <= kLastSample; ++i) {
            const double x = static_cast<double>(i) / kSide;
            // The sample's column is a whole pixel, which 42 * (i / 42) is not always.
            RPointF at = ToPixel(x, curve(x));
            at.X = kMargin + i;
            LineTo(at);
            if (dot && i == kHandleSample) Dot({static_cast<int32_t>(at.X), static_cast<int32_t>(at.Y)});
        }
    }
    void Dot(RPoint at) { Drawer.FillCircle(at, kDotRadius, Color, RColorOp::Overlay); }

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
    return [computer](double x) { return computer->GetItemAt(x).GetValue(x); };
}

void DrawPreview(Pen& pen, int32_t type) {
    const auto power = [](double p) { return [p](double x) { return std::pow(x, p); }; };
    switch (static_cast<REnvelopeControlType>(type)) {
        case REnvelopeControlType::Mode1: pen.Trace(power(2), true); break;
        case REnvelopeControlType::Mode2: pen.Trace(power(4), true); break;
        case REnvelopeControlType::Mode3: {
            const double p = std::exp(2.7);
            pen.Trace([p](double x) { return 1 - std::pow(std::max(0.0, 1 - std::pow(x, p)), 1 / p); }, true);
            pen.LineTo(ToPixel(1, 1));
            break;
        }
        case REnvelopeControlType::Free1:
            // The control point (1.0, 0.6) is the weighted point of curvatures 1.0 and 0.2.
            pen.Trace(SegmentCurve(REnvelopeControlType::Free1, 1.0, 0.2), false);
            pen.Dot({45, 37});
            break;
        case REnvelopeControlType::Double1: pen.Trace(SegmentCurve(REnvelopeControlType::Double1, 0, 0.9), true); break;
        case REnvelopeControlType::Smooth1:
        case REnvelopeControlType::Smooth2:
            pen.Trace([](double x) { return 3 * x * x * x - 4 * x * x + 2 * x; }, false);
            break;
        case REnvelopeControlType::Stairs:
            pen.Polyline({{13.5, 45}, {13.5, 31.14}, {24, 31.14}, {24, 17.28}, {34.5, 17.28}, {34.5, 3}, {45, 3}});
            break;
        case REnvelopeControlType::Pulses:
            pen.Polyline({{3, 3}, {13.5, 3}, {13.5, 45}, {24, 45}, {24, 3}, {34.5, 3}, {34.5, 45}, {45, 45}, {45, 3}});
            break;
        case REnvelopeControlType::Saw: pen.Trace([](double x) { return std::fmod(3 * x, 1.0); }, false); break;
        case REnvelopeControlType::Triangles:
            pen.Trace([](double x) { return 1 - std::abs(std::fmod(5 * x, 2.0) - 1); }, false);
            break;
        case REnvelopeControlType::Sines:
            pen.Trace([](double x) { return 0.5 + 0.5 * std::sin(5 * std::numbers::pi * x - std::numbers::pi / 2); },
                      false);
            break;
        case REnvelopeControlType::Count: break;
    }
}

}  // namespace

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
