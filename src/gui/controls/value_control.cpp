/*
 * Lets the user edit an RValue, or a pair forming an interval, through knobs, rotators, trackers,
 * switchers and value buttons that share one base. Event handlers turn mouse, wheel and keys into
 * calls such as StepValue or SetNormalizedValue; when the value reports a change, these go through
 * ChangedByUser, which rebuilds the shown text and then notifies. Drag state lives in the shared
 * Drag record, set on a press, used on moves and cleared on release or lost capture. Where both
 * locks are needed, the control's own is taken before ContentLock. The factories at the end choose
 * a control by kind and attach its label.
 */
#include "gui/controls/value_control.h"

#include <algorithm>
#include <cmath>

#include "core/translation.h"
#include "gui/controls/button_variants.h"
#include "gui/controls/static.h"
#include "gui/core/control_loader.h"
#include "gui/core/cursor.h"
#include "gui/core/gui_services.h"
#include "gui/core/layout_grid.h"
#include "gui/core/layout_side.h"
#include "gui/core/style.h"
#include "gui/lists/menu.h"
#include "io/xml_item.h"

namespace {

constexpr RTextFlags kValueTextFlags = RTextFlags::Center | RTextFlags::VCenter | RTextFlags::SingleLine;

bool IsShiftHeld(const RSystemEvent& event) {
    return event.Modifiers.Has(RModifier::Shift);
}

}  // namespace

RControlValue::RControlValue(RControl* parent, const RString& id, RValue* value, bool ownsValue, RValue* maximum,
                             bool ownsMaximum)
    : RControlContent(parent, id, RContentData::CreateFromText({}, kCaptionTextFlags)),
      Value(value),
      Maximum(maximum),
      OwnsValue(ownsValue),
      OwnsMaximum(ownsMaximum) {
    if (Value) RControlValue::InvalidateOnChange();
}

RControlValue::~RControlValue() {
    // The dialog goes first because its handler captures this control and writes into Value, which
    // may be deleted below.
    EntryDialog.reset();
    // An open menu closes now, with the values already going.
    if (ValueMenu) ValueMenu->OnClose.RemoveHandlersOf(this);
    ValueMenu.reset();
    if (OwnsValue) delete Value;
    if (OwnsMaximum) delete Maximum;
}

int32_t RControlValue::GetValueCount() const {
    if (!Value) return 0;
    return Maximum ? 2 : 1;
}

// Gives a fraction that drawing can use unchecked: a missing value, NaN or infinity becomes 0, and
// 1.2 becomes 1. Index 1 means the maximum, every other index the value.
double RControlValue::GetNormalizedValue(int32_t index) const {
    const RValue* value = index == 1 ? Maximum : Value;
    if (!value) return 0;
    const double position = value->GetNormalized();
    return std::isfinite(position) ? std::clamp(position, 0.0, 1.0) : 0.0;
}

// Measures the present text and the texts at both ends of the range, and returns the widest. A
// wider text in between is not found, so the result is an estimate.
int32_t RControlValue::GetValueTextWidth() const {
    const auto lock = LockShared();
    if (!Value) return 0;
    const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
    int32_t widest = 0;
    for (const RString& text : {Value->GetDisplayText(), Value->GetTextAt(0), Value->GetTextAt(1)}) {
        widest = std::max(widest, RContentData::CreateFromText(text)->ComputeSize(*drawer).Width);
    }
    return widest;
}

// Refreshing comes before notifying, so that an owner reading the control in its handler finds an
// interval already sorted and the text up to date.
void RControlValue::ChangedByUser() {
    InvalidateOnChange();
    PostNotify();
}

void RControlValue::StepValue(int32_t steps, bool onMaximum) {
    if (!Value || steps == 0) return;
    // ChangedByUser goes through InvalidateOnChange, which takes the exclusive lock again, so the
    // lock has to be re-entrant. The same holds for the other setters below.
    const auto lock = LockExclusive();
    RValue* target = onMaximum ? Maximum : Value;
    // Asking for the maximum of a single-value control does nothing. Step tells whether the value
    // moved, and a step that changes nothing is not announced.
    if (target && target->Step(steps)) ChangedByUser();
}

void RControlValue::ResetToDefault() {
    if (!Value) return;
    const auto lock = LockExclusive();
    bool changed = Value->SetDefault();
    // The call must stand left of the ||: the other way round, a changed Value would short-circuit
    // it and leave the maximum untouched.
    if (Maximum) changed = Maximum->SetDefault() || changed;
    if (changed) ChangedByUser();
}

