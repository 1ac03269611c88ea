/*
 * Turns mouse, wheel and key events into changes of one value, or of a lower and an upper one.
 * `ProcessEvent` hands each kind of event to a handler and passes what none of them claims to
 * `RControlValue`. A press records the starting state and then picks a fine relative drag, an
 * absolute drag, a reset or text entry. The choice is kept in `Drag`, which moves, key presses and
 * the cursor consult until a release clears it. Text entry opens only on the release, and only if
 * no drag was running.
 */
#include "gui_controls/controls/value_control.h"

#include <utility>

#include "core/translation.h"
#include "gui_controls/controls/value_control_shared.h"
#include "gui_core/cursor.h"
#include "gui_core/style.h"
#include "io/xml_item.h"

// The tracker: a slider, or with a maximum a range of two values

RTracker::RTracker(RControl* parent, const RString& id, ROwnedPtr<RValue> value, ROwnedPtr<RValue> maximum)
    : RControlValue(parent, id, std::move(value), std::move(maximum)) {
    SetControlType(RControlType::Tracker);
    SetFlag(RControlFlag::Pressable);
    Placement.Ratio.Y = 0;
    InitSizeFromStyle();
}

// `point` is in the control's own coordinates, so callers that hold an event convert its position
// with `ToLocal` first. A rectangle whose right edge lies left of its left edge counts as no text
// area at all.
bool RTracker::IsOnTextArea(RPoint point) const {
    const RRect area = GetStyle().GetValueButtonRect(*this);
    return area.Right >= area.Left && area.Contains(point);
}

// Only the horizontal coordinate matters, so an absolute drag may wander above or below the
// tracker without changing the value.
double RTracker::PositionAt(RPoint point) const {
    return GetStyle().PositionToFraction(*this, point.X);
}

// Alt has an effect only when there is a maximum; with a single value the event still acts on that
// value.
bool RTracker::TargetsMaximum(const RSystemEvent& event) const {
    return GetMaximum() && event.Modifiers.Has(RModifier::Alt);
}

// Asked on the press and again on the release. Shift makes the whole tracker a text area; without
// it the pointer has to be over the style's value button.
bool RTracker::IsTextGesture(const RSystemEvent& event) const {
    return IsTextEntryAllowed() && (IsShiftHeld(event) || IsOnTextArea(ToLocal(event.Position)));
}

// The value jumps to the pointer at once, before any move. A later move sets the value from the
// pointer's position again, so no offset from the press has to be kept.
void RTracker::StartAbsoluteDrag(RPoint point, bool onMaximum) {
    Drag.Absolute = true;
    Drag.OnMaximum = onMaximum;
    SetNormalizedValue(PositionAt(point), onMaximum);
}

bool RTracker::ProcessEvent(const RSystemEvent& event) {
    bool handled = false;
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown:
        case RSystemEvent::LeftDoubleClick:
        case RSystemEvent::RightButtonDown:
        case RSystemEvent::MiddleButtonDown: handled = OnPress(event); break;
        case RSystemEvent::LeftButtonUp: handled = OnLeftRelease(event); break;
        case RSystemEvent::RightButtonUp: handled = OnRightRelease(event); break;
        // Ends the fine drag and claims the event even when no drag was running.
        case RSystemEvent::MiddleButtonUp: Drag.Relative = false; return true;
        case RSystemEvent::MouseMove: handled = OnMouseMove(ToLocal(event.Position)); break;
        // One wheel step counts as four value steps, so a result of 2 from `WheelSteps` moves the
        // value by 8.
        case RSystemEvent::MouseWheel: StepValue(4 * WheelSteps(event.WheelDelta), TargetsMaximum(event)); return true;
        case RSystemEvent::KeyDown: handled = OnKeyDown(event); break;
        case RSystemEvent::KeyUp:
            // Claims the releases that belong to keys `OnKeyDown` acts on, so that the base class
            // does not see half of a key stroke.
            handled =
                ((event.Key == RKey::Backspace || event.Key == RKey::Escape) && Drag.Relative) || IsStepKey(event.Key);
            break;
        default: break;
    }
    return handled || RControlValue::ProcessEvent(event);
}

bool RTracker::OnPress(const RSystemEvent& event) {
    const RPoint point = ToLocal(event.Position);
    // Must come before the branches below: an absolute drag or a reset changes the value within
    // this call, and the start would then be lost to `RestoreDragStart`.
    RecordStart();
    // The middle button and Ctrl drag finely; a press that asks for the text entry leaves it to the release.
    if (event.Kind == RSystemEvent::MiddleButtonDown || event.Modifiers.Has(RModifier::Ctrl)) {
        StartRelativeDrag(point, TargetsMaximum(event));
    } else if (IsTextGesture(event)) {
        return true;
    } else if (event.Kind != RSystemEvent::RightButtonDown) {
        // A plain left press moves the lower value. The right button drags the upper one, or
        // resets the tracker when there is no maximum.
        StartAbsoluteDrag(point, false);
    } else if (GetMaximum()) {
        StartAbsoluteDrag(point, true);
    } else {
        ResetToDefault();
    }
    return true;
}

