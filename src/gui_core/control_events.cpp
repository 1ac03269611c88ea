#include <algorithm>

#include "gui_core/control.h"
#include "gui_core/renderer.h"
#include "gui_core/style.h"
#include "gui_core/window_system.h"

// Any hook or handler may delete the control that runs it, or its whole window. An event that did so counts as handled.

namespace {

bool IsArrowKey(RKey key) {
    return key == RKey::Left || key == RKey::Up || key == RKey::Right || key == RKey::Down;
}

bool MovesFocusBack(const RSystemEvent& event) {
    if (event.Key == RKey::Tab) return event.Modifiers.Has(RModifier::Shift);
    return event.Key == RKey::Left || event.Key == RKey::Up;
}

/// A press posts the shortcut; its release is only claimed, so that it travels no further than the press did.
bool TryShortcut(RControl& control, const RSystemEvent& event, RShortcutStage stage) {
    if (event.Kind == RSystemEvent::KeyDown) return control.OnKeyboardShortcut.Post({&control, event, stage});
    return event.Kind == RSystemEvent::KeyUp &&
           control.OnKeyboardShortcut.HasShortcut(event.Key, event.Modifiers, stage);
}

bool ProcessNavigationKey(RControl& control, const RSystemEvent& event) {
    const bool pressed = event.Kind == RSystemEvent::KeyDown;
    if (event.Key == RKey::Tab || IsArrowKey(event.Key)) {
        if (pressed) MovesFocusBack(event) ? control.FocusPrevious() : control.FocusNext();
        return true;
    }
    if (event.Key == RKey::Escape && control.GetTopWindow().HasFlag(RControlFlag::CloseOnEscape)) {
        if (pressed) control.GetTopWindow().RequestClose();
        return true;
    }
    return false;
}

}  // namespace

bool RControl::DispatchEvent(const RSystemEvent& event) {
    const RWeakPtr self(this);
    if (!self) return false;  // It is being destroyed.
    const RWeakPtr child = event.IsPositional() ? FindChildAt(event.Position) : nullptr;
    if (event.Kind <= RSystemEvent::MouseWheel) UpdateHover(event.Position, child.Get());
    if (!self || GetStyle().ProcessEvent(*this, event) || !self) return true;

    const bool handled = event.IsPositional() ? RouteByPosition(child, event)
                         : event.IsKeyboard() ? RouteByFocus(event)
                                              : ProcessOwnEvent(event);
    return handled || !self || FinishUnhandledEvent(event);
}

bool RControl::RouteByPosition(const RWeakPtr<RControl>& child, const RSystemEvent& event) {
    const RWeakPtr self(this);
    // The hook only keeps a mouse event from going further down; it still counts as unhandled.
    if (HandleEvent(child.Get(), event) || !self) return false;
    if (Mouse.CapturedChild) return Mouse.CapturedChild->DispatchEvent(event);

    const bool forward = child && child->HasFlag(RControlFlag::ReceivesMouse) && child->IsEnabled() &&
                         child->IsShownWithArea() && !HasCapture();
    if (forward && (child->DispatchEvent(event) || !self)) return true;

    const bool strayRelease = event.IsButtonUp() && !IsButtonDown(event.GetButton());
    const bool handled = !strayRelease && ProcessOwnEvent(event);
    if (self && !forward) SetCursorFromChild(FromWindow(event.Position));
    return handled;
}

bool RControl::RouteByFocus(const RSystemEvent& event) {
    const RWeakPtr self(this);
    if (HandleEvent(Traversal.ActiveChild, event) || !self) return true;
    if (GetFocusedControl() && Traversal.ActiveChild) return Traversal.ActiveChild->DispatchEvent(event);
    return ProcessOwnEvent(event);
}

bool RControl::ProcessOwnEvent(const RSystemEvent& event) {
    const RWeakPtr self(this);
    PreProcessEvent(event);
    const bool handled = self && ProcessEvent(event);
    if (self) PostProcessEvent(event);
    return handled;
}