void RControlValue::SetNormalizedValue(double position, bool onMaximum) {
    if (!Value) return;
    const auto lock = LockExclusive();
    // NaN has to be caught apart, since clamp would let it through; it counts as 1.0 here, whereas
    // GetNormalizedValue reports it as 0.
    position = std::isnan(position) ? 1.0 : std::clamp(position, 0.0, 1.0);
    RValue* target = onMaximum ? Maximum : Value;
    if (target && target->SetNormalized(position)) ChangedByUser();
}

// An interval never counts as having items, so item menus and cycling are left to single values
// with a list.
bool RControlValue::HasItems() const {
    const auto lock = LockShared();
    return Value && !Maximum && Value->GetItemCount() >= 1;
}

void RControlValue::CycleItem(int32_t delta) {
    if (!HasItems()) return;
    const auto lock = LockExclusive();
    const int32_t count = Value->GetItemCount();
    const double position = std::clamp(Value->GetNormalized(), 0.0, 1.0);
    // Turns the fraction back into an index: with 5 items, 0.5 gives floor(0.5 * 4 + 0.5) = 2.
    // With one item it is 0.
    const int32_t current = count < 2 ? 0 : static_cast<int32_t>(std::floor(position * (count - 1) + 0.5));
    // Wraps at both ends: with 5 items, from index 0 by -1 this is (500 + 0 - 1) % 5 = 4. The sum
    // in the next line covers steps large enough to go negative: -503 gives -3 here and 2 there.
    const int64_t next = (100LL * count + current + delta) % count;
    Value->SelectItem(static_cast<int32_t>((next + count) % count));
    PostNotify();
    Repaint();
}

void RControlValue::EnterValueAsText(bool onMaximum) {
    RValue* target = onMaximum ? Maximum : Value;
    if (!target) return;
    RTextEntryOptions options;
    options.Information =
        RContentData::CreateFromText(RTranslate(onMaximum ? "Enter new maximum value" : "Enter new value"));
    options.Text = target->GetDisplayText();
    options.Filter = target->GetCharFilter();
    options.CancelButton = true;
    RHandler<ROnStringParams> onText(this, [this, onMaximum](const ROnStringParams& params) {
        const auto lock = LockExclusive();
        // The slot is read again instead of using the earlier pointer, because SetValue or
        // ReadDefinition may have replaced and deleted the value while the dialog stood open.
        RValue* entered = onMaximum ? Maximum : Value;
        if (!entered) return;
        entered->SetFromDisplayText(params.Text);
        ChangedByUser();
    });
    // A forced cursor (a wait cursor, say) would hide the dialog's own.
    const RCursorOverrideGuard cursorGuard;
    RWindowPtr<> dialog = RTextEntryService::Get().CreateEntryDialog(this, options, std::move(onText));
    if (!dialog) return;
    RControl& shown = *dialog;
    // Stored before it is shown, so the control owns the dialog from the start and lets go of an
    // earlier one. The reference stays good, as the move hands over just the pointer.
    EntryDialog = std::move(dialog);
    shown.ShowModeless(this);
}

void RControlValue::SetValue(std::unique_ptr<RValue> value) {
    const auto lock = LockExclusive();
    Replace(Value, OwnsValue, std::move(value));
    InvalidateOnChange();
}

// Callers hold the exclusive lock. A borrowed old value is simply dropped, an owned one is
// deleted, and the new one is owned in either case, so raw pointers to the old value must not be
// kept across this call.
void RControlValue::Replace(RValue*& slot, bool& owns, std::unique_ptr<RValue> value) {
    if (owns) delete slot;
    slot = value.release();
    owns = true;
}

void RControlValue::ReadDefinition(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RControlContent::ReadDefinition(item);
    if (const RXmlItem* sub = item.FindSubItem("value")) {
        if (auto value = RXmlLoader::CreateValue(*sub)) Replace(Value, OwnsValue, std::move(value));
    }
    if (const RXmlItem* sub = item.FindSubItem("maxvalue")) {
        if (auto value = RXmlLoader::CreateValue(*sub)) Replace(Maximum, OwnsMaximum, std::move(value));
    }
    // Without a value the definition's own content stays on show.
    if (Value) InvalidateOnChange();
}

void RControlValue::SetFillAlpha(uint8_t alpha) {
    if (std::exchange(FillAlpha, alpha) != alpha) Invalidate();
}

void RControlValue::SetTextSamples(std::vector<RString> samples) {
    const auto lock = LockExclusive();
    TextSamples = std::move(samples);
}

// Widens the natural size until every sample text fits, so that the control need not grow when its
// value's text gets longer. The height is left as the base computed it.
RSize RControlValue::ComputeContentSize() {
    RSize size = RControlContent::ComputeContentSize();
    const auto lock = LockShared();
    if (TextSamples.empty()) return size;
    const RSynchronizer::Locker contentLock(ContentLock);
    const RShared<RContentData> shown = GetShownContent();
    const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
    for (const RString& text : TextSamples) {
        // Measured as the present text is drawn: in its font, with its flags and margins.
        RShared<RContentData> sample = shown;
        // MakeUnique gives the sample its own copy; without it SetText would change the text on
        // screen.
        sample.MakeUnique().SetText(text);
        size.Width = std::max(size.Width, sample->ComputeSize(*drawer).Width);
    }
    return size;
}

