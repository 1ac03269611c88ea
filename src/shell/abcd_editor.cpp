/*
 * Morphs the live plug-in between four settings slots placed at the corners of a square. On
 * construction each slot is loaded in turn and its parameter values are copied into `Table`, after
 * which the earlier state is put back. From then on mouse events turn pixels into `Point`, whose
 * coordinates run from 0 to 1 with y downwards, and each move blends the table's rows at that
 * point and writes the results to the plug-in. Drawing and hit testing derive the handle's place
 * from the same `Point`, so the table must be filled before the first move.
 */
#include "shell/abcd_editor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/lock.h"
#include "core/translation.h"
#include "graphics/drawer.h"
#include "graphics/font.h"
#include "gui_core/style.h"
#include "gui_core/system_event.h"
#include "plugin/adapter/korvane_plugin.h"
#include "plugin/effect/audio_effect_plugin.h"
#include "plugin/effect/store_request.h"

namespace {

constexpr RSize kMinimalClientSize{300, 300};
/// The corner labels' boxes are this many pixels wide and high, bounds included.
constexpr int32_t kLabelBox = 17;
constexpr int32_t kCentreRadius = 3;
constexpr int32_t kDotRadius = 2;
/// The guides are drawn at about a third of the colour's alpha, the point's disc at about a quarter.
constexpr uint8_t kGuideOpacity = 80;
constexpr uint8_t kDiscOpacity = 60;

/// Where the point starts for each slot: the slot's own corner, or the middle.
RPointF StartPoint(int32_t slot) {
    constexpr int32_t kCornerCount = RABCDEditor::kCornerCount;
    constexpr RPointF kCorners[kCornerCount] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Any slot number outside 0 to 3 starts in the middle.
    return slot >= 0 && slot < kCornerCount ? kCorners[slot] : RPointF{0.5, 0.5};
}

// Bilinear: the four weights sum to 1, so inside the unit square the result stays between the
// smallest and largest corner. Corners 0, 1, 0.5, 1 at (0.5, 0.5) give 0.5 * 0.25 + 0.5 * 1 =
// 0.625.
double Blend(const std::array<double, RABCDEditor::kCornerCount>& corners, RPointF point) {
    const auto [a, b, c, d] = corners;
    const double x = point.X;
    const double y = point.Y;
    return (1 - x) * ((1 - y) * a + y * c) + x * ((1 - y) * b + y * d);
}

RPointF Clamp(RPointF point) {
    return {std::clamp(point.X, 0.0, 1.0), std::clamp(point.Y, 0.0, 1.0)};
}

}  // namespace

RABCDEditor::RABCDEditor(RControl* parent, RKorvaneAudioEffectPlugin& plugin) : RWindow("ABCDEditor"), Plugin(plugin) {
    Create(parent, RTranslate("ABCD morphing"), {.TaskBarButton = true, .Position = {0, 0}, .Size = {1, 1}});
    Buttons.CreateOkCancel(*this, true);
    // Set directly rather than through `MoveTo`, so opening the window applies no morph.
    Point = StartPoint(plugin.GetCurrentSettingsSlot());
    ReadCorners();
    MinimalClientSize = kMinimalClientSize;
}

RABCDEditor::~RABCDEditor() = default;

void RABCDEditor::ReadCorners() {
    // Must come before the first slot is loaded, as loading overwrites the live settings that this
    // saves.
    Plugin.StoreSettings(RStoreRequest::Save(Snapshot));
    const int32_t count = Plugin.GetParameterCount();
    // One row per parameter, one column per slot.
    Table.assign(static_cast<size_t>(std::max(count, 0)), Corners{});
    // Whatever fails, the live settings must be those of before.
    try {
        for (int32_t slot = 0; slot < kCornerCount; ++slot) {
            RXmlItem settings;
            Plugin.ReadSettingsSlot(slot, settings);
            Plugin.StoreSettings(RStoreRequest::Load(settings));
            for (int32_t index = 0; index < count; ++index) Table[index][slot] = Plugin.GetParameter(index);
        }
    } catch (...) {
        Plugin.StoreSettings(RStoreRequest::Load(Snapshot));
        throw;
    }
    Plugin.StoreSettings(RStoreRequest::Load(Snapshot));
}

void RABCDEditor::MoveTo(RPointF point) {
    Point = Clamp(point);
    Invalidate();
    ApplyMorph();
}

void RABCDEditor::ApplyMorph() {
    // The audio thread takes the processing lock before the parameter lock, and a host that hears of a change may
    // save the state, which takes the processing lock: so the host hears of nothing while the parameter lock is held.
    std::vector<std::pair<int32_t, double>> changed;
    {
        const RSynchronizer::Locker lock(Plugin.ParameterLock);
        // The table keeps the count from construction; the smaller of the two keeps both the row
        // and the parameter index in range.
        const auto count = std::min(std::ssize(Table), static_cast<ptrdiff_t>(Plugin.GetParameterCount()));
        for (int32_t index = 0; index < count; ++index) {
            const double value = Blend(Table[index], Point);
            // Values already within the tolerance are neither set nor reported to the host.
            if (std::abs(value - Plugin.GetParameter(index)) <= kTolerance) continue;
            Plugin.SetParameter(index, value);
            // Read back, so that the host is told what the plug-in now holds rather than the raw
            // blend.
            changed.emplace_back(index, Plugin.GetParameter(index));
        }
        Plugin.RequestSnap();
        Plugin.GetEffect().Description.UpdatePending = true;
    }
    for (const auto& [index, value] : changed) Plugin.SendAutomationToHost(index, value);
    Plugin.RepaintEditor();
}

