/*
 * Turns mouse and Enter events into presses and keeps the switched state and the look in step with
 * them. A handler changes a held flag under the exclusive lock, releases the lock and then calls a
 * begin or end step; the end steps lead to Press, which switches, posts the events and ends the
 * modal loop. A hold that loses its release is cleared by DropHold without a press. Where both
 * locks are needed, the control's lock is taken before ContentLock, and new code has to keep that
 * order.
 */
#include "gui_controls/controls/button.h"

#include "core/translation.h"
#include "gui_core/style.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"
#include "values/enum_names.h"

namespace {

struct StandardButton {
    const char* Text;
    RStdIcon Icon;
    RModalValue Result;
};

// Indexed by RButton::Kind, so the rows must stay in the order of that enum: Kind::Yes is 3 and
// picks the fourth row. Close ends a dialog with the same value as Cancel; Process has no value,
// so its press ends no modal loop.
constexpr StandardButton kStandardButtons[] = {
    {"Ok", RStdIcon::Ok, RModalValue::Ok},
    {"Cancel", RStdIcon::Cancel, RModalValue::Cancel},
    {"Close", RStdIcon::Cancel, RModalValue::Cancel},
    {"Yes", RStdIcon::Ok, RModalValue::Yes},
    {"No", RStdIcon::Cancel, RModalValue::No},
    {"Process", RStdIcon::Process, RModalValue::None},
};

/// "none", "ok", "cancel", "yes" or "no", in any case; anything else is none.
RModalValue ModalValueFromName(const RString& name) {
    for (const RModalValue value : {RModalValue::Ok, RModalValue::Cancel, RModalValue::Yes, RModalValue::No}) {
        if (RString::CompareNoCase(name, REnum<RModalValue>::GetName(value)) == 0) return value;
    }
    return RModalValue::None;
}

}  // namespace

RButton::RButton(RControl* parent, const RString& id, RShared<RContentData> content)
    : RControlContent(parent, id, std::move(content)), SwitchedContent(RContentData::CreateFromText({})) {
    Init();
    // Virtual calls during construction stop at the class being built, so the base constructor
    // cannot reach this class's PrepareContent; the first content is centred here.
    RButton::PrepareContent(GetContentData());
}

RButton::RButton(RControl* parent, const RString& id, Kind kind) : RButton(parent, id) {
    const auto index = static_cast<size_t>(kind);
    // A value outside the enum, negative ones included since the cast makes them huge, leaves a
    // plain button without text or modal value.
    if (index >= std::size(kStandardButtons)) return;
    const StandardButton& standard = kStandardButtons[index];
    ModalValue = standard.Result;
    SetContent(RContentData::CreateFromTextAndIcon(RTranslate(standard.Text), standard.Icon));
}

void RButton::Init() {
    SetFlag(RControlFlag::Pressable);
    SetFlag(RControlFlag::RaisesOwnClick);
    SetControlType(RControlType::Button);
}

void RButton::PrepareContent(RShared<RContentData>& content) {
    content.MakeUnique().Alignment = RAlignment::Center;
}

bool RButton::IsSwitched() const {
    const auto lock = LockShared();
    return State.Get();
}

void RButton::SetSwitched(bool switched) {
    const auto lock = LockShared();
    if (State.Set(switched)) Invalidate();
}

void RButton::SetSwitchedContent(RShared<RContentData> content) {
    const auto lock = LockExclusive();
    {
        const RSynchronizer::Locker contentLock(ContentLock);
        HasSwitchedContent = static_cast<bool>(content);
        if (HasSwitchedContent) PrepareContent(content);
        SwitchedContent = std::move(content);
    }
    Invalidate();
}

void RButton::AttachSwitchedValue(RValueStorage<bool> storage) {
    const auto lock = LockExclusive();
    const bool before = State.Get();
    if (storage.IsBound()) {
        // The own state is kept only on the step from unbound to bound. With the button on,
        // binding one variable, then a second, then passing an empty storage brings back on, not
        // the value of either variable.
        if (!State.IsBound()) OwnSwitched = before;
        State = storage;
    } else if (storage.IsChanged()) {
        State.Set(storage.Get());
    } else if (State.IsBound()) {
        State = RValueStorage<bool>(OwnSwitched);
    }
    if (State.Get() != before) Invalidate();
}