void RControlValue::DrawContent(RDrawer& drawer) {
    const auto lock = LockShared();
    const RRect client = GetClientRect();
    if (FillAlpha != 0 && Value) {
        const double position = GetNormalizedValue(0);
        // The bar covers the value's share of the width, rounded to the nearest pixel: from 0 to
        // 200 at 0.25 it ends at 50.
        const auto edge = static_cast<int32_t>(std::floor(client.Left + position * (client.Right - client.Left) + 0.5));
        const RColor shape = drawer.GetColor(RStdColor::Shape);
        // Scales the shape colour's own alpha: 255 with FillAlpha 50 gives (256 * 50) >> 8 = 50,
        // and 127 gives 25. The + 1 lets a full 255 pass FillAlpha unchanged.
        const auto alpha = static_cast<uint8_t>(((shape.Alpha + 1) * FillAlpha) >> 8);
        drawer.FillRectangle({client.Left, client.Top, std::clamp(edge, client.Left, client.Right), client.Bottom},
                             shape.WithAlpha(alpha), RColorOp::Alphablend);
    }
    RRect rect = client;
    GetStyle().OffsetPressedContent(*this, rect);
    const RSynchronizer::Locker contentLock(ContentLock);
    if (const RShared<RContentData> content = GetShownContent()) content->Draw(drawer, rect);
}

void RControlValue::UpdateClientArea() {
    RControlContent::UpdateClientArea();
    InvalidateOnChange();
}

// Rebuilds the shown text from the values and repaints, without notifying. In an interval it also
// restores the order of the two ends, so the values themselves may change here.
void RControlValue::InvalidateOnChange() {
    const auto lock = LockExclusive();
    {
        const RSynchronizer::Locker contentLock(ContentLock);
        RShared<RContentData>& content = GetContentData();
        // A control never loses its value, so one without has only ever shown its own content: empty, or what its
        // definition gave.
        if (Value) {
            RString text = Value->GetDisplayText();
            if (Maximum) {
                const double low = Value->GetNormalized();
                const double high = Maximum->GetNormalized();
                // Ends moved past each other are swapped: value 0.8 and maximum 0.3 become 0.3 and
                // 0.8. Both fractions are read before either is written, or the second write would
                // copy the first.
                if (high < low) {
                    Value->SetNormalized(high);
                    Maximum->SetNormalized(low);
                }
                text = Value->GetDisplayText() + " .. " + Maximum->GetDisplayText();
            }
            content = RContentData::CreateFromText(text, kValueTextFlags);
        }
    }
    Invalidate();
}

bool RControlValue::SaveState(RXmlItem& item) {
    const auto lock = LockShared();
    bool saved = RControlContent::SaveState(item);
    // Borrowed values are the owner's; a window's state must not bring back old ones.
    if (Value && OwnsValue) saved = Value->SaveToXml(item);
    if (Maximum && OwnsMaximum) {
        RXmlItem* sub = item.FindSubItem("MaxValue");
        // SaveToXml stands before the ||, so the maximum is written even when saved is already
        // true. An existing sub-item is reused, which keeps repeated saves from piling up.
        saved = Maximum->SaveToXml(sub ? *sub : item.AddSubItem("MaxValue")) || saved;
    }
    return saved;
}

void RControlValue::LoadState(const RXmlItem& item) {
    {
        const auto lock = LockExclusive();
        RControlContent::LoadState(item);
        if (Value && OwnsValue) Value->LoadFromXml(item);
        if (Maximum && OwnsMaximum) {
            const RXmlItem* sub = item.FindSubItem("MaxValue");
            const RXmlItem empty("MaxValue");
            Maximum->LoadFromXml(sub ? *sub : empty);
        }
        InvalidateOnChange();
    }
    // Raised after the block above has released its lock, so handlers do not run under it.
    OnStateLoaded.Execute(ROnNotifyParams(this));
}

int32_t RControlValue::WheelSteps(int32_t delta) {
    return RMouseWheel::Steps(delta);
}

// Remembers both fractions for RestoreDragStart; it has to run before the press changes anything,
// or Esc would return to the wrong position.
void RControlValue::RecordStart() {
    Drag.StartValue = Value ? Value->GetNormalized() : 0;
    Drag.StartMaximum = Maximum ? Maximum->GetNormalized() : 0;
}