// The margin equals the radius of the handle's disc, so the disc stays inside the client area even
// with the point in a corner.
RRect RABCDEditor::GetSquare() const {
    const RRect& content = GetClientRect();
    return {content.Left + kInset, content.Top + kInset, content.Right - kInset, content.Bottom - kInset};
}

RPoint RABCDEditor::GetHandleCenter() const {
    const RRect square = GetSquare();
    return {square.Left + static_cast<int32_t>(square.GetWidth() * Point.X),
            square.Top + static_cast<int32_t>(square.GetHeight() * Point.Y)};
}

// Tests a box around the disc, so its corners count as the handle too.
bool RABCDEditor::IsOnHandle(RPoint point) const {
    const RPoint centre = GetHandleCenter();
    return std::abs(point.X - centre.X) <= kInset && std::abs(point.Y - centre.Y) <= kInset;
}

RPointF RABCDEditor::ToPoint(RPoint pixel) const {
    const RRect square = GetSquare();
    // At least 1, so a window too small for its margins doesn't divide by zero. With a width of
    // 200, a pixel 50 to the right of the square's edge gives 0.25.
    const double width = std::max(square.GetWidth(), 1);
    const double height = std::max(square.GetHeight(), 1);
    return Clamp({(pixel.X - square.Left) / width, (pixel.Y - square.Top) / height});
}

bool RABCDEditor::ProcessEvent(const RSystemEvent& event) {
    const RPoint point = FromWindow(event.Position);
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown: {
            if (!GetClientRect().Contains(point)) break;
            // A press beside the handle brings it there first; a press on it moves nothing.
            if (!IsOnHandle(point)) MoveTo(ToPoint(point));
            Dragging = true;
            // Taken after the move, from where the handle really is. Subtracting it during the
            // drag keeps the handle from jumping to the pointer, also after a press in the margin,
            // where the point was clamped.
            GrabOffset = point - GetHandleCenter();
            return true;
        }
        case RSystemEvent::MouseMove:
            if (!Dragging) break;
            MoveTo(ToPoint(point - GrabOffset));
            return true;
        case RSystemEvent::LeftButtonUp: Dragging = false; return true;
        default: break;
    }
    return RWindow::ProcessEvent(event);
}

RCursorChoice RABCDEditor::GetCursor(RPoint point) {
    // Comes before the hit test, since the pointer can leave the clamped handle during a drag.
    if (Dragging) return RStdCursor::Hollow;
    if (IsOnHandle(point)) return RStdCursor::Move;
    return RWindow::GetCursor(point);
}

void RABCDEditor::DrawContent(RDrawer& drawer) {
    const RRect content = GetClientRect();
    const RPoint centre{(content.Left + content.Right) / 2, (content.Top + content.Bottom) / 2};
    const RColor blue = drawer.GetColor(RStdColor::Blue);
    const RColor guide = blue.Faded(kGuideOpacity);
    const auto line = [&](RPoint from, RPoint to) {
        drawer.MoveTo(from);
        drawer.LineTo(to, guide, RColorOp::Alphablend);
    };
    line(content.GetTopLeft(), content.GetBottomRight());
    line({content.Left, content.Bottom}, {content.Right, content.Top});
    line({centre.X, content.Top}, {centre.X, content.Bottom});
    line({content.Left, centre.Y}, {content.Right, centre.Y});
    drawer.FillCircle(centre, kCentreRadius, blue, RColorOp::Alphablend);
    DrawCornerLabels(drawer, content);

    const RColor shape = drawer.GetColor(RStdColor::Shape);
    // Drawn last, so the handle lies over the guides and the labels.
    const RPoint handle = GetHandleCenter();
    drawer.FillCircle(handle, kInset, shape.Faded(kDiscOpacity), RColorOp::Alphablend);
    drawer.Circle(handle, kInset, shape, RColorOp::Alphablend);
    drawer.FillCircle(handle, kDotRadius, shape, RColorOp::Alphablend);
}

void RABCDEditor::DrawCornerLabels(RDrawer& drawer, const RRect& content) const {
    const RFont* font = drawer.GetFont(std::nullopt);
    const RColor blue = drawer.GetColor(RStdColor::Blue);
    // The boxes grow with the style's size factors, as the letters do: a letter taller than its box is not drawn.
    const int32_t farX = GetStyle().ScaleX(kLabelBox) - 1;
    const int32_t farY = GetStyle().ScaleY(kLabelBox) - 1;
    // In slot order, matching `StartPoint`. The bounds are inclusive, hence the 1 taken off above:
    // at a scale of 1 a box runs from `Left` to `Left` + 16, which is 17 pixels.
    const RRect boxes[kCornerCount] = {
        {content.Left, content.Top, content.Left + farX, content.Top + farY},
        {content.Right - farX, content.Top, content.Right, content.Top + farY},
        {content.Left, content.Bottom - farY, content.Left + farX, content.Bottom},
        {content.Right - farX, content.Bottom - farY, content.Right, content.Bottom},
    };
    for (int32_t corner = 0; corner < kCornerCount; ++corner) {
        drawer.FillRectangle(boxes[corner], blue, RColorOp::Alphablend);
        // Without a font the boxes are still filled, only without letters.
        if (!font) continue;
        drawer.AlignedTextOut(*font, boxes[corner], RKorvaneAudioEffectPlugin::kSettingsSlotNames[corner],
                              RTextFlags::Left | RTextFlags::Bottom, kBlack, RColorOp::Alphablend);
    }
}