void RButton::SetDefault() {
    const auto lock = LockExclusive();
    Default = true;
    SetFont(RStdFont::Bold);
    RegisterControl();
}

RShared<RContentData> RButton::GetShownContent() const {
    const auto lock = LockShared();
    if (HasSwitchedContent && State.Get()) {
        const RSynchronizer::Locker contentLock(ContentLock);
        return SwitchedContent;
    }
    return RControlContent::GetShownContent();
}

RDrawState RButton::GetDrawState() const {
    RDrawState state = RControlContent::GetDrawState();
    // A switch that is on looks the same as a button held down, whether by mouse or by Enter.
    state.Set(RDrawStateFlag::Clicked, State.Get() || HeldByMouse || HeldByEnter);
    return state;
}

RCursorChoice RButton::GetCursor(RPoint /*point*/) {
    return RStdCursor::Link;
}

void RButton::Draw(RDrawer& drawer) {
    // Without a background this paints a translucent fill: the inverted shape colour when held or
    // on, a faint shape colour when highlighted, nothing when idle. Alpha is scaled in 256ths, so
    // 255 becomes 256 * 230 >> 8 = 230 or 256 * 30 >> 8 = 30.
    if (GetControlType() != RControlType::NoBackground) return RControlContent::Draw(drawer);
    const RDrawState state = GetDrawState();
    RColor color = GetColor(RStdColor::Shape);
    const int32_t a = color.Alpha;
    if (state.Has(RDrawStateFlag::Clicked)) {
        color = color.Inverted().WithAlpha(static_cast<uint8_t>(((a + 1) * 230) >> 8));
    } else if (state.Has(RDrawStateFlag::Highlighted)) {
        color = color.WithAlpha(static_cast<uint8_t>(((a + 1) * 30) >> 8));
    } else {
        return;
    }
    color = color.Faded(drawer.GetStateAlpha());
    drawer.FillRectangle(GetRect(), color, RColorOp::Alphablend);
}

void RButton::DrawContent(RDrawer& drawer) {
    const RShared<RContentData> content = GetShownContent();
    if (!content) return;
    RRect rect = GetClientRect();
    GetStyle().OffsetPressedContent(*this, rect);
    content->Draw(drawer, rect);
}

// Input

bool RButton::ProcessEvent(const RSystemEvent& event) {
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown:
        case RSystemEvent::LeftDoubleClick: {
            // A double click presses a second time.
            {
                // The inner block gives up this lock before BeginMousePress, so an override does
                // not run its work under it.
                const auto lock = LockExclusive();
                HeldByMouse = true;
                Invalidate();
            }
            BeginMousePress(event.Position);
            return true;
        }
        case RSystemEvent::LeftButtonUp: {
            {
                const auto lock = LockExclusive();
                // A release whose press began elsewhere, or whose hold DropHold has cleared, is
                // consumed without pressing.
                if (!HeldByMouse) return true;
                HeldByMouse = false;
                Invalidate();
            }
            EndMousePress(event.Position);
            return true;
        }
        case RSystemEvent::KeyDown:
        case RSystemEvent::KeyUp:
            if (event.Key == RKey::Enter) return OnEnter(event);
            break;
        // A mouse leave gives up the mouse's hold alone, since a held Enter can still be released
        // here; lost focus and hiding give up both. The base class still gets the event.
        case RSystemEvent::MouseLeave:
        case RSystemEvent::LostFocus:
        case RSystemEvent::Hidden:
            // The release will never come: a lost capture, the focus gone elsewhere, the button hidden.
            DropHold(event.Kind == RSystemEvent::MouseLeave);
            break;
        default: break;
    }
    return RControlContent::ProcessEvent(event);
}