// Begins a drag that counts distance from the press point. A request for the maximum is dropped
// when there is none, so MoveRelativeDrag needs no test.
void RControlValue::StartRelativeDrag(RPoint point, bool onMaximum) {
    Drag.Relative = true;
    Drag.Press = point;
    Drag.OnMaximum = onMaximum && Maximum;
}

void RControlValue::MoveRelativeDrag(RPoint point, int32_t factor) {
    // Screen Y grows downwards, so moving up raises the value: from 100 to 97 with factor 4 is 4 *
    // 3 = 12 steps.
    StepValue(factor * (Drag.Press.Y - point.Y), Drag.OnMaximum);
    // Putting the pointer back keeps the drag from running into the screen edge, with each
    // distance measured from the same point. If it cannot be moved, the press point follows
    // instead, so that no distance is counted twice.
    if (point != Drag.Press && !SetMousePosition(Drag.Press)) Drag.Press = point;
}

// Goes back to the recorded fractions and notifies even if nothing had moved. The drag flags stay
// set, so further movement changes the value again.
void RControlValue::RestoreDragStart() {
    if (!Value) return;
    const auto lock = LockExclusive();
    Value->SetNormalized(Drag.StartValue);
    if (Maximum) Maximum->SetNormalized(Drag.StartMaximum);
    ChangedByUser();
}

bool RControlValue::ProcessEvent(const RSystemEvent& event) {
    // While the control holds the capture, a pointer leaving it is still dragging, so only a leave
    // without capture ends the drags.
    if (event.Kind == RSystemEvent::MouseLeave && !HasCapture()) EndDrags();
    return RControlContent::ProcessEvent(event);
}

void RControlValue::OnCaptureLost() {
    EndDrags();
    RControlContent::OnCaptureLost();
}

// Knob and rotator

namespace {

// Order matters: RValueButton::BuildHelp shows the first four lines only, so a line inserted among
// them would push the fourth out of its help.
constexpr const char* kRotaryHelp[] = {
    "<control>Click/drag using left mouse button</control> to change the value.",
    "<control>Right mouse button</control> selects default value.",
    ("<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
     "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
     "accurately."),
    ("<control>Home key</control> configures minimal possible value, conversely <control>end key</control> setups a "
     "maximal one."),
    "<control>Esc or Backspace keys</control> restore the original value when hit during dragging.",
};
constexpr const char* kShiftEditHelp = "<control>Shift + left mouse button</control> lets you edit the value as text.";

void BuildRotaryHelp(RControlValue& control, RXmlItem& item, const RString& help) {
    if (!help.IsEmpty()) item.SetAttribute("info", help);
    item.SetAttribute("control", RTranslate("Knob is an alternative to trackers, which simulates physical knobs."));
    item.SetAttribute("controlname", RTranslate("Knob"));
    for (const char* line : kRotaryHelp) item.AddSubItem("controlitem").SetText(RTranslate(line));
    if (control.IsTextEntryAllowed()) item.AddSubItem("controlitem").SetText(RTranslate(kShiftEditHelp));
}

}  // namespace

RKnob::RKnob(RControl* parent, const RString& id, RValue* value, bool ownsValue)
    : RControlValue(parent, id, value, ownsValue), Caption(RContentData::CreateFromText({}, kCaptionTextFlags)) {
    SetControlType(RControlType::Knob);
    Placement.Ratio = {100, 0};
    InitSizeFromStyle();
}

// A null caption becomes an empty one, so that no null is stored here.
void RKnob::SetCaption(RShared<RContentData> caption) {
    const auto lock = LockExclusive();
    {
        const RSynchronizer::Locker contentLock(ContentLock);
        Caption = caption ? std::move(caption) : RContentData::CreateFromText({}, kCaptionTextFlags);
        PrepareContent(Caption);
        // The flags are set on a copy of the knob's own, leaving content that the caller shares
        // elsewhere unchanged.
        Caption.MakeUnique().TextFlags = kValueTextFlags;
    }
    Invalidate();
}

RShared<RContentData> RKnob::GetDrawnCaption() const {
    RShared<RContentData> caption = GetCaption();
    // Bold is a fallback: it applies when neither the caption nor the control asks for another
    // font, and to a copy, so Caption itself keeps no font.
    if (caption && !caption->Font && GetFont() == RStdFont::Normal) caption.MakeUnique().Font = RStdFont::Bold;
    return caption;
}

RShared<RContentData> RKnob::GetCaption() const {
    const RSynchronizer::Locker contentLock(ContentLock);
    return Caption;
}

// The dial takes a square at the left as wide as the control is high; beyond it lie the texts. At
// height 40, x = 40 is still the dial and 41 is text.
bool RKnob::IsOnTextArea(RPoint point) const {
    return point.X > GetSize().Height;
}

void RKnob::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    BuildRotaryHelp(*this, item, GetHelp());
}

