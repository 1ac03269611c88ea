/*
 * Shows a direction as a clock-like hand and lets the left button turn it. Mouse input goes from
 * `ProcessEvent` to `SetFromPoint`, which normalises the offset from the centre, stores it and
 * notifies; `SetValue`, also used by definitions and saved states, normalises too but stays
 * silent. Both write to `Vector`, which holds either the editor's own number or a binding to the
 * owner's, while `OwnVector` keeps the former during a binding. `DrawContent` reads the same
 * storage and must use the same centre and flip rule as `SetFromPoint`.
 */
#include "gui_controls/controls/vector_editor.h"

#include <algorithm>
#include <cmath>

#include "core/translation.h"
#include "gui_controls/controls/state_number.h"
#include "gui_core/style.h"
#include "io/xml_item.h"

RVector2DEditor::RVector2DEditor(RControl* parent, const RString& id, RValueStorage<RPointF> value)
    : RControl(parent, id) {
    SetControlType(RControlType::Control);
    Placement.Ratio = {0, 0};
    // A binding made here leaves `OwnVector` at (1, 0), which is what the editor returns to if
    // `SetValue` later receives an empty storage.
    if (value.IsBound()) {
        Vector = value;
    } else if (value.IsChanged()) {
        Vector.SetUnmarked(value.Get());
    }
    Given = value.IsChanged();
    InitSizeFromStyle();
}

RPointF RVector2DEditor::Normalized(RPointF vector) {
    // A zero vector has no direction; dividing by its length would give NaN, so it is returned as
    // it is. Otherwise (3, 4) has length 5 and becomes (0.6, 0.8).
    if (vector.X == 0 && vector.Y == 0) return vector;
    const double length = std::hypot(vector.X, vector.Y);
    return {vector.X / length, vector.Y / length};
}

void RVector2DEditor::SetValue(RValueStorage<RPointF> value) {
    const auto lock = LockExclusive();
    if (value.IsBound()) {
        Given = true;
        // Saved only when leaving the unbound state. Going from one binding to another must not
        // overwrite the editor's own vector with the first owner's.
        if (!Vector.IsBound()) OwnVector = Vector.Get();
        Vector = value;
    } else if (value.IsChanged()) {
        Given = true;
        const RPointF now = Vector.Get();
        const RPointF wanted = value.Get();
        // The comparison uses the vector as given, before normalising. With (0.6, 0.8) stored, a
        // repeat of it stops here without a repaint, while (3, 4) goes on and ends as the same
        // direction.
        if (std::abs(wanted.X - now.X) < 1e-50 && std::abs(wanted.Y - now.Y) < 1e-50) return;
        Vector.SetUnmarked(wanted);
    } else {
        // `Given` is left alone here, so `HasValue` does not go back to false when a binding is
        // dropped.
        if (!Vector.IsBound()) return;
        Vector = RValueStorage<RPointF>(OwnVector);
    }
    Vector.SetUnmarked(Normalized(Vector.Get()));
    Invalidate();
}

RPointF RVector2DEditor::GetVector() const {
    const auto lock = LockShared();
    return Vector.Get();
}

// Kept for the documented flip switch; the product sets it nowhere.
void RVector2DEditor::SetFlipped(bool flipped) {
    const auto lock = LockExclusive();
    Flipped = flipped;
    Invalidate();
}

void RVector2DEditor::ReadDefinition(const RXmlItem& item) {
    RControl::ReadDefinition(item);
    if (const RString* text = item.FindAttribute("value")) SetValue(RPointF::FromText(*text));
}

RSize RVector2DEditor::ComputeContentSize() {
    const RStyle& style = GetStyle();
    return {style.ScaleX(64), style.ScaleY(64)};
}

void RVector2DEditor::DrawContent(RDrawer& drawer) {
    const RColor hand = drawer.GetColor(RStdColor::Shape);
    // Scales the hand's alpha to a little under half: 255 gives 256 * 120 >> 8 = 120.
    const RColor faint = hand.WithAlpha(static_cast<uint8_t>(((hand.Alpha + 1) * 120) >> 8));
    const RRect rect = GetRect();
    const RPoint centre{(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
    const int32_t radius = std::min(rect.GetWidth(), rect.GetHeight()) / 2;
    drawer.FillCircle(centre, 3, faint, RColorOp::Alphablend);
    drawer.Circle(centre, radius, faint, RColorOp::Alphablend);
    const RPointF vector = Vector.Get();
    // The hand's end is truncated as a whole, centre included.
    const auto end = [radius](int32_t from, double part) {
        // The clamp keeps the cast to an integer in range for huge vectors. With a centre of 100,
        // a radius of 32 and a part of 0.6 the end is 119.2, cut to 119.
        return static_cast<int32_t>(std::clamp(from + radius * part, -1e6, 1e6));
    };
    drawer.MoveTo(centre);
    drawer.LineTo({end(centre.X, vector.X), end(centre.Y, Flipped ? -vector.Y : vector.Y)}, hand, RColorOp::Alphablend);
}

void RVector2DEditor::SetFromPoint(RPoint point) {
    const auto lock = LockExclusive();
    const RRect rect = GetRect();
    const RPoint local = FromWindow(point);
    const int32_t cx = (rect.Left + rect.Right) / 2;
    const int32_t cy = (rect.Top + rect.Bottom) / 2;
    // With the centre at (32, 32), a click at (44, 16) gives (12, -16), stored as (0.6, -0.8), or
    // as (0.6, 0.8) when flipped. A click exactly on the centre stores the zero vector.
    const RPointF vector{static_cast<double>(local.X - cx), static_cast<double>(Flipped ? cy - local.Y : local.Y - cy)};
    Vector.SetUnmarked(Normalized(vector));
    Given = true;
    Invalidate();
    PostNotify();
}

bool RVector2DEditor::ProcessEvent(const RSystemEvent& event) {
    if (event.Kind != RSystemEvent::LeftButtonDown && event.Kind != RSystemEvent::MouseMove) {
        return RControl::ProcessEvent(event);
    }
    const auto lock = LockExclusive();
    Invalidate();
    // A press counts by itself, a move only while the left button is held. Moves without it are
    // still claimed and repaint the editor, but leave the vector alone.
    if (event.Kind == RSystemEvent::LeftButtonDown || IsButtonDown(RModifier::LeftButton)) SetFromPoint(event.Position);
    return true;
}

void RVector2DEditor::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    RControl::BuildHelp(item);
    item.SetAttribute("controlname", RTranslate("Vector editor"));
    item.SetAttribute("control", RTranslate("Vector editor is a simple control used to specify a 2D vector."));
    item.AddSubItem("controlitem")
        .SetText(RTranslate("<control>Click/drag using left mouse button</control> to set the vector direction."));
}

bool RVector2DEditor::SaveState(RXmlItem& item) {
    const auto lock = LockExclusive();
    RControl::SaveState(item);
    item.SetAttribute("x", Vector.Get().X);
    item.SetAttribute("y", Vector.Get().Y);
    return true;
}

void RVector2DEditor::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RControl::LoadState(item);
    // The present components serve as defaults for the two reads. Going through `SetValue`
    // normalises the loaded pair again and posts no notification.
    RPointF vector = Vector.Get();
    vector.Y = GetStateNumber(item, "y", vector.Y);
    vector.X = GetStateNumber(item, "x", vector.X);
    SetValue(vector);
}