bool RTracker::OnLeftRelease(const RSystemEvent& event) {
    if (!IsButtonDown(RModifier::LeftButton)) return true;
    if (Drag.Absolute) {
        EndDrags();
        return true;
    }
    // Reached with no absolute drag, so without a relative drag either the press left nothing
    // running. The gesture is tested again here: releasing Shift or leaving the text area before
    // the button comes up cancels the text entry.
    if (!Drag.Relative && IsTextGesture(event)) EnterValueAsText(false);
    Drag.Relative = false;
    return true;
}

bool RTracker::OnRightRelease(const RSystemEvent& event) {
    // Every right release ends a relative drag, with or without a maximum.
    const bool wasRelative = std::exchange(Drag.Relative, false);
    // Without a maximum the right button has already done its reset on the press, so the release
    // is left to the base class.
    if (!IsButtonDown(RModifier::RightButton) || !GetMaximum()) return false;
    if (Drag.Absolute) {
        EndDrags();
        return true;
    }
    // `Drag.Relative` is already cleared here, so the remembered state is what keeps a Ctrl drag
    // with the right button from opening the text entry at its end.
    if (!wasRelative && IsTextGesture(event)) EnterValueAsText(true);
    return true;
}

bool RTracker::OnMouseMove(RPoint point) {
    // The relative drag comes first because it does not depend on which button is held; it may
    // have begun with the middle button or with Ctrl and another one.
    if (Drag.Relative) {
        MoveRelativeDrag(point, 1);
        return true;
    }
    if (!Drag.Absolute) return false;
    if (IsButtonDown(RModifier::LeftButton)) {
        SetNormalizedValue(PositionAt(point), false);
        return true;
    }
    if (IsButtonDown(RModifier::RightButton) && GetMaximum()) {
        SetNormalizedValue(PositionAt(point), true);
        return true;
    }
    return false;
}

bool RTracker::OnKeyDown(const RSystemEvent& event) {
    if (event.Key == RKey::Backspace || event.Key == RKey::Escape) {
        // Outside a drag both keys are left to the base class, as there is nothing to restore.
        if (!IsDragging()) return false;
        RestoreDragStart();
        return true;
    }
    return StepByKey(event.Key, TargetsMaximum(event));
}

RCursorChoice RTracker::GetCursor(RPoint point) {
    // Uses the same conditions as `IsTextGesture`, but reads Shift from the current state because
    // no event is at hand. It precedes the drag cursors, so the link cursor wins over them.
    if (IsTextEntryAllowed() && (GetMouseButtons().Has(RModifier::Shift) || IsOnTextArea(point))) {
        return RStdCursor::Link;
    }
    if (Drag.Relative) return RStdCursor::Hollow;
    if (Drag.Absolute) return RStdCursor::Arrow;
    return RControlValue::GetCursor(point);
}

void RTracker::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    if (const RString help = GetHelp(); !help.IsEmpty()) item.SetAttribute("info", help);
    item.SetAttribute(
        "control",
        RTranslate("Tracker (also known an slider) is an alternative to common knob control. However the tracker is "
                   "typically quite small, easy to use and capable of quite high precision and in most cases provides "
                   "immediate text or similar representation of value you are editing."));
    const bool text = IsTextEntryAllowed();
    auto add = [&item](const char* line) { item.AddSubItem("controlitem").SetText(RTranslate(line)); };
    // With a single value the shared rotary help fits; the interval form needs its own lines,
    // since the buttons address different limits.
    if (!GetMaximum()) {
        item.SetAttribute("controlname", RTranslate("Tracker"));
        for (const char* line : kRotaryHelp) add(line);
        if (text) add(kShiftEditHelp);
        return;
    }
    item.SetAttribute("controlname", RTranslate("Interval tracker"));
    add("<control>Click/drag using left mouse button</control> to change the bottom limit.");
    if (text) add("<control>Shift + left mouse button</control> lets you edit the bottom value as text.");
    add("<control>Click/drag using right mouse button</control> to change the top limit.");
    if (text) add("<control>Shift + right mouse button</control> lets you edit the top value as text.");
    add("<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
        "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the bottom limit "
        "more accurately.");
    add("<control>Esc or Backspace keys</control> restore the original value when hit during dragging.");
    add("<control>Home key</control> configures minimal possible value, conversely <control>End key</control> setups "
        "maximal one to the bottom limit. Hold <control>Alt key</control> to apply remarked tasks to the top limit.");
}
