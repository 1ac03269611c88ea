/*
 * Keeps the position, size and collapsed state of controls and finds the control under a point.
 * Changes to a child lead to repaints in its parent, while a top window passes them on to its
 * native window. The stored `Geometry.Size` is the expanded size; `GetSize` gives the one in
 * effect.
 */
#include <algorithm>

#include "gui_core/control.h"
#include "gui_core/style.h"
#include "gui_core/window_system.h"

RSize RControl::GetSize() const {
    if (!Geometry.Collapsed) return Geometry.Size;
    const RSize collapsed = Geometry.CollapsedSize;
    // Zero means that the direction does not collapse: a collapsed size of (0, 24) on a size of
    // (300, 200) gives (300, 24).
    return {collapsed.Width != 0 ? collapsed.Width : Geometry.Size.Width,
            collapsed.Height != 0 ? collapsed.Height : Geometry.Size.Height};
}

RPoint RControl::GetOffsetInParent() const {
    if (HasFlag(RControlFlag::OverlayControl)) return Geometry.Position;
    if (HasFlag(RControlFlag::ParentRelative)) {
        return HasFlag(RControlFlag::NotScrolled) ? Geometry.Position : Geometry.Position + ScrollOffset;
    }
    // An ordinary child counts from its parent's client rectangle and scrolls with it.
    return Geometry.Position + ScrollOffset + (Parent ? Parent->Geometry.ClientRect.GetTopLeft() : RPoint{});
}

void RControl::SetPosition(RPoint position) {
    const auto lock = LockExclusive();
    // A native window is only asked to move; `Geometry.Position` is not written here but read back
    // by `SyncFromNativeWindow`.
    if (GetWindowState().Descriptor) return GetWindowSystem().SetWindowPosition(*this, position);
    const RRect before = GetRectInParent();
    if (std::exchange(Geometry.Position, position) != position) RepaintAfterMove(before);
}

void RControl::SetSize(RSize size) {
    const auto lock = LockExclusive();
    // Taken before the change, because the repaint must cover the old place as well as the new
    // one.
    const RRect before = GetRectInParent();
    const RSize oldSize = std::exchange(Geometry.Size, size);
    if (size == oldSize) return;
    if (Parent) return RepaintAfterMove(before);
    Repaint();
    ResizeNativeWindow(oldSize, size);
}

/// After the control's rectangle in its parent changed from `before`.
void RControl::RepaintAfterMove(const RRect& before) {
    if (!Parent || !IsLaidOut()) return;
    // For such a child the parent's client areas are computed again and the whole parent is
    // repainted, even if the child is hidden.
    if (HasFlag(RControlFlag::ParentRelative)) {
        Parent->UpdateClientAreas();
        Parent->Invalidate();
    } else if (Visible) {
        UpdateClientAreas();
        Parent->InvalidatePart(before.Union(GetRectInParent()));
    }
}

void RControl::ResizeNativeWindow(RSize oldSize, RSize newSize) {
    if (!GetWindowState().Descriptor) return;
    const RWeakPtr self(this);
    // The native window gets the size in effect, which differs from `newSize` while collapsed.
    GetWindowSystem().SetWindowSize(*this, GetSize());
    if (self) OnSizeChanged(oldSize, newSize);
}

void RControl::Resize(RSize size) {
    const auto lock = LockExclusive();
    if (size == Geometry.Size) return;
    // A collapsed control keeps its size but is still repainted. Unlike `SetSize`, this applies
    // the minimum and tells neither the native window nor `OnSizeChanged`.
    if (!Geometry.Collapsed) Geometry.Size = size.AtLeast(Geometry.MinimalSize);
    Repaint();
}

void RControl::InitSizeFromStyle() {
    Geometry.Size = GetStyle().GetMinimalSize(*this);
    Geometry.MinimalSize = {};
}

void RControl::UpdateCollapsedSize() {
    if (Geometry.Collapsed) Geometry.CollapsedSize = GetStyle().GetFrameOffsets(*this);
}

void RControl::SetCollapsed(bool collapsed) {
    const auto lock = LockExclusive();
    if (collapsed == Geometry.Collapsed) return;
    const RWeakPtr self(this);
    // Set before the linked controls are visited: when the ring leads back here, the early return
    // above ends the recursion.
    Geometry.Collapsed = collapsed;
    OnCollapsedChanged();
    if (self) CollapseLinkedControls(collapsed);
    if (!self || !IsLaidOut()) return;

    DispatchEvent({.Kind = RSystemEvent::CollapsedChanged});
    if (!self) return;
    if (Parent) {
        Parent->UpdateClientAreas();
        Parent->Invalidate();
    } else {
        Repaint();
        // The expanded size has not changed, so the size in effect is passed as both old and new.
        ResizeNativeWindow(GetSize(), GetSize());
    }
}

void RControl::CollapseLinkedControls(bool collapsed) {
    std::vector<RControl*> ring;
    // Stops at a missing link or a repeated control, so a ring A, B, C, A is collected once as A,
    // B, C.
    for (RControl* link = this; link && std::count(ring.begin(), ring.end(), link) == 0;
         link = link->GetLinkedControl()) {
        ring.push_back(link);
    }
    for (const auto& link : Watch(ring)) {
        if (link) link->SetCollapsed(collapsed);
    }
}

bool RControl::IsPointInShape(RPoint point) const {
    const auto lock = LockShared();
    return GetStyle().IsPointInControl(*this, FromWindow(point));
}

RControl* RControl::FindChildAt(RPoint point) const {
    const auto lock = LockShared();
    const RStyle& style = GetStyle();
    for (RControl* child : Children) {
        // The first visible child in list order wins where children overlap. The point is in
        // window coordinates and is converted for each child.
        if (child->Visible && style.IsPointInControl(*child, child->FromWindow(point))) return child;
    }
    return nullptr;
}

RControl& RControl::FindControlAt(RPoint point) {
    const auto lock = LockShared();
    RControl* child = FindChildAt(point);
    // Descends to the innermost control; where no child is hit, the control itself is the answer.
    return child ? child->FindControlAt(point) : *this;
}
