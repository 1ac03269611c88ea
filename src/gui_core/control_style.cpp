#include "gui_core/control.h"
#include "gui_core/renderer.h"
#include "gui_core/style.h"
#include "gui_core/windows.h"

RStyle& RControl::GetStyle() const {
    RStyle* own = TopWindow->GetWindowState().Style;
    return own ? *own : RWindows::Get().GetStyle();
}

RRenderer& RControl::GetRenderer() const {
    return *GetStyle().GetRenderer(*this);
}

std::unique_ptr<RDrawer> RControl::CreateMeasuringDrawer() const {
    return GetRenderer().CreateDrawer(*this);
}

void RControl::SetStyle(RStyle* style) {
    const auto lock = LockExclusive();
    if ((style ? style : &RWindows::Get().GetStyle()) == &GetStyle()) return;
    ReleaseStyleResources();
    // Only a top window's choice counts, and the default one needs no record.
    if (IsTopWindow() && (style || Window)) MakeWindowState().Style = style;
    OnStyleChanged();
}

void RControl::InheritStyle(const RControl& other) {
    RStyle* style = other.TopWindow->GetWindowState().Style;
    if (style != TopWindow->GetWindowState().Style) SetStyle(style);
}

void RControl::OnStyleChanged() {
    const auto lock = LockExclusive();
    if (Window) Window->MinimalSizePassDone = false;
    Repaint();
}

void RControl::ReleaseStyleResources() {
    const auto lock = LockExclusive();
    if (Paint.StyleAttached) DetachFromStyle();
    for (size_t i = 0; i < Children.size(); ++i) Children[i]->ReleaseStyleResources();
}

void RControl::DetachFromStyle() {
    Paint.StyleAttached = false;
    if (!TopWindow->GetWindowState().Style && !RWindows::Find())
        return;  // A tree can be built and destroyed without a GUI.
    GetRenderer().ReleaseControlBitmap(*this);
    GetStyle().ReleaseControl(*this);
}

void RControl::SetControlType(RControlType type) {
    const auto lock = LockExclusive();
    Type = type;
    // The control may already be dirty as it was; as an empty one it needs what lies behind it repainted.
    if (Parent && Visible && type == RControlType::Empty) Parent->InvalidatePart(GetRectInParent());
    Invalidate();
}

void RControl::SetControlTypeByFlag(bool button) {
    SetControlType(button ? RControlType::Button : RControlType::NoBackground);
}

void RControl::SetFont(RStdFont font) {
    const auto lock = LockExclusive();
    Font = font;
    Invalidate();
}
