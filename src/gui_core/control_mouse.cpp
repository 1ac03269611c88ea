#include "gui_core/control.h"
#include "gui_core/style.h"
#include "gui_core/window_system.h"
#include "gui_core/windows.h"

namespace {

/// The event that a release or a double click raises.
REvent<ROnClickParams>& ClickEventFor(RControl& control, const RSystemEvent& event) {
    const bool twice = event.IsDoubleClick();
    switch (event.GetButton()) {
        case RModifier::RightButton: return twice ? control.OnRightDoubleClick : control.OnRightClick;
        case RModifier::MiddleButton: return twice ? control.OnMiddleDoubleClick : control.OnMiddleClick;
        default: return twice ? control.OnDoubleClick : control.OnClick;
    }
}

void PostIfOverActiveRect(RControl& control, REvent<ROnClickParams>& click, RPoint position) {
    if (control.GetActiveRect().Contains(control.FromWindow(position))) click.Post({&control, position});
}

void RepaintPressedLook(RControl& control) {
    if (control.HasFlag(RControlFlag::Pressable) && !control.HasFlag(RControlFlag::Passive)) control.Invalidate();
}

RSystemEvent MakeMouseEvent(const RControl& control, RSystemEvent::EventKind kind) {
    return {.Kind = kind, .Position = control.GetWindowMousePosition(), .Modifiers = RControl::GetMouseButtons()};
}

RStdCursor CursorForEdges(RFrameEdges edges) {
    const bool horizontal = edges.HasAny(RFrameEdge::Left | RFrameEdge::Right);
    const bool vertical = edges.HasAny(RFrameEdge::Top | RFrameEdge::Bottom);
    if (horizontal) return vertical ? RStdCursor::Size : RStdCursor::ArrowLR;
    return vertical ? RStdCursor::ArrowUD : RStdCursor::Arrow;
}

}  // namespace

// The bookkeeping around ProcessEvent

void RControl::PreProcessEvent(const RSystemEvent& event) {
    if (event.IsButtonDown() || event.IsDoubleClick()) return BeginPress(event);
    switch (event.Kind) {
        case RSystemEvent::MouseEnter: RepaintPressedLook(*this); break;
        case RSystemEvent::GotFocus:
        case RSystemEvent::LostFocus:
            if (!HasFlag(RControlFlag::Passive)) Invalidate();
            break;
        case RSystemEvent::Focus:
            if (IsTopWindow()) MakeWindowState().HasInputFocus = event.Gained;
            if (event.Gained) UpdateMouseCursor();
            break;
        default: break;
    }
}

void RControl::BeginPress(const RSystemEvent& event) {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    if (event.IsButtonDown()) Activate();
    if (!self) return;

    const bool leftPress = event.Kind == RSystemEvent::LeftButtonDown;
    if (leftPress && HasFlag(RControlFlag::Clickable)) PostIfOverActiveRect(*this, OnPress, event.Position);
    if (!leftPress || !HasFlag(RControlFlag::NoCapture)) CaptureMouse();
    if (!self) return;
    Mouse.Pressed.Set(event.GetButton());
    RepaintPressedLook(*this);
}

void RControl::PostProcessEvent(const RSystemEvent& event) {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    if (event.IsButtonUp()) {
        Mouse.Pressed.Clear(event.GetButton());
        ReleaseParentCapture();
        if (!self) return;
        RepaintPressedLook(*this);
    } else if (event.Kind == RSystemEvent::MouseLeave) {
        Mouse.Pressed = {};
        RepaintPressedLook(*this);
    }
    const bool ownClick = event.Kind == RSystemEvent::LeftButtonUp && HasFlag(RControlFlag::RaisesOwnClick);
    if ((event.IsButtonUp() || event.IsDoubleClick()) && !ownClick) {
        PostIfOverActiveRect(*this, ClickEventFor(*this, event), event.Position);
    }
}

// Capture

void RControl::CaptureMouse() {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    Mouse.CapturedChild = nullptr;
    for (RControl* link = this; link->Parent; link = link->Parent) {
        link->Parent->SetHoveredChild(link);
        if (!self) return;
    }
    // Only now that no handler can interfere is the chain linked, so that it is never left half made.
    for (RControl* link = this; link->Parent; link = link->Parent) link->Parent->Mouse.CapturedChild = link;
    if (HasNativeWindow()) GetWindowSystem().SetMouseCapture(*TopWindow, true);
}

bool RControl::HasCapture() const {
    const auto lock = LockShared();
    return Parent && Parent->Mouse.CapturedChild == this && !Mouse.CapturedChild;
}

void RControl::ReleaseCaptureChain() {
    const auto lock = LockExclusive();
    Mouse.CapturedChild = nullptr;
    ReleaseParentCapture();
}

