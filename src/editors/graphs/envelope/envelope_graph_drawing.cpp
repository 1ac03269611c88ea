/*
 * Paints the envelope from a private copy, so the lock is held only while the points are copied
 * and the evaluator is built. One value is sampled per visible column, and the fill and the curve
 * are both drawn from those samples. Smoothing controllers, points, curvature handles and the
 * rubber band follow on top, for a graph that takes input. Rows and columns come from the mapping
 * stored at the last view change, so that mapping must be current before a draw. While a drag
 * runs, its text is handed to the editor as hover text.
 */
#include <algorithm>
#include <cmath>

#include "core/formatter.h"
#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/graph_editor.h"
#include "graphics/drawer.h"
#include "values/value_units.h"

namespace {

constexpr double kTolerance = 1e-50;
constexpr RColorOp kBlend = RColorOp::Alphablend;
/// A smoothing controller reaches at least this far to each side of its point, and ends in ticks this high.
constexpr int32_t kControllerReach = 8;
constexpr int32_t kControllerTick = 5;
constexpr int32_t kPointRadius = 2;
constexpr int32_t kHandleRadius = 3;

// Scales an alpha by `factor` / 256. The added 1 lets an opaque colour reach the factor itself:
// 255 with 200 gives 256 * 200 >> 8 = 200. A factor above 255 could overflow the byte.
uint8_t ScaledAlpha(uint8_t alpha, int32_t factor) {
    return static_cast<uint8_t>(((alpha + 1) * factor) >> 8);
}

}  // namespace

// The colours of one draw, derived from the graph's colour and the band's colour. `Line` has to be
// set before `Handle`, which is computed from it.
struct REnvelopeGraph::Palette {
    RColor Line;
    RColor Fill;
    RColor Shade;
    RColor Handle;
    RColor Selected = RColor::FromRGB(0, 255, 0);
    RColor Locked = RColor::FromRGB(255, 0, 0);
    RColor Band;
    RColor BandOutline = RColor::FromRGB(6, 0, 0);

    Palette(RColor c, RColor band) {
        Line = c.WithAlpha(ScaledAlpha(c.Alpha, 200));
        Fill = c.WithAlpha(ScaledAlpha(c.Alpha, 100));
        const int32_t m = c.GetValue();
        const int32_t k = std::max(m - 128, 0);
        // Darkens the colour by 128 steps of brightness while keeping the ratio of its channels,
        // down to black at 128 or less. With m = 200, k is 72 and a channel of 100 becomes 100 *
        // 72 / 200 = 36. The test for zero avoids dividing by the brightness of black.
        const auto shade = [&](uint8_t channel) { return static_cast<uint8_t>(m == 0 ? 0 : channel * k / m); };
        Shade = RColor{shade(c.Blue), shade(c.Green), shade(c.Red), ScaledAlpha(c.Alpha, 100)};
        RHsv hsv = Line.ToHSV();
        // Inverting the brightness keeps the handles distinct from the line they sit on: a line of
        // value 220 gets handles of value 35.
        hsv.Value = static_cast<uint8_t>(255 - Line.GetValue());
        Handle = RColor::FromHSV(hsv, Line.Alpha);
        Band = band.WithAlpha(ScaledAlpha(band.Alpha, 50));
    }
};

void REnvelopeGraph::Draw(RGraphEditor& editor, RDrawer& drawer) {
    REnvelope copy;
    {
        const auto lock = LockEnvelope();
        // An empty envelope draws nothing and leaves the evaluator as the previous draw built it.
        if (Envelope->Points.empty()) return;
        copy = *Envelope;
        // Built from the same copy that is drawn, so samples and points agree even if another
        // thread edits the envelope right after the lock is released.
        Evaluator.Build(copy);
    }
    RClipRectSaver clip(drawer, editor.GetFrameRect());
    // The clip in force on entry bounds the sampling, so a small repaint evaluates only its own
    // columns.
    const RRect entry = clip.GetSaved();
    const Palette palette(GetColor(drawer), drawer.GetColor(RStdColor::Green));

    const RRect& plot = editor.GetPlotRect();
    const RRect visible = plot.Intersection(entry);
    const int32_t left = visible.Left;
    const int32_t right = visible.Right;
    // Both edge columns count: 10 to 19 makes 10 samples. Sample i belongs to column `left` + i,
    // which the fill and the curve rely on.
    const int32_t n = right - left + 1;
    // A repaint of a margin alone leaves no column to sample.
    if (n >= 1 && !visible.IsEmpty()) {
        std::vector<double> samples(static_cast<size_t>(n));
        const double x0 = PixelToX(left);
        const double step = (PixelToX(right) - x0) / n;
        Evaluator.RenderDouble(samples.data(), x0, step, n);
        if (FillArea) {
            // The fill is confined to the plot, while the curve gets the frame again, so a line
            // along the plot's border is not cut there.
            clip.Narrow(plot);
            DrawFill(drawer, copy, samples, left, plot, palette);
            clip.Narrow(editor.GetFrameRect());
        }
        DrawCurve(drawer, copy, samples, left, right, palette);
    }
    if (!Flags.Has(RGraphFlag::Input) || copy.DrawingMode != 0) return;
    clip.Narrow(editor.GetOverlayRect());
    DrawDecorations(editor, drawer, copy, palette);
    clip.Narrow(editor.GetFrameRect());
    DrawHandles(drawer, copy, palette);
    if (Dragging) {
        if (DragKind == REnvelopeDragKind::RubberBand) {
            // The band is kept in values and converted here, so it follows a change of view during
            // the drag. The larger Y is taken as the top edge; the swaps below cover an axis that
            // runs the other way.
            RRect band{ToPixel(XToPixel(std::min(BandX1, BandX2))), ToPixel(YToPixel(std::max(BandY1, BandY2))),
                       ToPixel(XToPixel(std::max(BandX1, BandX2))), ToPixel(YToPixel(std::min(BandY1, BandY2)))};
            if (band.Left > band.Right) std::swap(band.Left, band.Right);
            if (band.Top > band.Bottom) std::swap(band.Top, band.Bottom);
            drawer.FillRectangle(band, palette.Band, kBlend);
            drawer.Rectangle(band, palette.BandOutline, kBlend);
        }
        const RString text = GetDragText(editor, copy);
        // An empty text leaves the hover text that the editor already has.
        if (!text.IsEmpty()) {
            editor.HoverText = text;
            editor.HoverColor = RColor{};
        }
    }
}

