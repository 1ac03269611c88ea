#include "gui_core/control.h"

#include "core/thread_checks.h"

bool RControl::IsShownWithArea() const {
    for (const RControl* control = this; control; control = control->Parent) {
        if (!control->Visible) return false;
    }
    return !GetSize().IsEmpty();
}

void RControl::SetVisible(bool visible) {
    R_ASSERT_GUI_THREAD();
    const auto lock = LockExclusive();
    if (visible == Visible) return;
    const RWeakPtr self(this);
    const bool wasShown = IsShownWithArea();
    Visible = visible;

    if (wasShown) NotifyHidden();
    if (self && Companion) Companion->SetVisible(visible);
    if (!self || !IsLaidOut()) return;
    if (!visible && IsInFocusChain()) FocusNext();
    if (self) RepaintPlaceInParent();
}

/// After the control came or went.
void RControl::RepaintPlaceInParent() {
    if (!Parent) {
        Invalidate();
    } else if (!HasFlag(RControlFlag::ParentRelative)) {
        if (Visible) UpdateClientAreas();  // Layout passes skip hidden controls.
        Parent->InvalidatePart(GetRectInParent());
    } else if (Parent->IsShownWithArea()) {
        Parent->Repaint();
    }
}

bool RControl::IsEnabled() const {
    const auto lock = LockShared();
    for (const RControl* control = this; control->Enabled; control = control->Parent) {
        if (!control->Parent) return true;
        if (!control->HasFlag(RControlFlag::StaysEnabled) && !control->Parent->HasFlag(RControlFlag::ChildrenEnabled)) {
            break;
        }
    }
    return false;
}

void RControl::SetEnabled(bool enabled) {
    const auto lock = LockExclusive();
    if (enabled == Enabled) return;
    const RWeakPtr self(this);
    Enabled = enabled;
    Invalidate();
    if (Companion) Companion->SetEnabled(enabled);
    if (self && !enabled && IsInFocusChain()) FocusNext();
}
