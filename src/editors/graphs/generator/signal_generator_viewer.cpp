/*
 * Draws one cycle of the shown generator's table as a curve with a translucent fill, and turns
 * mouse events into shifts of a bound phase. Drawing reads the table under the generator's lock.
 * Input goes through ProcessEvent to MovePhase, which clamps, stores and notifies; without a bound
 * phase the events go to the base class.
 */
#include "editors/graphs/generator/signal_generator_viewer.h"

#include <algorithm>
#include <cmath>

#include "core/lock.h"
#include "graphics/drawer.h"
#include "gui_core/style.h"
#include "gui_core/system_event.h"

namespace {

constexpr int32_t kNaturalHeight = 92;
/// The curve keeps this far from the left and right edges, and from the bottom.
constexpr int32_t kInset = 5;
constexpr double kWheelStep = 0.01;

/// `color` with its alpha scaled to `share` out of 256.
RColor WithShare(RColor color, int32_t share) {
    // Adding 1 lets a full alpha of 255 reach the share exactly: 256 * 100 >> 8 is 100. An alpha
    // of 0 stays 0 for a share below 256.
    return color.WithAlpha(static_cast<uint8_t>(((color.Alpha + 1) * share) >> 8));
}

}  // namespace

RSignalGeneratorViewer::RSignalGeneratorViewer(RControl* parent, const RString& id, RSignalGenerator& source)
    : RControl(parent, id) {
    OwnGenerator.CopySettings = source.CopySettings;
    // A source that borrows is not shown itself: the viewer goes straight to the generator it
    // borrows from. A source that stands alone is copied only when it asks for copies; otherwise
    // the owner has to call ShowGenerator to have it drawn.
    if (source.DataSource != &source) {
        OwnGenerator.DataSource = source.DataSource;
    } else if (source.CopySettings) {
        OwnGenerator.Assign(source);
    }
    SetControlType(RControlType::NoBackground);
    ClearFlag(RControlFlag::TabStop);
}

RSize RSignalGeneratorViewer::ComputeContentSize() {
    return {1, GetStyle().ScaleY(kNaturalHeight)};
}

void RSignalGeneratorViewer::DrawContent(RDrawer& drawer) {
    const RRect client = GetClientRect();
    if (client.Right < client.Left || client.Bottom < client.Top) return;
    const RColor shape = drawer.GetColor(RStdColor::Shape);
    const RColor fill = WithShare(shape, 100);
    const RColor curve = WithShare(shape, 200);
    const RColor axis = WithShare(shape, 80);

    // For a client from row 0 to 91 this is row 45; `half` below is then 41, so the values 1, 0
    // and -1 fall on rows 4, 45 and 86.
    const int32_t zero = ((client.Bottom - 1) + (client.Top + 1)) / 2;
    const int32_t first = client.Left + kInset;
    const int32_t last = client.Right - kInset;
    drawer.MoveTo({first, zero});
    drawer.LineTo({last, zero}, axis, RColorOp::Alphablend);

    // The number of columns from `first` to `last`: for a client from 0 to 199 they are 5 to 194,
    // so 190. The cycle thus ends one step before its start would be drawn again.
    const int32_t width = client.Right - client.Left - 9;
    const int32_t half = (client.Bottom - client.Top - 9) / 2;
    if (width <= 0 || half <= 0) return;

    RSignalGenerator& shown = GetShownGenerator();
    const RSynchronizer::Locker locked(shown.Synchronizer);
    const float* table = shown.Table.data();
    const double step = 1.0 / width;
    const auto rowAt = [&](int32_t t) {
        const double position = t * step * RSignalGenerator::kTableLength;
        const auto whole = static_cast<int64_t>(position);
        const auto fraction = static_cast<float>(position - static_cast<double>(whole));
        const auto index = static_cast<int32_t>(whole % RSignalGenerator::kTableLength);
        // Interpolates between neighbours; the index can be the last of the cycle, so the table
        // needs one entry beyond kTableLength.
        float value = (1 - fraction) * table[index] + fraction * table[index + 1];
        // A custom sample read from a file may hold samples that are no numbers: they show as silence.
        if (!std::isfinite(value)) value = 0;
        return (client.Bottom - kInset) - (double(value) * half + half);
    };
    drawer.MoveToF({double(first), rowAt(0)});
    for (int32_t x = first; x <= last; ++x) {
        const double y = rowAt(x - first);
        // Clamped before the cast, since converting a double outside the int32_t range is
        // undefined.
        const auto row = static_cast<int32_t>(std::clamp(std::floor(y + 0.5), -1e6, 1e6));
        drawer.FillRectangle({x, std::min(row, zero), x, std::max(row, zero)}, fill, RColorOp::Alphablend);
        drawer.LineToF({double(x), y}, curve, RColorOp::Alphablend);
    }
}

void RSignalGeneratorViewer::MovePhase(double phase) {
    *Phase = std::clamp(phase, -1.0, 1.0);
    PostNotify();
    OnChange.Post({this});
}

bool RSignalGeneratorViewer::ProcessEvent(const RSystemEvent& event) {
    if (Phase == nullptr) return RControl::ProcessEvent(event);
    const RPoint point = FromWindow(event.Position);
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown:
            Dragging = true;
            Anchor = point;
            return true;
        case RSystemEvent::LeftButtonUp: Dragging = false; return true;
        case RSystemEvent::LeftDoubleClick: MovePhase(0.0); return true;
        case RSystemEvent::MouseMove: {
            if (!Dragging) break;
            const RRect client = GetClientRect();
            // A move of 50 pixels to the right on a client 200 wide adds 0.25.
            MovePhase(*Phase + double(point.X - Anchor.X) / (client.Right - client.Left + 1));
            // An event at the anchor, as putting the pointer back may cause, must not move the
            // pointer once more.
            if (point == Anchor) return true;
            // An endless drag: the pointer goes back to the anchor, unless it may not be moved.
            if (!SetMousePosition(Anchor)) Anchor = point;
            return true;
        }
        case RSystemEvent::MouseWheel:
            MovePhase(*Phase + RMouseWheel::Steps(event.WheelDelta) * kWheelStep);
            return true;
        default: break;
    }
    return RControl::ProcessEvent(event);
}

RCursorChoice RSignalGeneratorViewer::GetCursor(RPoint point) {
    if (Dragging) return RStdCursor::Hollow;
    if (Phase != nullptr) return RStdCursor::ArrowLR;
    return RControl::GetCursor(point);
}