void RControl::ReleaseParentCapture() {
    const auto lock = LockExclusive();
    if (Parent) {
        Parent->ReleaseCaptureChain();
    } else if (HasNativeWindow()) {
        GetWindowSystem().SetMouseCapture(*this, false);
    }
}

void RControl::OnCaptureLost() {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    if (self && Mouse.CapturedChild) Mouse.CapturedChild->OnCaptureLost();
    if (!self) return;
    Mouse.CapturedChild = nullptr;
    DropFrameDrag();
    for (RControl* link = this; link; link = std::exchange(link->Mouse.HoveredChild, nullptr)) {
        if (std::exchange(link->Mouse.Inside, false)) RepaintPressedLook(*link);
    }

    const RSystemEvent leave = MakeMouseEvent(*this, RSystemEvent::MouseLeave);
    DispatchEvent(leave);
    if (self) UpdateHover(leave.Position, FindChildAt(leave.Position));
}

// Hover

void RControl::SetHoveredChild(RControl* child) {
    if (child == Mouse.HoveredChild) return;
    const RWeakPtr self(this);
    const RWeakPtr next(child);
    if (Mouse.HoveredChild) Mouse.HoveredChild->OnMouseLeave();
    if (self) Mouse.HoveredChild = next.Get();
}

void RControl::UpdateHover(RPoint point, RControl* child) {
    const auto lock = LockExclusive();
    if (Mouse.CapturedChild || GetWindowState().Drag.Running || HasCapture()) return;
    const RWeakPtr self(this);
    SetHoveredChild(child);
    if (!self) return;
    const bool inside = GetWindowSystem().GetCapabilities().ReportsMouseLeave || IsPointInShape(point);
    if (inside != Mouse.Inside) inside ? OnMouseEnter() : OnMouseLeave();
}

void RControl::OnMouseEnter() {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    Mouse.Inside = true;
    if (Parent) Parent->Mouse.HoveredChild = this;
    DispatchEvent(MakeMouseEvent(*this, RSystemEvent::MouseEnter));
    if (self && GetWindowState().Descriptor) GetWindowSystem().TrackMouseLeave(*this, true);
}

void RControl::OnMouseLeave() {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    if (GetWindowState().Descriptor) GetWindowSystem().TrackMouseLeave(*this, false);
    SetHoveredChild(nullptr);
    if (!self) return;
    Mouse.Inside = false;
    Mouse.CapturedChild = nullptr;
    if (Parent) Parent->Mouse.HoveredChild = nullptr;
    DispatchEvent(MakeMouseEvent(*this, RSystemEvent::MouseLeave));
}

// Cursor

RCursorChoice RControl::GetCursor(RPoint point) {
    const auto lock = LockShared();
    if (IsTopWindow()) return CursorForEdges(HitTestFrame(point));
    if (HasFlag(RControlFlag::Clickable)) return RStdCursor::Link;
    if (HasFlag(RControlFlag::Passive)) return Parent->GetCursor(Parent->FromWindow(point + GetWindowPosition()));
    return RStdCursor::Arrow;
}

void RControl::UpdateMouseCursor() {
    const auto lock = LockShared();
    if (!HasNativeWindow()) return;
    const RPoint point = GetWindowMousePosition();
    if (!IsPointInShape(point)) return;
    RControl& control = FindControlAt(point);
    control.SetCursorFromChild(control.FromWindow(point));
}

void RControl::SetCursorFromChild(RPoint point) {
    const auto lock = LockShared();
    if (HasFlag(RControlFlag::KeepsCursor)) return;
    const std::optional<RStdCursor> forced = RWindows::Get().GetForcedCursor();
    const RCursorChoice choice = !forced && HasInputFocus() ? GetCursor(point) : forced.value_or(RStdCursor::Arrow);
    RCursor* cursor = choice.Custom ? choice.Custom : GetStyle().GetCursor(choice.Id, this, GetDrawState());
    GetWindowSystem().SetCursor(cursor, choice.Id);
}

// Positions

RPoint RControl::GetScreenMousePosition() {
    return GetWindowSystem().GetScreenCursorPos();
}

RModifiers RControl::GetMouseButtons() {
    return GetWindowSystem().GetMouseButtons();
}

RPoint RControl::GetWindowMousePosition() const {
    const auto lock = LockShared();
    if (HasNativeWindow()) return GetWindowSystem().GetCursorPos(*TopWindow);
    return GetScreenMousePosition() - TopWindow->GetPosition();
}

bool RControl::SetMousePosition(RPoint point) {
    const auto lock = LockShared();
    if (RWindows::TabletMode || !HasNativeWindow()) return false;
    GetWindowSystem().SetCursorPos(*TopWindow, point + GetWindowPosition());
    return true;
}

RPoint RControl::GetScreenPosition() const {
    return GetScreenMousePosition() - GetMousePosition();
}