// Common handler of the knob and the rotator; the rotator passes false for onTextArea throughout.
// Returning true means that the event was used, and what is not handled here goes to the base.
bool RControlValue::ProcessRotaryEvent(const RSystemEvent& event, bool onTextArea) {
    RControlValue& self = *this;
    const RPoint point = self.ToLocal(event.Position);
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown:
        case RSystemEvent::LeftDoubleClick:
            // A Shift-press (or, on the knob, a press on the texts) leaves the decision to the release.
            if (self.IsTextEntryAllowed() && (IsShiftHeld(event) || onTextArea)) return true;
            self.RecordStart();
            self.StartRelativeDrag(point, false);
            return true;
        case RSystemEvent::RightButtonDown: self.ResetToDefault(); return true;
        case RSystemEvent::LeftButtonUp:
            if (!self.IsButtonDown(RModifier::LeftButton)) return true;
            // No drag began if the press asked for text entry, so a release that still asks for it
            // opens the dialog. Letting go of Shift in between, off the texts, cancels both.
            if (!self.Drag.Relative && self.IsTextEntryAllowed() && (IsShiftHeld(event) || onTextArea)) {
                self.Drag.Relative = false;
                self.EnterValueAsText(false);
                return true;
            }
            self.Drag.Relative = false;
            return true;
        case RSystemEvent::MiddleButtonUp:
        case RSystemEvent::RightButtonUp: break;
        case RSystemEvent::MouseMove:
            if (!self.Drag.Relative) break;
            // Ctrl or the middle button gives one step per pixel, otherwise four: 10 pixels up are
            // 10 or 40 steps.
            self.MoveRelativeDrag(
                point, event.Modifiers.Has(RModifier::Ctrl) || event.Modifiers.Has(RModifier::MiddleButton) ? 1 : 4);
            return true;
        case RSystemEvent::MouseWheel: self.StepValue(WheelSteps(event.WheelDelta), false); return true;
        case RSystemEvent::KeyDown:
            switch (event.Key) {
                case RKey::Backspace:
                case RKey::Escape:
                    if (!self.Drag.Relative) break;
                    self.RestoreDragStart();
                    return true;
                case RKey::End: self.SetNormalizedValue(1.0, false); return true;
                case RKey::Home: self.SetNormalizedValue(0.0, false); return true;
                case RKey::Left:
                case RKey::Down: self.StepValue(-1, false); return true;
                case RKey::Up:
                case RKey::Right: self.StepValue(1, false); return true;
                default: break;
            }
            break;
        case RSystemEvent::KeyUp:
            if ((event.Key == RKey::Backspace || event.Key == RKey::Escape) && self.Drag.Relative) return true;
            // Swallows the releases of the keys handled above and depends on RKey keeping End to
            // Down in one run.
            if (event.Key >= RKey::End && event.Key <= RKey::Down) return true;
            break;
        default: break;
    }
    // The qualified name is needed: a virtual call would land in RKnob::ProcessEvent or
    // RRotator::ProcessEvent, which call this method, and recurse without end.
    return self.RControlValue::ProcessEvent(event);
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
    // The rectangle is split at half height: for 0 to 40 the caption gets 0 to 20 and the value 20
    // to 40, both across the full width.
    const int32_t middle = (rect.Top + rect.Bottom) / 2;
    // GetDrawnCaption reaches GetCaption, which takes ContentLock again on this thread, so that
    // lock must stay re-entrant.
    const RSynchronizer::Locker contentLock(ContentLock);
    if (const RShared<RContentData> caption = GetDrawnCaption()) {
        caption->Draw(drawer, {rect.Left, rect.Top, rect.Right, middle});
    }
    if (const RShared<RContentData> content = GetShownContent()) {
        content->Draw(drawer, {rect.Left, middle, rect.Right, rect.Bottom});
    }
}

RSize RKnob::ComputeContentSize() {
    // Runs before the shared lock below is taken, because it needs the exclusive one, and asking
    // for that while holding the shared lock could deadlock.
    InvalidateOnChange();
    RSize size = RControlValue::ComputeContentSize();
    const auto lock = LockShared();
    const RSynchronizer::Locker contentLock(ContentLock);
    if (const RShared<RContentData> drawn = GetDrawnCaption()) {
        const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
        const RSize caption = drawn->ComputeSize(*drawer);
        size = {std::max(size.Width, caption.Width), std::max(size.Height, caption.Height)};
    }
    return size;
}

// Starts without a value; until SetValue or ReadDefinition supplies one, steps and text entry do
// nothing.
RRotator::RRotator(RControl* parent, const RString& id) : RControlValue(parent, id, nullptr, false) {
    SetControlType(RControlType::Rotator);
    Placement.Ratio = {0, 0};
    InitSizeFromStyle();
}

void RRotator::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    BuildRotaryHelp(*this, item, GetHelp());
}

