#include "support/gui_core/test_controls.h"

#include <algorithm>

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
    if (Mark.Alpha != 0) drawer.FillRectangle(GetRect().Inflated(-3, -3), Mark, RColorOp::Copy);
}

bool RTestControl::ProcessEvent(const RSystemEvent& event) {
    Events.push_back(event.Kind);
    return RControl::ProcessEvent(event);
}

RStyledSample::RStyledSample(RControl* parent, RControlType type, RSize size)
    : RTestControl(parent, "s"_s, RRect::FromSize(size), type) {}

void RStyledSample::ComputeThumb(int32_t arrow, int32_t) {
    const int32_t length = std::max(GetControlType() == RControlType::VScrollBar ? GetHeight() : GetWidth(), 0);
    arrow = std::clamp(arrow, 0, length / 2);
    const int32_t track = length - 2 * arrow;
    ThumbFirst = arrow + track / 4;
    ThumbLast = arrow + track / 2;
}
