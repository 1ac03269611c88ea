/*
 * Samples the envelope once per pixel column through a computer built for this one call, then
 * joins the values with straight lines.
 */
#include "editors/graphs/envelope_curve.h"

#include "dsp/envelope/envelope_computer.h"
#include "graphics/drawer.h"

#include <vector>

void DrawEnvelopeCurve(RDrawer& drawer, const REnvelope& envelope, RColorOp op) {
    // One pixel of margin on every side.
    const int32_t width = drawer.GetWidth() - 2, height = drawer.GetHeight() - 2;
    if (width <= 0 || height <= 0) return;
    const RColor color = drawer.GetColor(RStdColor::Shape);
    REnvelopeComputer computer;
    computer.Build(envelope);
    std::vector<double> values(static_cast<size_t>(width));
    // At a width of 46 the step is 1/46 of the range, so the last sample lies one step before
    // `MaxX`.
    computer.RenderDouble(values.data(), envelope.MinX, (envelope.MaxX - envelope.MinX) / width, width);
    const auto y = [&](double value) {
        // Pixel rows grow downwards, so `MinY` maps to `height` and `MaxY` to 0.
        return height - (value - envelope.MinY) * height / (envelope.MaxY - envelope.MinY);
    };
    drawer.MoveToF({1, y(values[0])});
    for (int32_t i = 0; i < width; ++i) drawer.LineToF({i + 1.0, y(values[i])}, color, op);
}
