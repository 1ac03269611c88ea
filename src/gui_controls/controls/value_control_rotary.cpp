/*
 * Handles two controls that change a value by vertical dragging and share one event routine, which
 * differs only in whether a press can fall on a text area. A left press either starts a drag or,
 * for a text gesture, waits for the release to open the text entry. The knob also keeps a caption,
 * guarded by the content lock, which it measures and draws together with the value's text.
 */
#include "gui_controls/controls/value_control.h"

#include <algorithm>

#include "core/translation.h"
#include "gui_controls/controls/value_control_shared.h"
#include "gui_core/cursor.h"
#include "gui_core/style.h"
#include "io/xml_item.h"

// The knob and the rotator: rotary controls, dragged vertically

namespace {

// Serves both controls, so the help of the rotator calls it a knob too. The caller holds the
// shared lock.
void BuildRotaryHelp(RControlValue& control, RXmlItem& item, const RString& help) {
    if (!help.IsEmpty()) item.SetAttribute("info", help);
    item.SetAttribute("control", RTranslate("Knob is an alternative to trackers, which simulates physical knobs."));
    item.SetAttribute("controlname", RTranslate("Knob"));
    for (const char* line : kRotaryHelp) item.AddSubItem("controlitem").SetText(RTranslate(line));
    if (control.IsTextEntryAllowed()) item.AddSubItem("controlitem").SetText(RTranslate(kShiftEditHelp));
}

}  // namespace

RKnob::RKnob(RControl* parent, const RString& id, ROwnedPtr<RValue> value)
    : RControlValue(parent, id, std::move(value)), Caption(RContentData::CreateFromText({}, kCaptionTextFlags)) {
    SetControlType(RControlType::Knob);
    Placement.Ratio = {100, 0};
    InitSizeFromStyle();
}

void RKnob::SetCaption(RShared<RContentData> caption) {
    const auto lock = LockExclusive();
    {
        const RSynchronizer::Locker contentLock(ContentLock);
        Caption = caption ? std::move(caption) : RContentData::CreateFromText({}, kCaptionTextFlags);
        PrepareContent(Caption);
        // MakeUnique comes before the write, so that other holders of the same content keep their
        // own text flags.
        Caption.MakeUnique().TextFlags = kValueTextFlags;
    }
    Invalidate();
}

RShared<RContentData> RKnob::GetDrawnCaption() const {
    RShared<RContentData> caption = GetCaption();
    // A font set on the caption itself wins. The bold font goes into a copy local to this call, so
    // the stored caption keeps following the control's font.
    if (caption && !caption->Font && GetFont() == RStdFont::Normal) caption.MakeUnique().Font = RStdFont::Bold;
    return caption;
}

RShared<RContentData> RKnob::GetCaption() const {
    const RSynchronizer::Locker contentLock(ContentLock);
    return Caption;
}

bool RKnob::IsOnTextArea(RPoint point) const {
    // The picture is taken as a square at the left, as wide as the control is high: at a height of
    // 40, X = 41 is on the texts and X = 40 still on the picture.
    return point.X > GetSize().Height;
}

void RKnob::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    BuildRotaryHelp(*this, item, GetHelp());
}