bool RButton::HandleWindowEvent(const RSystemEvent& event) {
    // A hidden, empty or disabled button leaves the Enter to the base class, so a default button
    // that the user cannot see or use does not take it.
    if ((event.Kind == RSystemEvent::KeyDown || event.Kind == RSystemEvent::KeyUp) && event.Key == RKey::Enter &&
        IsShownWithArea() && IsEnabled()) {
        return OnEnter(event);
    }
    return RControlContent::HandleWindowEvent(event);
}

/// An Enter release presses only when the Enter went down here: a menu that chose on the key going down must not
/// press the default button of the dialog it opened.
bool RButton::OnEnter(const RSystemEvent& event) {
    const RPoint position = event.Position;
    if (event.Kind == RSystemEvent::KeyDown) {
        if (HeldByEnter) return true;  // Auto-repeat.
        {
            const auto lock = LockExclusive();
            HeldByEnter = true;
            Invalidate();
        }
        BeginKeyPress(position);
        return true;
    }
    {
        const auto lock = LockExclusive();
        if (!HeldByEnter) return true;
        HeldByEnter = false;
        Invalidate();
    }
    EndKeyPress(position);
    return true;
}

bool RButton::DropHold(bool mouseOnly) {
    const auto lock = LockExclusive();
    // With only Enter held, a mouse-only drop finds nothing to do and returns false; with both
    // held it clears the mouse's flag and leaves Enter's.
    const bool held = HeldByMouse || (HeldByEnter && !mouseOnly);
    if (!held) return false;
    HeldByMouse = false;
    if (!mouseOnly) HeldByEnter = false;
    Invalidate();
    OnHoldDropped();
    return true;
}

void RButton::EndMousePress(RPoint position) {
    if (IsPointInShape(position)) Press(position);
}

bool RButton::Press(RPoint position) {
    const RWeakPtr self(this);
    if (Switchable) {
        // With SwitchOffByClick false, pressing a switch that is on leaves it on, yet the
        // notification and OnClick are still posted.
        if (SwitchOffByClick || !IsSwitched()) SetSwitched(!IsSwitched());
        PostNotify();
    }
    const bool posted = OnClick.Post({this, position});
    // The weak pointer is tested before ModalValue is read, in case the button is gone by now; the
    // result is a local and can be returned either way.
    if (self && ModalValue != RModalValue::None) GetTopWindow().EndModal(ModalValue);
    return posted;
}

// Definition and state

void RButton::ReadDefinition(const RXmlItem& item) {
    RControlContent::ReadDefinition(item);
    bool flag = false;
    if (ReadSwitchAttribute(item, "switchable", flag)) Switchable = flag;
    // Any number but 0 switches on here, while switchable looks at the lowest bit: a 2 means on
    // for switched but no for switchable.
    if (int32_t on = 0; ReadIntegerAttribute(item, "switched", on)) SetSwitched(on != 0);
    if (const RString* name = item.FindAttribute("modalvalue")) ModalValue = ModalValueFromName(*name);
    if (int32_t show = 0; ReadIntegerAttribute(item, "showbackground", show)) {
        SetControlType(show != 0 ? RControlType::Button : RControlType::NoBackground);
    }
    // Read for older definitions; nothing depends on them.
    ReadSwitchAttribute(item, "unswitchable", flag);
    int32_t unused = 0;
    ReadIntegerAttribute(item, "switchedvalue", unused);
    ReadIntegerAttribute(item, "unswitchedvalue", unused);
}

bool RButton::SaveState(RXmlItem& item) {
    const auto lock = LockShared();
    const bool base = RControlContent::SaveState(item);
    // A bound state belongs to its owner (a plug-in's parameter, say), which keeps it: the window state must not
    // bring back the last editor's.
    if (!Switchable || State.IsBound()) return base;
    item.SetAttribute("switched", State.Get() ? "1" : "0");
    return true;
}

void RButton::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RControlContent::LoadState(item);
    // The present state is the fallback, so an item without the attribute changes nothing.
    if (Switchable && !State.IsBound()) SetSwitched(GetIntegerAttribute(item, "switched", State.Get() ? 1 : 0) != 0);
}
