/*
 * Moves the keyboard focus within a window and keeps the ring that focus stepping follows.
 * `Activate` records the focused control in the top window's state and marks the path to it
 * through `ActiveChild` in each ancestor. `RebuildTraversalChain` links the window and its
 * descendants depth first into a closed ring, which `FindFocusable` then walks either way.
 */
#include "gui_core/control.h"
#include "gui_core/window_system.h"

bool RControl::CanTakeFocus() const {
    const auto lock = LockShared();
    // A window chooses its first focus while it is being built, when nothing has a size yet.
    return HasFlag(RControlFlag::TabStop) && HasFlag(RControlFlag::ReceivesMouse) && IsEnabled() &&
           (IsShownWithArea() || !IsNativeVisible());
}

void RControl::Activate() {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    if (IsTopWindow()) SetFocusToWindow();
    // Focusing the native window can destroy this control or already make it active, so both are
    // checked again here.
    if (!self || IsActiveControl() || !CanTakeFocus()) return;

    RControl* previous = std::exchange(TopWindow->MakeWindowState().FocusedControl, this);
    Traversal.ActiveChild = nullptr;
    for (RControl* link = this; link->Parent; link = link->Parent) link->Parent->Traversal.ActiveChild = link;

    if (previous) previous->DispatchEvent({.Kind = RSystemEvent::LostFocus});
    // The `LostFocus` handler may destroy this control or move the focus on, and then `GotFocus`
    // would be wrong.
    if (self && IsActiveControl()) DispatchEvent({.Kind = RSystemEvent::GotFocus});
}

bool RControl::IsInFocusChain() const {
    const auto lock = LockShared();
    const RControl* link = GetFocusedControl();
    while (link && link != this) link = link->Parent;
    return link != nullptr;
}

void RControl::FocusNext() {
    const auto lock = LockExclusive();
    if (RControl* next = FindNextFocusable()) next->Activate();
}

void RControl::FocusPrevious() {
    const auto lock = LockExclusive();
    if (RControl* previous = FindPreviousFocusable()) previous->Activate();
}

RControl* RControl::FindNextFocusable() {
    return FindFocusable(&TraversalState::Next);
}

RControl* RControl::FindPreviousFocusable() {
    return FindFocusable(&TraversalState::Previous);
}

RControl* RControl::FindFocusable(RControl* TraversalState::*step) {
    const auto lock = LockShared();
    RControl* control = Traversal.*step;
    while (control && control != this && !control->CanTakeFocus()) control = control->Traversal.*step;
    return control;
}

void RControl::RebuildTraversalChain() {
    const auto lock = LockExclusive();
    // The last descendant links back to the window; a window without children links to itself.
    TopWindow->LinkDescendants().LinkTo(*TopWindow);
}

/// Chains the subtree behind this control, and returns its last member.
RControl& RControl::LinkDescendants() {
    RControl* last = this;
    for (RControl* child : Children) {
        last->LinkTo(*child);
        last = &child->LinkDescendants();
    }
    return *last;
}

void RControl::LinkTo(RControl& next) {
    Traversal.Next = &next;
    next.Traversal.Previous = this;
}

void RControl::LeaveTraversalChain() {
    // Joins the two neighbours before the own links are cleared. Descendants keep their places in
    // the ring.
    if (Traversal.Next) Traversal.Previous->LinkTo(*Traversal.Next);
    Traversal.Next = Traversal.Previous = nullptr;
}

void RControl::SetFocusToWindow() {
    const auto lock = LockShared();
    // While another window blocks this one, the blocker is brought forward instead.
    RControl* blocker = GetBlockingWindow();
    RControl& window = blocker ? *blocker : *TopWindow;
    if (window.HasNativeWindow()) GetWindowSystem().Activate(window);
}