bool RRotator::ProcessEvent(const RSystemEvent& event) {
    return ProcessRotaryEvent(event, false);
}

RCursorChoice RRotator::GetCursor(RPoint /*point*/) {
    if (IsTextEntryAllowed() && GetMouseButtons().Has(RModifier::Shift)) return RStdCursor::Link;
    return Drag.Relative ? RStdCursor::Hollow : RStdCursor::ArrowUD;
}

// Tracker

RTracker::RTracker(RControl* parent, const RString& id, RValue* value, bool ownsValue, RValue* maximum,
                   bool ownsMaximum)
    : RControlValue(parent, id, value, ownsValue, maximum, ownsMaximum) {
    SetControlType(RControlType::Tracker);
    SetFlag(RControlFlag::Pressable);
    Placement.Ratio.Y = 0;
    InitSizeFromStyle();
}

bool RTracker::IsOnTextArea(RPoint point) const {
    const RRect area = GetStyle().GetValueButtonRect(*this);
    // A rectangle with Right below Left is taken as no text area, so the whole tracker is open to
    // dragging.
    return area.Right >= area.Left && area.Contains(point);
}

double RTracker::PositionAt(RPoint point) const {
    // Only X counts, so a drag may leave the tracker vertically. A fraction outside 0 to 1 is
    // clamped by SetNormalizedValue.
    return GetStyle().PositionToFraction(*this, point.X);
}

bool RTracker::ProcessEvent(const RSystemEvent& event) {
    const RPoint point = ToLocal(event.Position);
    const bool alt = event.Modifiers.Has(RModifier::Alt);
    const bool ctrl = event.Modifiers.Has(RModifier::Ctrl);
    // Alt aims the wheel, keys and relative drags at the top end of an interval; without a maximum
    // it is ignored.
    const bool onMaximum = GetMaximum() && alt;
    // Whether a press or release asks for the text entry rather than a drag.
    const bool textGesture = IsTextEntryAllowed() && (IsShiftHeld(event) || IsOnTextArea(point));
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown:
        case RSystemEvent::LeftDoubleClick:
            // Must precede SetNormalizedValue, which moves the value to the pointer at once:
            // recorded later, Esc would restore the clicked position instead of the old one.
            RecordStart();
            // Ctrl starts a relative drag; a plain press jumps to the pointer and follows it; a
            // text gesture does nothing until the release.
            if (ctrl) {
                StartRelativeDrag(point, onMaximum);
            } else if (!textGesture) {
                Drag.Absolute = true;
                Drag.OnMaximum = false;
                SetNormalizedValue(PositionAt(point), false);
            }
            return true;
        case RSystemEvent::RightButtonDown:
            RecordStart();
            if (ctrl) {
                StartRelativeDrag(point, onMaximum);
            } else if (!textGesture) {
                // The right button drags the top end of an interval; a tracker without one uses it
                // for the default value.
                if (!GetMaximum()) {
                    ResetToDefault();
                } else {
                    Drag.Absolute = true;
                    Drag.OnMaximum = true;
                    SetNormalizedValue(PositionAt(point), true);
                }
            }
            return true;
        case RSystemEvent::MiddleButtonDown:
            RecordStart();
            StartRelativeDrag(point, onMaximum);
            return true;
        case RSystemEvent::LeftButtonUp:
            if (!IsButtonDown(RModifier::LeftButton)) return true;
            // Tested before the text gesture, so a drag that ends over the text area does not open
            // the dialog.
            if (Drag.Absolute) {
                EndDrags();
                return true;
            }
            if (!Drag.Relative && textGesture) EnterValueAsText(false);
            Drag.Relative = false;
            return true;
        case RSystemEvent::RightButtonUp: {
            // Every right release ends a relative drag, with or without a maximum.
            const bool wasRelative = std::exchange(Drag.Relative, false);
            if (!IsButtonDown(RModifier::RightButton) || !GetMaximum()) break;
            if (Drag.Absolute) {
                EndDrags();
                return true;
            }
            if (!wasRelative && textGesture) EnterValueAsText(true);
            return true;
        }
        case RSystemEvent::MiddleButtonUp: Drag.Relative = false; return true;
        case RSystemEvent::MouseMove:
            if (Drag.Relative) {
                MoveRelativeDrag(point, 1);
                return true;
            }
            if (Drag.Absolute) {
                if (IsButtonDown(RModifier::LeftButton)) {
                    SetNormalizedValue(PositionAt(point), false);
                    return true;
                }
                if (IsButtonDown(RModifier::RightButton) && GetMaximum()) {
                    SetNormalizedValue(PositionAt(point), true);
                    return true;
                }
            }
            break;
        // A tracker moves four steps per wheel step, the knob and the value button one.
        case RSystemEvent::MouseWheel: StepValue(4 * WheelSteps(event.WheelDelta), onMaximum); return true;
        case RSystemEvent::KeyDown:
            switch (event.Key) {
                case RKey::Backspace:
                case RKey::Escape:
                    if (!IsDragging()) break;
                    RestoreDragStart();
                    return true;
                case RKey::End: SetNormalizedValue(1.0, onMaximum); return true;
                case RKey::Home: SetNormalizedValue(0.0, onMaximum); return true;
                case RKey::Left:
                case RKey::Down: StepValue(-1, onMaximum); return true;
                case RKey::Up:
                case RKey::Right: StepValue(1, onMaximum); return true;
                default: break;
            }
            break;
        case RSystemEvent::KeyUp:
            if ((event.Key == RKey::Backspace || event.Key == RKey::Escape) && Drag.Relative) return true;
            if (event.Key >= RKey::End && event.Key <= RKey::Down) return true;
            break;
        default: break;
    }
    return RControlValue::ProcessEvent(event);
}

