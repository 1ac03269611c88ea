/*
 * Builds three variants of the button: one with an icon, title and info text, one that presses
 * repeatedly while held, and one that shows a colour. In the repeater, StartRepeat presses once
 * and starts the timer, and OnIdle presses again and restarts it with a shorter interval until
 * StopRepeat clears Repeating. The colour button draws a swatch in place of its content and keeps
 * the colour in the window state.
 */
#include "gui_controls/controls/button_variants.h"

#include "core/formatter.h"
#include "gui_core/style.h"
#include "io/xml_item.h"
#include "values/enum_names.h"

// RButtonWithInfo

RButtonWithInfo::RButtonWithInfo(RControl* parent, const RString& id, const RString& title, const RString& info,
                                 std::optional<RStdIcon> icon)
    : RButton(parent, id) {
    const RString image =
        icon ? RFormat("<img icon={0} align=center valign=center>", REnum<RStdIcon>::GetName(*icon)) : RString();
    const RString markup = RFormat(
        "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
        "padding=3>{0}</td><td valign=center autosize=1><p><b>{1}</b><p>{2}</td></tr>",
        image, title, info);
    SetContent(RContentData::CreateFromSTML(markup));
    const auto lock = LockExclusive();
    const RSynchronizer::Locker contentLock(ContentLock);
    // Set after SetContent, so that the usual centring of a button's content does not override it.
    GetContentData().MakeUnique().Alignment = RAlignment::Left;
}

// RRepeaterButton

RRepeaterButton::RRepeaterButton(RControl* parent, const RString& id, RShared<RContentData> content)
    : RButton(parent, id, std::move(content)) {}

void RRepeaterButton::StartRepeat(RPoint position) {
    // The second of mouse and Enter joins the press that is running.
    if (IsHeldByMouse() && IsHeldByEnter()) return;
    // The button may be gone after a press, so the timer is started and members are touched only
    // if it still exists.
    const RWeakPtr self(this);
    Press(position);
    if (!self) return;
    const auto lock = LockExclusive();
    Interval = kFirstDelay;
    Repeating = true;
    StartTimer(Interval);
}

void RRepeaterButton::StopRepeat() {
    const auto lock = LockExclusive();
    if ((IsHeldByMouse() && IsHeldByEnter()) || !Repeating) return;
    // With one of the two still holding, the other's release ends the repeat as well.
    Repeating = false;
    StopTimer();
}

void RRepeaterButton::OnIdle() {
    const auto lock = LockExclusive();
    if (!Repeating) return StopTimer();
    const RWeakPtr self(this);
    Press(GetWindowMousePosition());
    if (!self) return;
    // Each repeat shortens the wait by a tenth, rounded down, as far as kMinimalInterval: 100
    // would go to 90, 81 and 72 if the minimum allows.
    Interval = std::max(static_cast<int32_t>(Interval * 0.9), kMinimalInterval);
    StartTimer(Interval);
}

// RColorButton

RColorButton::RColorButton(RControl* parent, const RString& id, RValueStorage<RColor> color)
    : RButton(parent, id), Color(color) {}

RColor RColorButton::GetColorValue() const {
    const auto lock = LockShared();
    return Color.Get();
}

void RColorButton::AttachColor(RValueStorage<RColor> color) {
    const auto lock = LockExclusive();
    const RColor before = Color.Get();
    Color.Attach(color, OwnColor);
    if (Color.Get() != before || color.IsBound()) Invalidate();
}

void RColorButton::ReadDefinition(const RXmlItem& item) {
    RButton::ReadDefinition(item);
    if (const RString* text = item.FindAttribute("color")) AttachColor(RColor::FromHexText(*text));
}

bool RColorButton::SaveState(RXmlItem& item) {
    const auto lock = LockExclusive();
    RButton::SaveState(item);
    item.SetAttribute("color", Color.Get().ToHexText());
    // The colour is written in any case, so the item holds something whatever the base class
    // reports.
    return true;
}

void RColorButton::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RButton::LoadState(item);
    // A missing attribute falls back to the text of the present colour.
    AttachColor(RColor::FromHexText(item.GetAttribute("color", Color.Get().ToHexText())));
}

RSize RColorButton::ComputeContentSize() {
    const RStyle& style = GetStyle();
    return {style.ScaleX(32), style.ScaleY(16)};
}

void RColorButton::DrawContent(RDrawer& drawer) {
    RRect rect = GetClientRect();
    GetStyle().OffsetPressedContent(*this, rect);
    rect = rect.Inflated(-4, -4);
    const RColor frame = GetColor(RStdColor::Shape);
    drawer.Rectangle(rect, frame, RColorOp::Alphablend);
    // The swatch takes the frame's alpha in place of its own. Four pixels of margin and a
    // one-pixel frame leave 30 by 14 of a 40 by 24 client area.
    drawer.FillRectangle(rect.Inflated(-1, -1), GetColorValue().WithAlpha(frame.Alpha), RColorOp::Alphablend);
}
