#include "gui_controls/controls/value_control.h"

#include <algorithm>
#include <cmath>

#include "core/translation.h"
#include "gui_controls/controls/value_control_shared.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/control_loader.h"
#include "gui_core/cursor.h"
#include "gui_core/gui_services.h"
#include "gui_core/style.h"
#include "io/xml_item.h"

RControlValue::RControlValue(RControl* parent, const RString& id, ROwnedPtr<RValue> value, ROwnedPtr<RValue> maximum)
    : RControlContent(parent, id, RContentData::CreateFromText({}, kCaptionTextFlags)),
      Value(std::move(value)),
      Maximum(std::move(maximum)) {
    if (Value) RControlValue::InvalidateOnChange();
}

RControlValue::~RControlValue() {
    EntryDialog.reset();
    // An open menu closes now, with the values already going.
    if (ValueMenu) ValueMenu->OnClose.RemoveHandlersOf(this);
    ValueMenu.reset();
}

int32_t RControlValue::GetValueCount() const {
    if (!Value) return 0;
    return Maximum ? 2 : 1;
}

double RControlValue::GetNormalizedValue(int32_t index) const {
    const RValue* value = index == 1 ? Maximum.Get() : Value.Get();
    if (!value) return 0;
    const double position = value->GetNormalized();
    return std::isfinite(position) ? std::clamp(position, 0.0, 1.0) : 0.0;
}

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

void RControlValue::ChangedByUser() {
    InvalidateOnChange();
    PostNotify();
}

void RControlValue::StepValue(int32_t steps, bool onMaximum) {
    if (!Value || steps == 0) return;
    const auto lock = LockExclusive();
    RValue* target = onMaximum ? Maximum.Get() : Value.Get();
    if (target && target->Step(steps)) ChangedByUser();
}

void RControlValue::ResetToDefault() {
    if (!Value) return;
    const auto lock = LockExclusive();
    bool changed = Value->SetDefault();
    if (Maximum) changed = Maximum->SetDefault() || changed;
    if (changed) ChangedByUser();
}

void RControlValue::SetNormalizedValue(double position, bool onMaximum) {
    if (!Value) return;
    const auto lock = LockExclusive();
    position = std::isnan(position) ? 1.0 : std::clamp(position, 0.0, 1.0);
    RValue* target = onMaximum ? Maximum.Get() : Value.Get();
    if (target && target->SetNormalized(position)) ChangedByUser();
}

bool RControlValue::HasItems() const {
    const auto lock = LockShared();
    return Value && !Maximum && Value->GetItemCount() >= 1;
}

void RControlValue::CycleItem(int32_t delta) {
    if (!HasItems()) return;
    const auto lock = LockExclusive();
    const int32_t count = Value->GetItemCount();
    const double position = std::clamp(Value->GetNormalized(), 0.0, 1.0);
    const int32_t current = count < 2 ? 0 : static_cast<int32_t>(std::floor(position * (count - 1) + 0.5));
    const int64_t next = (100LL * count + current + delta) % count;
    Value->SelectItem(static_cast<int32_t>((next + count) % count));
    PostNotify();
    Repaint();
}

void RControlValue::EnterValueAsText(bool onMaximum) {
    RValue* target = onMaximum ? Maximum.Get() : Value.Get();
    if (!target) return;
    RTextEntryOptions options;
    options.Information =
        RContentData::CreateFromText(RTranslate(onMaximum ? "Enter new maximum value" : "Enter new value"));
    options.Text = target->GetDisplayText();
    options.Filter = target->GetCharFilter();
    options.CancelButton = true;
    RHandler<ROnStringParams> onText(this, [this, onMaximum](const ROnStringParams& params) {
        const auto lock = LockExclusive();
        RValue* entered = onMaximum ? Maximum.Get() : Value.Get();
        if (!entered) return;
        entered->SetFromDisplayText(params.Text);
        ChangedByUser();
    });
    // A forced cursor (a wait cursor, say) would hide the dialog's own.
    const RCursorOverrideGuard cursorGuard;
    RWindowPtr<> dialog = RTextEntryService::Get().CreateEntryDialog(this, options, std::move(onText));
    if (!dialog) return;
    RControl& shown = *dialog;
    EntryDialog = std::move(dialog);
    shown.ShowModeless(this);
}