bool RControlValue::ProcessRotaryEvent(const RSystemEvent& event, bool onTextArea) {
    const RPoint point = ToLocal(event.Position);
    const bool textGesture = IsTextEntryAllowed() && (IsShiftHeld(event) || onTextArea);
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown:
        case RSystemEvent::LeftDoubleClick:
            // A Shift-press (or, on the knob, a press on the texts) leaves the decision to the release.
            if (textGesture) return true;
            // Esc and Backspace go back to what is recorded here, so this comes before the drag
            // can move anything.
            RecordStart();
            StartRelativeDrag(point, false);
            return true;
        case RSystemEvent::RightButtonDown: ResetToDefault(); return true;
        case RSystemEvent::LeftButtonUp:
            if (!IsButtonDown(RModifier::LeftButton)) return true;
            // The exchange ends the drag and tells whether there was one: a release that ends a
            // drag does not open the text entry, even if Shift is held by then.
            if (!std::exchange(Drag.Relative, false) && textGesture) EnterValueAsText(false);
            return true;
        case RSystemEvent::MiddleButtonUp:
        case RSystemEvent::RightButtonUp: break;
        case RSystemEvent::MouseMove:
            if (!Drag.Relative) break;
            MoveRelativeDrag(
                point, event.Modifiers.Has(RModifier::Ctrl) || event.Modifiers.Has(RModifier::MiddleButton) ? 1 : 4);
            return true;
        case RSystemEvent::MouseWheel: StepValue(WheelSteps(event.WheelDelta), false); return true;
        case RSystemEvent::KeyDown:
            if ((event.Key == RKey::Backspace || event.Key == RKey::Escape) && Drag.Relative) {
                RestoreDragStart();
                return true;
            }
            if (StepByKey(event.Key, false)) return true;
            break;
        case RSystemEvent::KeyUp:
            if ((event.Key == RKey::Backspace || event.Key == RKey::Escape) && Drag.Relative) return true;
            if (IsStepKey(event.Key)) return true;
            break;
        default: break;
    }
    return RControlValue::ProcessEvent(event);
}

bool RKnob::ProcessEvent(const RSystemEvent& event) {
    return ProcessRotaryEvent(event, IsOnTextArea(ToLocal(event.Position)));
}

RCursorChoice RKnob::GetCursor(RPoint point) {
    if (IsTextEntryAllowed() && (GetMouseButtons().Has(RModifier::Shift) || IsOnTextArea(point))) {
        return RStdCursor::Link;
    }
    return Drag.Relative ? RStdCursor::Hollow : RStdCursor::ArrowUD;
}

void RKnob::DrawContent(RDrawer& drawer) {
    const auto lock = LockShared();
    RRect rect = GetClientRect();
    GetStyle().OffsetPressedContent(*this, rect);
    // Halved after the pressed offset, so that both texts shift together. With rows from 0 to 31
    // the middle is 15: the caption gets 15 rows and the value 16.
    const int32_t middle = (rect.Top + rect.Bottom) / 2;
    // GetCaption takes this lock again further down the call, so it must allow the same thread to
    // enter twice.
    const RSynchronizer::Locker contentLock(ContentLock);
    if (const RShared<RContentData> caption = GetDrawnCaption()) {
        caption->Draw(drawer, {rect.Left, rect.Top, rect.Right, middle});
    }
    if (const RShared<RContentData> content = GetShownContent()) {
        content->Draw(drawer, {rect.Left, middle, rect.Right, rect.Bottom});
    }
}

RSize RKnob::ComputeContentSize() {
    InvalidateOnChange();
    RSize size = RControlValue::ComputeContentSize();
    const auto lock = LockShared();
    const RSynchronizer::Locker contentLock(ContentLock);
    // Measured as drawn, because bold text can be wider than the same text in the normal font.
    if (const RShared<RContentData> drawn = GetDrawnCaption()) {
        const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
        const RSize caption = drawn->ComputeSize(*drawer);
        size = {std::max(size.Width, caption.Width), std::max(size.Height, caption.Height)};
    }
    return size;
}

RRotator::RRotator(RControl* parent, const RString& id) : RControlValue(parent, id, nullptr) {
    SetControlType(RControlType::Rotator);
    Placement.Ratio = {0, 0};
    InitSizeFromStyle();
}

void RRotator::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    BuildRotaryHelp(*this, item, GetHelp());
}

bool RRotator::ProcessEvent(const RSystemEvent& event) {
    // The text lies over the picture, so no place counts as a text area and only Shift asks for
    // the text entry.
    return ProcessRotaryEvent(event, false);
}

RCursorChoice RRotator::GetCursor(RPoint /*point*/) {
    if (IsTextEntryAllowed() && GetMouseButtons().Has(RModifier::Shift)) return RStdCursor::Link;
    return Drag.Relative ? RStdCursor::Hollow : RStdCursor::ArrowUD;
}