RCursorChoice RTracker::GetCursor(RPoint point) {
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
    // A single-value tracker works like a knob here and reuses its help lines; the interval has
    // its own set, since its right button drags instead of resetting.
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

// Switcher

RSwitcher::RSwitcher(RControl* parent, const RString& id, RValue* value, bool ownsValue)
    : RControlValue(parent, id, value, ownsValue) {
    SetFlag(RControlFlag::TabStop);
    SetControlType(RControlType::Switcher);
    // Builds and docks one arrow button; the member pointer chooses what a click does. Each button
    // gets a layout of its own.
    auto makeButton = [this](const char* buttonId, RStdIcon icon, void (RSwitcher::*clicked)()) {
        RRepeaterButton& button = Add<RRepeaterButton>(buttonId, RContentData::CreateFromIcon(icon));
        button.SetControlType(RControlType::NoBackground);
        button.OnClick.Connect(this, [this, clicked] { (this->*clicked)(); });
        button.SetFlag(RControlFlag::UseParentHelp);
        AddLayout<RLayoutRight>().AddControlDefault(button);
        return &button;
    };
    UpButton = makeButton("Up", RStdIcon::Right, &RSwitcher::OnUpClicked);
    DownButton = makeButton("Down", RStdIcon::Left, &RSwitcher::OnDownClicked);
    Placement.Ratio.Y = 0;
    InitSizeFromStyle();
}

void RSwitcher::Increment(int32_t delta) {
    // A switcher from a definition may have no value at all.
    if (!GetValue()) return;
    const auto lock = LockExclusive();
    if (GetValue()->Increment(delta, 0)) ChangedByUser();
}

bool RSwitcher::ProcessEvent(const RSystemEvent& event) {
    switch (event.Kind) {
        case RSystemEvent::LeftButtonUp:
            // Opens on release, and only inside the control, so dragging off before letting go
            // cancels the click. A value without items falls through to the base.
            if (GetClientRect().Contains(ToLocal(event.Position)) && HasItems()) {
                ShowValueMenu();
                return true;
            }
            break;
        case RSystemEvent::MouseWheel:
            if (GetValue()) {
                const auto lock = LockExclusive();
                if (GetValue()->Step(WheelSteps(event.WheelDelta))) ChangedByUser();
            }
            return true;
        case RSystemEvent::KeyDown:
            switch (event.Key) {
                case RKey::Enter:
                    if (!HasItems()) break;
                    ShowValueMenu();
                    return true;
                case RKey::Up: Increment(1); return true;
                case RKey::Down: Increment(-1); return true;
                default: break;
            }
            break;
        case RSystemEvent::KeyUp:
            if (event.Key == RKey::Enter && HasItems()) return true;
            if (event.Key == RKey::Up || event.Key == RKey::Down) return true;
            break;
        default: break;
    }
    return RControlValue::ProcessEvent(event);
}

RCursorChoice RSwitcher::GetCursor(RPoint point) {
    if (HasItems()) return RStdCursor::Link;
    return RControlValue::GetCursor(point);
}

void RSwitcher::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    if (const RString help = GetHelp(); !help.IsEmpty()) item.SetAttribute("info", help);
    item.SetAttribute("controlname", RTranslate("Switcher"));
    item.SetAttribute("control", RTranslate("Switcher is an alternative to tracker or knob controls, but it has only a "
                                            "limited set of values."));
    item.AddSubItem("controlitem")
        .SetText(RTranslate("<control>Left mouse button</control> shows a menu with list of all possible values. This "
                            "function might be unavailable in certain cases when the number of possible values is too "
                            "high."));
    item.AddSubItem("controlitem")
        .SetText(RTranslate("<control>Up</control> and <control>down</control> arrow keys, <control>buttons</control> "
                            "in the control and <control>mouse-wheel</control> increase or decrease the value."));
}