/// The last chances of an event that this control and everything below it left alone.
bool RControl::FinishUnhandledEvent(const RSystemEvent& event) {
    const RWeakPtr self(this);
    const bool handled =
        TryShortcut(*this, event, RShortcutStage::Normal) || (IsTopWindow() && OfferToRegisteredControls(event));
    if (!self) return true;

    if (IsTopWindow() && HasFlag(RControlFlag::HelpKey) && event.Kind == RSystemEvent::KeyDown &&
        event.Key == RKey::F1) {
        RControl& subject = FindControlAt(event.Position);
        subject.ShowContextHelp(RHelpMode::Key, subject);
        return handled;
    }
    return handled || (event.IsButtonDown() && !HasFlag(RControlFlag::StaysEnabled) &&
                       TopWindow->HasFlag(RControlFlag::CaptionDrag));
}

bool RControl::OfferToRegisteredControls(const RSystemEvent& event) {
    const auto controls = Watch(GetWindowState().RegisteredControls);
    return std::any_of(controls.begin(), controls.end(),
                       [&](const auto& control) { return control && control->HandleWindowEvent(event); });
}

void RControl::RegisterControl() {
    const auto lock = LockExclusive();
    TopWindow->MakeWindowState().RegisteredControls.push_back(this);
}

bool RControl::TranslateEvent(RControl& target, const RSystemEvent& event) const {
    RSystemEvent translated = event;
    if (event.IsPositional()) {
        translated.Position += GetWindowPosition() + TopWindow->GetPosition();
        translated.Position -= target.GetWindowPosition() + target.TopWindow->GetPosition();
    }
    return target.DispatchEvent(translated);
}

bool RControl::HandleEvent(RControl*, const RSystemEvent& event) {
    if (event.Kind == RSystemEvent::KeyDown || event.Kind == RSystemEvent::KeyUp) {
        UpdateMouseCursor();  // A modifier key may change it.
        return TryShortcut(*this, event, RShortcutStage::Early);
    }
    if (!IsTopWindow()) return false;
    const RWeakPtr self(this);
    const bool dragged = (event.Kind == RSystemEvent::LeftButtonUp && EndFrameDrag(event.Position)) ||
                         (event.Kind == RSystemEvent::MouseMove && TrackFrameDrag(event.Position));
    if (dragged && self) ProcessEvent(event);
    return dragged;
}

bool RControl::ProcessEvent(const RSystemEvent& event) {
    if (event.Kind == RSystemEvent::KeyDown || event.Kind == RSystemEvent::KeyUp) {
        return ProcessNavigationKey(*this, event);
    }
    const bool lostInputFocus = event.Kind == RSystemEvent::Focus && !event.Gained;
    if (lostInputFocus && HasFlag(RControlFlag::CloseOnFocusLoss) && GetWindowState().IsOpenAsDialog() &&
        !FindOpenOwnedWindow()) {
        EndModal(RModalValue::Cancel);
    }
    return false;
}

void RControl::PostNotify() {
    OnNotify.Post({this});
}

void RControl::FireNotify() {
    OnNotify.Execute({this});
}

void RControl::NotifyHidden() {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    GetRenderer().ReleaseControlBitmap(*this);
    // A hidden window shows no picture; a paint that closed its window lets the image go when it ends.
    if (IsTopWindow() && HasNativeWindow() && Window->Paints == 0) GetWindowSystem().ReleaseWindowImage(*this);
    DispatchEvent({.Kind = RSystemEvent::Hidden});
    if (!self) return;
    for (const auto& child : Watch(Children)) {
        if (child && child->Visible) child->NotifyHidden();
    }
}

bool RControl::DropFiles(const RStringList& files) {
    if (!IsNotBlocked()) return false;
    RControl* taker = &FindControlAt(GetWindowMousePosition());
    while (taker && !taker->HasFlag(RControlFlag::AcceptsDroppedFiles)) taker = taker->Parent;
    return taker && taker->OnCommand(files);
}

bool RControl::OnCommand(const RStringList& files) {
    return Parent && Parent->OnCommand(files);
}

void RControl::StartTimer(int32_t milliseconds) {
    const auto lock = LockExclusive();
    if (!HasNativeWindow()) return;
    TimerRunning = milliseconds > 0;
    GetWindowSystem().SetTimer(*this, milliseconds);
}

void RControl::StopTimer() {
    if (TimerRunning) StartTimer(0);
}