void REnvelopeGraph::DrawFill(RDrawer& drawer, const REnvelope& copy, const std::vector<double>& samples, int32_t left,
                              const RRect& plot, const Palette& palette) const {
    const int32_t baseline = RoundPixel(YToPixel(FillBaseline));
    for (size_t i = 0; i < samples.size(); ++i) {
        // NaN has to be caught first, since `std::clamp` would pass it on and it has no pixel row.
        // The clamp itself needs `MinY` to be no greater than `MaxY`.
        const double value = std::isnan(samples[i]) ? copy.MinY : std::clamp(samples[i], copy.MinY, copy.MaxY);
        const int32_t row = RoundPixel(YToPixel(value));
        const int32_t column = left + static_cast<int32_t>(i);
        // The bar spans curve and baseline, whichever is higher, and is cut one pixel outside the
        // plot. In a plot of rows 10 to 110, a curve at row 40 with the baseline at row 500 fills
        // 40 to 111.
        const RRect bar{column, std::max(std::min(row, baseline), plot.Top - 1), column,
                        std::min(std::max(row, baseline), plot.Bottom + 1)};
        drawer.FillRectangleGradient(bar, palette.Fill, palette.Shade, RGradientDirection::Vertical, kBlend);
    }
}

void REnvelopeGraph::DrawCurve(RDrawer& drawer, const REnvelope& copy, const std::vector<double>& samples, int32_t left,
                               int32_t right, const Palette& palette) const {
    const bool editing = Flags.Has(RGraphFlag::Input);
    // Valid only for columns from `left` to `right`; the clamped ends below keep every lookup
    // inside the samples.
    const auto row = [&](int32_t column) { return YToPixel(samples[static_cast<size_t>(column - left)]); };
    const REnvelopePoints& points = copy.Points;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const int32_t start = RoundPixel(XToPixel(points[i].X));
        const int32_t end = RoundPixel(XToPixel(points[i + 1].X));
        // Nothing of a segment outside the sampled columns would show but its clamped end.
        if (end < left || start > right) continue;
        const int32_t p = std::clamp(start, left, right);
        const int32_t q = std::clamp(end, left, right);
        // In editing mode the line meets the points exactly, where they are in view; a segment cut by the edge of a
        // zoomed view starts or ends on the sampled curve there, not at a point's height out of sight.
        if (editing && p == start) {
            drawer.MoveToF({static_cast<double>(p), YToPixel(points[i].Y)});
        } else {
            drawer.MoveToF({static_cast<double>(p), row(p)});
        }
        // Two points in the same column give p = q, so this loop draws nothing. In editing mode
        // the closing line to the second point then makes the vertical jump.
        for (int32_t c = p + 1; c <= q; ++c) drawer.LineToF({static_cast<double>(c), row(c)}, palette.Line, kBlend);
        if (editing && q == end)
            drawer.LineToF({XToPixel(points[i + 1].X), YToPixel(points[i + 1].Y)}, palette.Line, kBlend);
    }
}

