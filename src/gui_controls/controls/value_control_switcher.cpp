/*
 * Changes a value in increments and shows its text with two buttons beside it. The buttons and the
 * Up and Down keys meet in Increment, which locks, changes the value and notifies only if the
 * value reports a change; the wheel does the same through Step. A click or Enter opens the item
 * menu when the value has items. What is not taken here goes to the base class.
 */
#include "gui_controls/controls/value_control.h"

#include "core/translation.h"
#include "gui_controls/controls/button_variants.h"
#include "gui_core/cursor.h"
#include "gui_core/layout_side.h"
#include "io/xml_item.h"

// The switcher: steps through a value with a few items

RSwitcher::RSwitcher(RControl* parent, const RString& id, ROwnedPtr<RValue> value)
    : RControlValue(parent, id, std::move(value)) {
    SetFlag(RControlFlag::TabStop);
    SetControlType(RControlType::Switcher);
    // Both buttons are built alike. Add makes them children of this control, and the plain
    // pointers kept afterwards only refer to them.
    auto makeButton = [this](const char* buttonId, RStdIcon icon, void (RSwitcher::*clicked)()) {
        RRepeaterButton& button = Add<RRepeaterButton>(buttonId, RContentData::CreateFromIcon(icon));
        button.SetControlType(RControlType::NoBackground);
        button.OnClick.Connect(this, [this, clicked] { (this->*clicked)(); });
        button.SetFlag(RControlFlag::UseParentHelp);
        AddLayout<RLayoutRight>().AddControlDefault(button);
        return &button;
    };
    // The icons point sideways: right stands for up and left for down.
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
            // A release outside the client area, after the pointer has moved off, does not open
            // the menu. Where the menu is not allowed the click is still taken, but ShowValueMenu
            // returns without showing anything.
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
            // Taken even without a value, so the base class does not see the wheel.
            return true;
        case RSystemEvent::KeyDown:
            switch (event.Key) {
                case RKey::Enter:
                    // This break leaves only the inner switch; the outer case then breaks as well,
                    // and Enter reaches the base class.
                    if (!HasItems()) break;
                    ShowValueMenu();
                    return true;
                case RKey::Up: Increment(1); return true;
                case RKey::Down: Increment(-1); return true;
                default: break;
            }
            break;
        case RSystemEvent::KeyUp:
            // Takes the release of just those keys whose press is taken above, with the same
            // condition on Enter.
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
