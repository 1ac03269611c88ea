#include <algorithm>

#include "graphics/alpha_mask.h"
#include "gui_core/control.h"
#include "gui_core/layout.h"
#include "gui_core/style.h"
#include "gui_core/window_system.h"

namespace {

struct Span {
    int32_t Start;
    int32_t Length;
};

enum class Anchor { Fill, Start, End, Middle };

Anchor ChooseAnchor(bool fill, RAlignment alignment) {
    if (fill) return Anchor::Fill;
    if (alignment == RAlignment::Center) return Anchor::Middle;
    return alignment == RAlignment::Right || alignment == RAlignment::Bottom ? Anchor::End : Anchor::Start;
}

/// A control anchored at the end stops one pixel short of it; window designs count on that.
Span PlaceOnAxis(int32_t first, int32_t last, int32_t length, int32_t border, Anchor anchor) {
    const int64_t room = int64_t{last} - first + 1;
    switch (anchor) {
        case Anchor::Fill: return {RRect::Saturate(int64_t{first} + border), RRect::Saturate(room - 2LL * border)};
        case Anchor::Start: return {RRect::Saturate(int64_t{first} + border), length};
        case Anchor::End: return {RRect::Saturate(int64_t{last} - border - length), length};
        case Anchor::Middle: break;
    }
    return {RRect::Saturate(first + (room - length) / 2), length};
}

}  // namespace

RLayout& RControl::AdoptLayout(std::unique_ptr<RLayout> layout) {
    const auto lock = LockExclusive();
    return *Layouts.emplace_back(std::move(layout));
}

void RControl::MoveLastLayoutTo(int32_t position) {
    const auto lock = LockExclusive();
    if (Layouts.empty()) return;
    const auto last = Layouts.end() - 1;
    std::rotate(Layouts.begin() + std::clamp<ptrdiff_t>(position, 0, last - Layouts.begin()), last, Layouts.end());
}

void RControl::RemoveLayouts() {
    const auto lock = LockExclusive();
    for (auto& layout : std::exchange(Layouts, {})) layout.reset();
}

void RControl::SetClientLayoutControl(RControl* child) {
    const auto lock = LockExclusive();
    if (child == ClientLayoutControl) return;
    for (RControl* control : {ClientLayoutControl, child}) {
        if (control) control->SetFlag(RControlFlag::ParentRelative);
    }
    ClientLayoutControl = child;
}

void RControl::PlaceInCell(const RRect& cell) {
    const bool plastic = HasFlag(RControlFlag::Plastic);
    const Span x = PlaceOnAxis(cell.Left, cell.Right, GetWidth(), Placement.Border.X,
                               ChooseAnchor(plastic || Placement.Ratio.X != 0, HorizontalPart(Placement.Alignment)));
    const Span y = PlaceOnAxis(cell.Top, cell.Bottom, GetHeight(), Placement.Border.Y,
                               ChooseAnchor(plastic || Placement.Ratio.Y != 0, VerticalPart(Placement.Alignment)));
    Geometry.Position = {x.Start, y.Start};
    Geometry.Size.Width = x.Length;
    if (!Geometry.Collapsed) Geometry.Size.Height = y.Length;
    UpdateWindowPosition();
}

void RControl::UpdateWindowPosition() {
    const auto lock = LockExclusive();
    Geometry.WindowPosition = Parent ? Parent->Geometry.WindowPosition + GetOffsetInParent() : RPoint{};
}

void RControl::AttachToStyle() {
    const auto lock = LockExclusive();
    PruneHelpButton();
    GetStyle().UpdateTransparency(*this);
    Paint.StyleAttached = true;
}

void RControl::UpdateClientArea() {
    const auto lock = LockExclusive();
    AttachToStyle();
    LayoutClientArea();
    Geometry.VisibleRect = ComputeVisibleRect();
}

void RControl::LayoutClientArea() {
    const RClientRects rects = GetStyle().GetClientRect(*this);
    Geometry.ActiveRect = rects.FrameInner;
    Geometry.ClientRect = rects.Content;
    AdjustClientRect(Geometry.ActiveRect, Geometry.ClientRect);
    Geometry.FullClientRect = Geometry.ClientRect;
    UpdateWindowPosition();
    for (RControl* child : Children) child->UpdateCollapsedSize();

    RRect rest = Geometry.ClientRect;
    for (const auto& layout : Layouts) rest = layout->Arrange(rest);
    Geometry.ClientRect = rest;
    Geometry.ActiveRect = Geometry.ActiveRect.Intersection(rest);
    if (ClientLayoutControl) ClientLayoutControl->PlaceInCell(rest);
}

RRect RControl::ComputeVisibleRect() const {
    if (!Parent) return GetRect();
    RRect rect = GetRectInParent().Intersection(Parent->Geometry.VisibleRect);
    if (!HasFlag(RControlFlag::OverlayControl)) {
        rect = rect.Intersection(HasFlag(RControlFlag::ParentRelative) ? Parent->Geometry.FullClientRect
                                                                       : Parent->Geometry.ClientRect);
    }
    return rect.Moved(-GetOffsetInParent());
}

void RControl::UpdateClientAreaAndRefresh() {
    UpdateClientArea();
    InvalidateOnChange();
}

void RControl::UpdateClientAreas() {
    const auto lock = LockExclusive();
    UpdateClientArea();
    for (size_t i = 0; i < Children.size(); ++i) {
        if (Children[i]->Visible) Children[i]->UpdateClientAreas();
    }
    Geometry.ClientAreasValid = true;
}

void RControl::RefreshLayout() {
    if (!IsTopWindow()) return TopWindow->RefreshLayout();
    const auto lock = LockExclusive();
    RWindowState& window = MakeWindowState();
    window.LaidOut = false;
    const bool loadState = HasFlag(RControlFlag::AutoSaveState) && !window.StateLoaded;
    if (loadState) {
        LoadStateFromFile();
        window.StateLoaded = true;
    }
    UpdateCollapsedSize();
    RebuildTraversalChain();
    RunPendingSizePasses();
    window.LaidOut = true;

    ApplyWindowShape();
    UpdateClientAreas();
    if (HasFlag(RControlFlag::MoveToScreenCenter)) {
        ClearFlag(RControlFlag::MoveToScreenCenter);
        if (!loadState || !window.PositionFromState) CenterOnOwner();
    }
    Invalidate();
    UpdateMouseCursor();
}

void RControl::MeasureAnewAtNextLayout() {
    if (!IsTopWindow()) return TopWindow->MeasureAnewAtNextLayout();
    const auto lock = LockExclusive();
    if (Window) Window->MinimalSizePassDone = false;
}

void RControl::RunPendingSizePasses() {
    if (HasFlag(RControlFlag::AdaptPending)) {
        AdaptSizes();
        ClearFlag(RControlFlag::AdaptPending);
    }
    if (HasFlag(RControlFlag::AutoDetectMinimalSize) && !GetWindowState().MinimalSizePassDone) {
        ApplyStyleSizes();
        RecalculateLayout();
        MakeWindowState().MinimalSizePassDone = true;
        const RExpandFlags expand = GetExpandFlags();
        SetFlag(RControlFlag::ResizableX, expand.Has(RExpand::Horizontal));
        SetFlag(RControlFlag::ResizableY, expand.Has(RExpand::Vertical));
    }
}

void RControl::ApplyWindowShape() {
    if (BackgroundBitmap || !HasNativeWindow()) return;
    RAlphaMask shape;
    GetStyle().GetWindowShape(*this, shape);
    if (!shape.IsEmpty()) GetWindowSystem().SetWindowRegion(*this, shape);
}