void REnvelopeGraph::DrawDecorations(RGraphEditor& /*editor*/, RDrawer& drawer, const REnvelope& copy,
                                     const Palette& palette) {
    // The reversed limits make an empty band, so no point counts as inside it unless a rubber band
    // is being drawn.
    double bandX1 = 0, bandX2 = -1, bandY1 = 0, bandY2 = -1;
    if (Dragging && DragKind == REnvelopeDragKind::RubberBand) {
        bandX1 = std::min(BandX1, BandX2);
        bandX2 = std::max(BandX1, BandX2);
        bandY1 = std::min(BandY1, BandY2);
        bandY2 = std::max(BandY1, BandY2);
    }
    const REnvelopePoints& points = copy.Points;
    for (size_t i = 0; i < points.size(); ++i) {
        const REnvelopePoint& p = points[i];
        const int32_t px = RoundPixel(XToPixel(p.X));
        const int32_t py = RoundPixel(YToPixel(p.Y));
        // A lone point has no neighbour to bound a smoothing zone, so it gets no controller.
        if (points.size() > 1) {
            double areaLeft = 0, areaRight = 0;
            GetSmoothingArea(points, static_cast<int32_t>(i), areaLeft, areaRight);
            const double s1 = p.SmoothX1;
            // With locked sides the left amount serves both sides, and `SmoothX2` is not read.
            const double s2 = p.Has(kEnvelopeLockSides) ? p.SmoothX1 : p.SmoothX2;
            // The end moves from the point towards the zone's edge by the smoothing amount: a
            // point at 4 with its zone starting at 2 and an amount of 0.5 ends at 3. The minimum
            // reach keeps a controller visible when the amount is 0.
            const int32_t l = std::min(RoundPixel(XToPixel((1 - s1) * p.X + s1 * areaLeft)), px - kControllerReach);
            const int32_t r = std::max(RoundPixel(XToPixel((1 - s2) * p.X + s2 * areaRight)), px + kControllerReach);
            drawer.FillRectangle({l, py - 1, r, py + 1}, palette.Line, kBlend);
            drawer.FillRectangle({l - 1, py - kControllerTick, l + 1, py + kControllerTick}, palette.Line, kBlend);
            drawer.FillRectangle({r - 1, py - kControllerTick, r + 1, py + kControllerTick}, palette.Line, kBlend);
        }
        const bool inBand = bandX1 <= p.X + kTolerance && p.X <= bandX2 + kTolerance && bandY1 <= p.Y + kTolerance &&
                            p.Y <= bandY2 + kTolerance;
        // Points inside the band already look selected during the drag, though their flag is not
        // touched here. Selection outranks the locked colour.
        const RColor color = p.Has(kEnvelopeSelected) || inBand ? palette.Selected
                             : p.Has(kEnvelopeLocked)           ? palette.Locked
                                                                : palette.Line;
        drawer.FillCircle({px, py}, kPointRadius, color, kBlend);
    }
}

void REnvelopeGraph::DrawHandles(RDrawer& drawer, const REnvelope& copy, const Palette& palette) const {
    const REnvelopePoints& points = copy.Points;
    // The last point starts no segment and so has no handle. Adding 1 to the index, rather than
    // subtracting it from the size, keeps the unsigned comparison right for an empty list.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        double x = 0, y = 0;
        if (!GetHandlePosition(points, static_cast<int32_t>(i), x, y)) continue;
        const RPoint center{ToPixel(XToPixel(x)), ToPixel(YToPixel(y))};
        drawer.FillCircle(center, kHandleRadius, palette.Handle, kBlend);
        drawer.Circle(center, kHandleRadius, palette.Line, kBlend);
    }
}

RString REnvelopeGraph::GetPointText(RGraphEditor& editor, const REnvelopePoint& point) const {
    // An empty `std::function` would throw when called, hence the test.
    return PointText ? PointText(*this, point) : editor.GetPointText(point.X, point.Y);
}

RString REnvelopeGraph::GetDragText(RGraphEditor& editor, const REnvelope& copy) const {
    const REnvelopePoints& points = copy.Points;
    // `DragIndex` may be -1 while a drag is in progress, once its point has gone, so each use as
    // an index is checked against the copy.
    const auto valid = [&](int32_t index) { return index >= 0 && index < static_cast<int32_t>(points.size()); };
    switch (DragKind) {
        case REnvelopeDragKind::RubberBand:
            // The corners appear in the order the mouse made them, unlike the drawn rectangle,
            // whose sides are sorted.
            return RFormat("{0}, {1}\n{2}, {3}"_s, editor.GetXValueText(BandX1), editor.GetYValueText(BandY1),
                           editor.GetXValueText(BandX2), editor.GetYValueText(BandY2));
        case REnvelopeDragKind::MovePoint:
        case REnvelopeDragKind::MoveSelection:
            return valid(DragIndex) ? GetPointText(editor, points[DragIndex]) : RString();
        case REnvelopeDragKind::Curvature: return valid(DragIndex) ? GetSegmentText(points[DragIndex]) : RString();
        case REnvelopeDragKind::Segment:
            // A segment needs both of its ends, so the last point's index is not enough here.
            if (!valid(DragIndex) || !valid(DragIndex + 1)) return {};
            return RFormat("A = {0}\nB = {1}"_s, GetPointText(editor, points[DragIndex]),
                           GetPointText(editor, points[DragIndex + 1]));
        case REnvelopeDragKind::SmoothingLeft:
            return valid(DragIndex) ? RValuePercents::ToText(points[DragIndex].SmoothX1) : RString();
        case REnvelopeDragKind::SmoothingRight:
            return valid(DragIndex) ? RValuePercents::ToText(points[DragIndex].SmoothX2) : RString();
    }
    return {};
}
