/*
 * Turns mouse and keyboard input on a small text field into changes of its value. The constructor
 * settles from the number of items whether a left click offers those items or a left press starts
 * a drag, and the event handler and the cursor follow that choice. A left press at most starts a
 * drag; the release ends it or carries out the click. Events that find no use here go on to the
 * base class.
 */
#include "gui_controls/controls/value_control.h"

#include "core/translation.h"
#include "gui_controls/controls/value_control_shared.h"
#include "gui_core/cursor.h"
#include "io/xml_item.h"

// The value button: the smallest value control

RValueButton::RValueButton(RControl* parent, const RString& id, ROwnedPtr<RValue> value)
    : RControlValue(parent, id, std::move(value)) {
    SetControlType(RControlType::Edit);
    Drag.Relative = false;
    if (const RValue* shown = GetValue()) {
        const int32_t count = shown->GetItemCount();
        // The mode is settled here, from the value passed in. A value with 1 to 19 items gets the
        // menu on a click; one with 20, or with none, is dragged instead. Without a value the mode
        // stays off.
        ItemMenuMode = count >= 1 && count <= kMaxMenuItems;
    }
    SetFillAlpha(50);
    SetFlag(RControlFlag::Pressable);
    Placement.Ratio.Y = 0;
    InitSizeFromStyle();
}

bool RValueButton::ProcessEvent(const RSystemEvent& event) {
    const RPoint point = ToLocal(event.Position);
    const bool ctrl = event.Modifiers.Has(RModifier::Ctrl);
    const bool shiftEntry = IsTextEntryAllowed() && IsShiftHeld(event);
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown:
            // The release decides what a click does.
            if (!ItemMenuMode && !StepClickMode && !shiftEntry) StartRelativeDrag(point, false);
            return true;
        // The middle button drags in each mode, also where the left button is taken up by the menu
        // or by stepping.
        case RSystemEvent::MiddleButtonDown: StartRelativeDrag(point, false); return true;
        case RSystemEvent::RightButtonDown:
            // Ctrl brings back the reset in step-click mode, where a plain right click goes to the
            // previous item.
            if (StepClickMode && !ctrl) {
                CycleItem(-1);
            } else {
                ResetToDefault();
            }
            return true;
        case RSystemEvent::LeftButtonUp:
            if (!IsButtonDown(RModifier::LeftButton)) return true;
            // The drag is tested first, so that the release that ends it does not also step, open
            // the text entry or show the menu.
            if (Drag.Relative) {
                Drag.Relative = false;
            } else if (StepClickMode && !ctrl) {
                CycleItem(1);
            } else if (!ItemMenuMode && shiftEntry) {
                EnterValueAsText(false);
            } else if (ItemMenuMode && HasItems()) {
                ShowValueMenu();
            }
            return true;
        case RSystemEvent::MiddleButtonUp: Drag.Relative = false; return true;
        case RSystemEvent::LeftDoubleClick:
            if (!IsTextEntryAllowed()) break;
            EnterValueAsText(false);
            return true;
        case RSystemEvent::MouseMove:
            if (!Drag.Relative) break;
            // Moving up by 10 gives 40 steps, or 10 with Ctrl or the middle button held.
            MoveRelativeDrag(point, ctrl || event.Modifiers.Has(RModifier::MiddleButton) ? 1 : 4);
            return true;
        case RSystemEvent::MouseWheel: StepValue(WheelSteps(event.WheelDelta), false); return true;
        case RSystemEvent::KeyDown:
            if (StepByKey(event.Key, false)) return true;
            break;
        case RSystemEvent::KeyUp:
            if (IsStepKey(event.Key)) return true;
            break;
        default: break;
    }
    return RControlValue::ProcessEvent(event);
}

RCursorChoice RValueButton::GetCursor(RPoint /*point*/) {
    if (ItemMenuMode || StepClickMode || (IsTextEntryAllowed() && GetMouseButtons().Has(RModifier::Shift))) {
        return RStdCursor::Link;
    }
    return Drag.Relative ? RStdCursor::Hollow : RStdCursor::ArrowUD;
}

void RValueButton::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    if (const RString help = GetHelp(); !help.IsEmpty()) item.SetAttribute("info", help);
    item.SetAttribute("control",
                      RTranslate("Value button is an alternative to the tracker and its main advantage is that it is "
                                 "very small. In some cases the button simply serves as a clickable item and a menu "
                                 "is shown when clicked. However mouse wheel and other controls still do work."));
    item.SetAttribute("controlname", RTranslate("Value button"));
    // The fifth line, on Esc and Backspace, is left out, as the event handler above has no case
    // for those keys.
    for (int32_t line = 0; line < 4; ++line) item.AddSubItem("controlitem").SetText(RTranslate(kRotaryHelp[line]));
    if (IsTextEntryAllowed()) {
        item.AddSubItem("controlitem")
            .SetText(RTranslate("<control>Shift + left mouse button</control> or <control>double-click using left "
                                "mouse button</control> lets you edit the value as text."));
    }
}
