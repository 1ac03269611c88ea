#include "core/lock.h"
#include "core/scope_exit.h"
#include "core/weak_ptr.h"
#include "graphics/bitmap.h"
#include "gui_core/control.h"
#include "gui_core/renderer.h"
#include "gui_core/style.h"
#include "gui_core/window_system.h"

namespace {

/// Guards the dirty rectangles of all controls, which holders of a shared tree lock change. Taken after the tree lock.
RLock PaintLock;

}  // namespace

RDrawState RControl::GetDrawState() const {
    RDrawState state;
    state.Set(RDrawStateFlag::Enabled, IsEnabled());
    state.Set(RDrawStateFlag::Focused, IsActiveControl());
    state.Set(RDrawStateFlag::Highlighted, Mouse.Inside && HasFlag(RControlFlag::Pressable));
    state.Set(RDrawStateFlag::Clicked, IsButtonDown(RModifier::LeftButton) && HasFlag(RControlFlag::ShowsPressed));
    return state;
}

RColor RControl::GetColor(RStdColor color) const {
    return GetStyle().GetColor(color, this, GetDrawState());
}

void RControl::Draw(RDrawer& drawer) {
    if (IsTopWindow() && BackgroundBitmap) {
        drawer.BitBlt(BackgroundBitmap->GetRect(), *BackgroundBitmap, {}, kOpaque, RColorOp::Copy);
    } else {
        GetStyle().DrawControl(*this, drawer);
    }
}

void RControl::Invalidate() {
    const auto lock = LockShared();
    InvalidatePart(Geometry.VisibleRect);
}

void RControl::InvalidatePart(const RRect& rect) {
    const auto lock = LockShared();
    if (!IsLaidOut() || !IsShownWithArea()) return;
    const RRect visible = rect.Intersection(Geometry.VisibleRect);
    if (InvalidateRect(visible) && HasNativeWindow()) {
        GetWindowSystem().InvalidateRect(*TopWindow, visible.Moved(Geometry.WindowPosition));
    }
}

bool RControl::InvalidateRect(const RRect& rect) {
    if (rect.IsEmpty()) return false;
    const RSynchronizer::Locker lock(PaintLock);
    return GetRenderer().InvalidateRect(*this, rect);
}

void RControl::InvalidateAll() {
    const auto lock = LockShared();
    if (!TopWindow->HasFlag(RControlFlag::FullPaint)) InvalidateRect(GetRect());
}

void RControl::InvalidateAndUpdate() {
    const auto lock = LockShared();
    Invalidate();
    UpdateNow();
}

void RControl::UpdateNow() {
    const auto lock = LockShared();
    if (IsLaidOut() && HasNativeWindow()) GetWindowSystem().UpdateWindow(*TopWindow);
}

void RControl::Repaint() {
    const auto lock = LockExclusive();
    if (!IsLaidOut()) return;
    if (IsTopWindow()) {
        RefreshLayout();
    } else if (Visible) {
        const RRect before = Geometry.VisibleRect.Moved(Geometry.WindowPosition);
        UpdateClientAreas();
        if (!Geometry.VisibleRect.Moved(Geometry.WindowPosition).Contains(before)) {
            Parent->InvalidatePart(before.Moved(-Parent->Geometry.WindowPosition));
        }
        Invalidate();
    }
}

void RControl::PaintDirtyAreas() {
    const auto lock = LockShared();
    if (!IsShownWithArea()) return;
    const RWeakPtr window(TopWindow);
    // Only a window with a record can have an image to let go.
    const bool counted = TopWindow->Window != nullptr;
    if (counted) ++TopWindow->Window->Paints;
    const RScopeExit painted([&] {
        if (!window || !counted || --window->Window->Paints > 0 || window->IsVisible() || !window->HasNativeWindow()) {
            return;
        }
        GetWindowSystem().ReleaseWindowImage(*window);
    });
    // A window image of a new size holds nothing yet.
    if (HasNativeWindow() && GetWindowSystem().FitWindowImage(*TopWindow)) TopWindow->InvalidateAll();
    if (!TopWindow->HasFlag(RControlFlag::FullPaint)) {
        const RSynchronizer::Locker paintLock(PaintLock);
        std::vector<RRect> overpainted;
        CollectPaintRects({}, overpainted);
    }
    PaintTree();
}

/// Decides what each control repaints: its dirty area, what its parent repaints behind it, and whatever an earlier
/// control that it overlaps is about to paint over it. Those areas gather in `overpainted`, in window coordinates.
void RControl::CollectPaintRects(const RRect& behind, std::vector<RRect>& overpainted) {
    RRect rect = std::exchange(Paint.DirtyRect, {}).Union(behind);
    for (const RRect& area : overpainted) {
        rect = rect.Union(area.Moved(-Geometry.WindowPosition).Intersection(Geometry.VisibleRect));
    }
    Paint.PaintRect = rect = rect.Intersection(Geometry.VisibleRect);

    for (RControl* child : Children) {
        if (child->Visible && !child->GetSize().IsEmpty()) {
            const RRect place = child->GetRectInParent();
            child->CollectPaintRects(rect.Intersection(place).Moved(-place.GetTopLeft()), overpainted);
        } else {
            child->Paint.DirtyRect = child->Paint.PaintRect = {};
        }
    }
    if (!rect.IsEmpty() && !behind.Contains(rect)) overpainted.push_back(rect.Moved(Geometry.WindowPosition));
}

void RControl::PaintTree() {
    if (!Visible || GetSize().IsEmpty()) return;
    const RWeakPtr self(this);
    const RRect rect = TopWindow->HasFlag(RControlFlag::FullPaint) ? Geometry.VisibleRect
                                                                   : Paint.PaintRect.Intersection(Geometry.VisibleRect);
    if (!rect.IsEmpty()) GetRenderer().PaintControl(*this, rect);
    for (size_t i = 0; self && i < Children.size(); ++i) Children[i]->PaintTree();
    if (self) OnPainted.Execute({this});
}