// Value button

RValueButton::RValueButton(RControl* parent, const RString& id, RValue* value, bool ownsValue)
    : RControlValue(parent, id, value, ownsValue) {
    SetControlType(RControlType::Edit);
    Drag.Relative = false;
    if (value) {
        const int32_t count = value->GetItemCount();
        // From 1 to kMaxMenuItems items a click opens the menu; a longer list or none leaves the
        // button to dragging. A button built without a value does not set the mode here.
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
        case RSystemEvent::MiddleButtonDown: StartRelativeDrag(point, false); return true;
        case RSystemEvent::RightButtonDown:
            // In step-click mode the right button goes one item back and the left one forward,
            // wrapping at the ends; Ctrl turns the right button back into a reset.
            if (StepClickMode && !ctrl) {
                CycleItem(-1);
            } else {
                ResetToDefault();
            }
            return true;
        case RSystemEvent::LeftButtonUp:
            if (!IsButtonDown(RModifier::LeftButton)) return true;
            // A press that started a drag only ends it here, even if the pointer never moved; the
            // click actions need a press that started none.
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
            MoveRelativeDrag(point, ctrl || event.Modifiers.Has(RModifier::MiddleButton) ? 1 : 4);
            return true;
        case RSystemEvent::MouseWheel: StepValue(WheelSteps(event.WheelDelta), false); return true;
        case RSystemEvent::KeyDown:
            switch (event.Key) {
                case RKey::End: SetNormalizedValue(1.0, false); return true;
                case RKey::Home: SetNormalizedValue(0.0, false); return true;
                case RKey::Left:
                case RKey::Down: StepValue(-1, false); return true;
                case RKey::Up:
                case RKey::Right: StepValue(1, false); return true;
                default: break;
            }
            break;
        case RSystemEvent::KeyUp:
            if (event.Key >= RKey::End && event.Key <= RKey::Down) return true;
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
    // The fifth line is left out, because this control handles neither Esc nor Backspace.
    for (int32_t line = 0; line < 4; ++line) item.AddSubItem("controlitem").SetText(RTranslate(kRotaryHelp[line]));
    if (IsTextEntryAllowed()) {
        item.AddSubItem("controlitem")
            .SetText(RTranslate("<control>Shift + left mouse button</control> or <control>double-click using left "
                                "mouse button</control> lets you edit the value as text."));
    }
}

// Factories

namespace {

RControlValue* AddLabelled(RControl& parent, RControlValue& control, const RShared<RContentData>& label) {
    parent.AddLabel(label, control);
    return &control;
}

}  // namespace

RControlValue* RControlValue::CreateTracker(RControl& parent, int32_t kind, RShared<RContentData> label,
                                            const RString& id, RValue* value, bool ownsValue) {
    // The label is taken over whatever the kind.
    const RShared<RContentData> taken = std::move(label);
    switch (kind) {
        // Kinds 0 and 1 both give a tracker, unlike in CreateValueControl, where 1 is a knob.
        case 0:
        case 1: return AddLabelled(parent, parent.Add<RTracker>(id, value, ownsValue), taken);
        case 2: return AddLabelled(parent, parent.Add<RValueButton>(id, value, ownsValue), taken);
        // Nothing is created for another kind, so a value passed with ownsValue stays the caller's
        // to delete.
        default: return nullptr;
    }
}

RControlValue* RControlValue::CreateValueControl(RControl& parent, int32_t kind, RShared<RContentData> label,
                                                 const RString& id, RValue* value, bool ownsValue) {
    const RShared<RContentData> taken = std::move(label);
    switch (kind) {
        case 0: return AddLabelled(parent, parent.Add<RTracker>(id, value, ownsValue), taken);
        case 1: {
            // The knob shows its label as its own caption, so AddLabel is bypassed and the steps
            // it does for the layout are done here.
            const auto lock = parent.LockExclusive();
            RKnob& knob = parent.Add<RKnob>(id, value, ownsValue);
            knob.SetCaption(taken);
            RLayout* layout = parent.GetLastLayout();
            if (!layout) layout = &parent.AddLayout<RLayoutGrid>(2, 0);
            layout->AddControlDefault(knob);
            // The knob fills both cells that a label and its control would take. Skipping one cell
            // keeps the grid's columns in step: a knob at column 0 spans 0 and 1, and the next
            // control starts at column 0 of the next row.
            knob.Placement.Cell.HSpan = 2;
            // Only a grid has cells to skip.
            if (auto* grid = dynamic_cast<RLayoutGrid*>(layout)) grid->SkipCells(1);
            return &knob;
        }
        case 2: return AddLabelled(parent, parent.Add<RValueButton>(id, value, ownsValue), taken);
        default: return nullptr;
    }
}