void RControlValue::SetValue(std::unique_ptr<RValue> value) {
    const auto lock = LockExclusive();
    Value = std::move(value);
    InvalidateOnChange();
}

void RControlValue::ReadDefinition(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RControlContent::ReadDefinition(item);
    if (const RXmlItem* sub = item.FindSubItem("value")) {
        if (auto value = RXmlLoader::CreateValue(*sub)) Value = std::move(value);
    }
    if (const RXmlItem* sub = item.FindSubItem("maxvalue")) {
        if (auto value = RXmlLoader::CreateValue(*sub)) Maximum = std::move(value);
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
        const auto edge = static_cast<int32_t>(std::floor(client.Left + position * (client.Right - client.Left) + 0.5));
        const RColor shape = drawer.GetColor(RStdColor::Shape);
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
    if (Value && Value.IsOwned()) saved = Value->SaveToXml(item);
    if (Maximum && Maximum.IsOwned()) {
        RXmlItem* sub = item.FindSubItem("MaxValue");
        saved = Maximum->SaveToXml(sub ? *sub : item.AddSubItem("MaxValue")) || saved;
    }
    return saved;
}

void RControlValue::LoadState(const RXmlItem& item) {
    {
        const auto lock = LockExclusive();
        RControlContent::LoadState(item);
        if (Value && Value.IsOwned()) Value->LoadFromXml(item);
        if (Maximum && Maximum.IsOwned()) {
            const RXmlItem* sub = item.FindSubItem("MaxValue");
            const RXmlItem empty("MaxValue");
            Maximum->LoadFromXml(sub ? *sub : empty);
        }
        InvalidateOnChange();
    }
    OnStateLoaded.Execute(ROnNotifyParams(this));
}

int32_t RControlValue::WheelSteps(int32_t delta) {
    return RMouseWheel::Steps(delta);
}

void RControlValue::RecordStart() {
    Drag.StartValue = Value ? Value->GetNormalized() : 0;
    Drag.StartMaximum = Maximum ? Maximum->GetNormalized() : 0;
}

void RControlValue::StartRelativeDrag(RPoint point, bool onMaximum) {
    Drag.Relative = true;
    Drag.Press = point;
    Drag.OnMaximum = onMaximum && Maximum;
}

void RControlValue::MoveRelativeDrag(RPoint point, int32_t factor) {
    StepValue(factor * (Drag.Press.Y - point.Y), Drag.OnMaximum);
    if (point != Drag.Press && !SetMousePosition(Drag.Press)) Drag.Press = point;
}

void RControlValue::RestoreDragStart() {
    if (!Value) return;
    const auto lock = LockExclusive();
    Value->SetNormalized(Drag.StartValue);
    if (Maximum) Maximum->SetNormalized(Drag.StartMaximum);
    ChangedByUser();
}

bool RControlValue::ProcessEvent(const RSystemEvent& event) {
    if (event.Kind == RSystemEvent::MouseLeave && !HasCapture()) EndDrags();
    return RControlContent::ProcessEvent(event);
}

void RControlValue::OnCaptureLost() {
    EndDrags();
    RControlContent::OnCaptureLost();
}

bool RControlValue::StepByKey(RKey key, bool onMaximum) {
    switch (key) {
        case RKey::End: SetNormalizedValue(1.0, onMaximum); return true;
        case RKey::Home: SetNormalizedValue(0.0, onMaximum); return true;
        case RKey::Left:
        case RKey::Down: StepValue(-1, onMaximum); return true;
        case RKey::Up:
        case RKey::Right: StepValue(1, onMaximum); return true;
        default: return false;
    }
}
