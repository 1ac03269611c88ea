/*
 * Builds a control that counts its clicks, presses and paints by connecting to its own events, and
 * notes the kind of each event before the base class handles it.
 */
#include "support/gui/core/test_controls.h"

#include "graphics/drawer.h"

RTestControl::RTestControl(RControl* parent, const RString& id, RRect rect, RControlType type) : RControl(parent, id) {
    SetControlType(type);
    StorePosition(rect.GetTopLeft());
    StoreSize(rect.GetSize());
    OnClick.Connect(this, [this] { ++Clicks; });
    OnPress.Connect(this, [this] { ++Presses; });
    OnPainted.Connect(this, [this] { ++Paints; });
}

void RTestControl::SetMark(RColor mark) {
    Mark = mark;
    InvalidateOnChange();
}

void RTestControl::DrawContent(RDrawer& drawer) {
    // The inset leaves the style's frame visible: a 20 by 20 control gets a 14 by 14 mark.
    if (Mark.Alpha != 0) drawer.FillRectangle(GetRect().Inflated(-3, -3), Mark, RColorOp::Copy);
}

bool RTestControl::ProcessEvent(const RSystemEvent& event) {
    Events.push_back(event.Kind);
    return RControl::ProcessEvent(event);
}
