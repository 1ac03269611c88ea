/*
 * Maps bar values to pixels for painting and pointer positions back to bars and values for
 * editing. RBarGraph::Draw goes through DrawBars, while its ProcessEvent asks ReadEdit for an
 * index and a value, checks the index and then stores the value, for the sequencer through
 * SetStep. Both directions build a new RBarScales, so they follow the editor's current window.
 */
#include "editors/graphs/bar_graph.h"

#include <cmath>

#include "dsp/generator/signal_generator.h"
#include "editors/graphs/graph_editor.h"
#include "graphics/drawer.h"
#include "gui_core/system_event.h"

namespace {

/// The mapping of one paint or event, taken afresh from the editor each time.
struct RBarScales {
    // Sx and Sy are the pixels that the whole unzoomed range would take. A plot 400 pixels wide
    // showing 0 to 0.5 gives Sx = 800, so 16 bars get a Pitch of 50 and 8 of them are visible. Ky
    // is pixels per unit of value.
    RBarScales(const RGraphEditor& editor, int32_t count, double minimum, double maximum) : Plot(editor.GetPlotRect()) {
        X0 = editor.WindowStartX;
        Y0 = editor.WindowStartY;
        Sx = (Plot.Right - Plot.Left + 1) / (editor.WindowEndX - X0);
        Pitch = Sx / count;
        Sy = (Plot.Bottom - Plot.Top + 1) / (editor.WindowEndY - Y0);
        Ky = Sy / (maximum - minimum);
        Minimum = minimum;
    }

    /// Bars under two pixels wide are neither drawn nor edited; a NaN pitch (an empty window) counts as too narrow.
    bool IsUsable() const { return Pitch >= 2.0; }
    // DrawBars ends a bar one pixel before the next bar's edge, so rounding leaves neither gaps
    // nor overlaps.
    int32_t Edge(int32_t bar) const { return Plot.Left + RGraph::ToPixel(bar * Pitch - Sx * X0); }
    int32_t Row(double value) const { return Plot.Bottom - RGraph::ToPixel((value - Minimum) * Ky - Sy * Y0); }

    RRect Plot;
    double X0 = 0, Y0 = 0, Sx = 0, Sy = 0, Pitch = 0, Ky = 0, Minimum = 0;
};

constexpr uint8_t kEvenBarAlpha = 100;
constexpr uint8_t kOddBarAlpha = 80;

uint8_t ScaleAlpha(uint8_t alpha, uint8_t share) {
    // Adding 1 lets full opacity yield the share itself: 256 * 100 >> 8 is 100, while an alpha of
    // 200 gives 78.
    return static_cast<uint8_t>(((alpha + 1) * share) >> 8);
}

}  // namespace

void RBarGraphCore::DrawBars(RGraphEditor& editor, RDrawer& drawer, RColor color, const float* values, int32_t count,
                             bool outline) const {
    if (count < 1) return;
    const RBarScales scales(editor, count, MinimumValue, MaximumValue);
    if (!scales.IsUsable()) return;
    const RRect& plot = scales.Plot;
    const int32_t baseRow = scales.Row(BaseValue);
    const RClipRectSaver clip(drawer, plot);
    const RColor fills[] = {color.WithAlpha(ScaleAlpha(color.Alpha, kEvenBarAlpha)),
                            color.WithAlpha(ScaleAlpha(color.Alpha, kOddBarAlpha))};
    for (int32_t i = 0; i < count; ++i) {
        const int32_t valueRow = scales.Row(static_cast<double>(values[i]));
        // Values below the base hang down from it, so the two rows are sorted before being cut to
        // the plot. A value equal to a visible base still fills one row.
        const RRect bar{scales.Edge(i), std::max(std::min(valueRow, baseRow), plot.Top), scales.Edge(i + 1) - 1,
                        std::min(std::max(valueRow, baseRow), plot.Bottom)};
        drawer.FillRectangle(bar, fills[i % 2], RColorOp::Alphablend);
        if (outline) drawer.Rectangle(bar, color, RColorOp::Alphablend);
    }
}

bool RBarGraphCore::ReadEdit(RGraphEditor& editor, const RSystemEvent& event, int32_t count, int32_t& index,
                             double& value) const {
    if (count < 1) return false;
    // Drops keyboard modifiers, so that the exact comparison for the right button below still
    // matches while a key is held.
    const RModifiers held = event.Modifiers & kMouseButtons;
    const bool moving = event.Kind == RSystemEvent::MouseMove;
    bool reset = false;
    // While dragging, the left button wins if both are held; a reset drag needs the right button
    // alone.
    if (event.Kind == RSystemEvent::LeftButtonDown || (moving && held.Has(RModifier::LeftButton))) {
        reset = false;
    } else if (event.Kind == RSystemEvent::RightButtonDown || (moving && held == RModifier::RightButton)) {
        reset = true;
    } else {
        return false;
    }
    const RBarScales scales(editor, count, MinimumValue, MaximumValue);
    if (!scales.IsUsable()) return false;
    const RPoint point = editor.FromWindow(event.Position);
    // Truncated and saturated like a pixel: a pointer far outside lands on no bar, and so does NaN.
    index = RGraph::ToPixel((point.X + scales.Sx * scales.X0 - scales.Plot.Left) / scales.Pitch);
    if (reset) {
        value = BaseValue;
    } else {
        value = MaximumValue - (point.Y - scales.Plot.Top + scales.Sy * scales.Y0) / scales.Ky;
        // Keeps a drag beyond the value range at the nearest limit.
        value = std::clamp(value, MinimumValue, MaximumValue);
    }
    return true;
}

// ProcessEvent calls this after storing the value and posting OnChange.
void RBarGraphCore::InvalidateEditor(RGraphEditor& editor) {
    editor.Invalidate();
}

void RStepSequencerGraphBase::SetStep(int32_t index, double value) {
    // Checks the array's capacity, not the current count, which ProcessEvent has already applied
    // to its own edits.
    if (index < 0 || index >= kCapacity) return;
    if (Generator != nullptr && CurrentStepShape >= 0) {
        Generator->StepTypes[index] = static_cast<int8_t>(CurrentStepShape);
        // Posted before the value is written, so a handler running during the post finds the new
        // shape but the old value.
        if (OnStepShape != nullptr) OnStepShape->Post({Owner, index});
    }
    Values[index] = static_cast<float>(value);
}
