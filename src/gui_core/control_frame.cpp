/*
 * Turns mouse presses on a window's frame or caption into moving and resizing, runs window
 * commands, and places windows on the screen. `HandleWindowEvent` starts a drag, `TrackFrameDrag`
 * follows the mouse and `EndFrameDrag` applies the result; they share `Window->Drag`. Many calls
 * here can destroy the control, so an `RWeakPtr` is tested before members are touched again.
 */
#include <algorithm>

#include "gui_core/control.h"
#include "gui_core/style.h"
#include "gui_core/window_system.h"

// Windows have no system frame: the style draws one, and the code here moves and resizes the native window.

namespace {

/// Near a corner the sizing zone is this many times as deep.
constexpr int32_t kCornerZoneFactor = 4;

bool IsResizable(const RControl& window) {
    return window.HasFlag(RControlFlag::ResizableX) || window.HasFlag(RControlFlag::ResizableY);
}

/// One direction of a window that is being resized.
struct DragAxis {
    int32_t Start;
    int32_t Length;
    int32_t Minimal;
    int32_t Maximal;

    /// `mouse` counts from `Start`. The edge that is not dragged stays where it is.
    void Drag(int32_t mouse, bool startEdge, bool endEdge) {
        const int32_t wanted = startEdge ? Length - mouse : endEdge ? mouse : Length;
        // The minimum is applied last and so wins over a smaller maximum.
        const int32_t length = std::max(std::min(wanted, Maximal), Minimal);
        // Moves the start by what the length changed, which holds the far edge still. With `Start`
        // 100, `Length` 300 and the mouse at -20, the length becomes 320 and the start 80, if the
        // limits allow it.
        if (startEdge) Start += Length - length;
        Length = length;
    }
};

int32_t KeepInside(int32_t start, int32_t length, int32_t first, int32_t last) {
    // `last` is inclusive. A length of 200 at 900 within 0 to 999 moves to 800; a length of 1200
    // does not fit, and the outer `max` lines its start up with `first`.
    return std::max(std::min(start, last - length + 1), first);
}

}  // namespace

// Dragging the frame

RFrameEdges RControl::HitTestFrame(RPoint point) const {
    const auto lock = LockShared();
    if (IsCollapsed() || BackgroundBitmap || !IsResizable(*this) || IsMaximized()) return {};
    const auto [width, height] = GetSize();
    // The larger of the distances to the nearest vertical and horizontal edge, so it is small only
    // when both edges are near.
    const int32_t fromCorner = std::max(std::min(point.X, width - point.X), std::min(point.Y, height - point.Y));
    // With a `ResizeBorder` of 4 in a 200 by 100 window, point (10, 3) is 10 from the corner, gets
    // a zone of 16 and hits left and top. Point (100, 3) gets a zone of 4 and hits the top alone.
    const int32_t zone = ResizeBorder * (fromCorner <= kCornerZoneFactor * ResizeBorder ? kCornerZoneFactor : 1);

    // The top left corner of an embedded window belongs to the host.
    const auto edgeAt = [&](int32_t at, int32_t length, RFrameEdge start, RFrameEdge end) {
        // The end edge is tested first, so it wins in a window so small that the zones overlap.
        return at > length - zone ? end : at < zone && !IsEmbedded() ? start : RFrameEdges();
    };
    RFrameEdges edges;
    if (HasFlag(RControlFlag::ResizableX)) edges |= edgeAt(point.X, width, RFrameEdge::Left, RFrameEdge::Right);
    if (HasFlag(RControlFlag::ResizableY)) edges |= edgeAt(point.Y, height, RFrameEdge::Top, RFrameEdge::Bottom);
    // A child under the point takes precedence over the frame.
    return edges && !FindChildAt(point) ? edges : RFrameEdges();
}

bool RControl::IsInCaption(RPoint point) const {
    const auto lock = LockShared();
    return GetStyle().IsInCaption(*this, point);
}

bool RControl::CanDragMove() const {
    return HasFlag(RControlFlag::Movable) && !IsEmbedded();
}

bool RControl::HandleWindowEvent(const RSystemEvent& event) {
    if (event.Kind != RSystemEvent::LeftButtonDown || !IsTopWindow()) return false;
    const RFrameEdges edges = HitTestFrame(event.Position);
    // Resizing goes before moving: the caption matters only where no edge was hit.
    if (!edges && (!CanDragMove() || (HasFlag(RControlFlag::CaptionDrag) && !IsInCaption(event.Position)))) {
        return false;
    }
    const RWeakPtr self(this);
    ReleaseCaptureChain();
    if (self) edges ? BeginFrameResize(event.Position, edges) : BeginWindowMove(event.Position);
    // The press counts as handled even if the window went away or the drag could not start.
    return true;
}

void RControl::BeginFrameResize(RPoint point, RFrameEdges edges) {
    const auto lock = LockExclusive();
    if (!BeginFrameDrag()) return;
    Window->Drag.Edges = edges;
    // Needs `Drag.Edges`, so the edges are stored first.
    Window->Drag.Rect = ComputeFrameDragRect(point);
    DrawFrameDragRect(true);
}

void RControl::BeginWindowMove(RPoint point) {
    const auto lock = LockExclusive();
    if (!BeginFrameDrag()) return;
    Window->Drag.Moving = true;
    // The grabbed point, in window coordinates, is what `TrackFrameDrag` measures the movement
    // from.
    Window->Drag.Grab = point;
}

bool RControl::BeginFrameDrag() {
    if (!HasNativeWindow() || IsMaximized()) return false;
    const RWeakPtr self(this);
    // Drags are computed from `Geometry.Position`, so it is first brought in line with the native
    // window. The size is left alone.
    SyncFromNativeWindow(false);
    CaptureMouse();
    if (self) MakeWindowState().Drag = {.Running = true};
    // True promises the callers that the control still exists and that `Window` is set.
    return static_cast<bool>(self);
}

RRect RControl::ComputeFrameDragRect(RPoint point) const {
    const RSize minimal = Geometry.MinimalSize;
    // A direction without its resizable flag gets the minimum as its maximum too, so its length
    // comes out as exactly the minimum.
    DragAxis x{Geometry.Position.X, Geometry.Size.Width, minimal.Width,
               HasFlag(RControlFlag::ResizableX) ? MaximalSize.Width : minimal.Width};
    DragAxis y{Geometry.Position.Y, Geometry.Size.Height, minimal.Height,
               HasFlag(RControlFlag::ResizableY) ? MaximalSize.Height : minimal.Height};
    const RFrameEdges edges = Window->Drag.Edges;
    x.Drag(point.X, edges.Has(RFrameEdge::Left), edges.Has(RFrameEdge::Right));
    y.Drag(point.Y, edges.Has(RFrameEdge::Top), edges.Has(RFrameEdge::Bottom));
    return RRect::FromSize({x.Start, y.Start}, {x.Length, y.Length});
}

/// Draws or erases the outline that stands for a resize where windows do not follow it live.
void RControl::DrawFrameDragRect(bool draw) {
    RWindowSystem& system = GetWindowSystem();
    const RWindowState::FrameDrag& drag = GetWindowState().Drag;
    // Uses the stored rectangle for drawing and erasing alike, so an outline must be erased before
    // `Drag.Rect` changes. A move has no edges and draws nothing.
    if (drag.Edges && !system.GetCapabilities().LiveResize) system.DrawDragRectangle(drag.Rect, draw);
}

void RControl::ApplyFrameDragRect(RRect rect) {
    IsEmbedded() ? SetSize(rect.GetSize()) : SetNativeRect(rect);  // The host's window follows `OnSizeChanged`.
}

bool RControl::TrackFrameDrag(RPoint point) {
    const auto lock = LockExclusive();
    if (!GetWindowState().Drag.Running) return false;
    if (Window->Drag.Moving) {
        // Shifts the window by the distance between the mouse and the grabbed point: at position
        // (100, 100), grabbed at (10, 5) with the mouse now at (14, 5), it goes to (104, 100).
        SetPosition(Geometry.Position + point - Window->Drag.Grab);
        return true;
    }
    DrawFrameDragRect(false);
    Window->Drag.Rect = ComputeFrameDragRect(point);
    DrawFrameDragRect(true);
    if (GetWindowSystem().GetCapabilities().LiveResize) ApplyFrameDragRect(Window->Drag.Rect);
    return true;
}

bool RControl::EndFrameDrag(RPoint point) {
    const auto lock = LockExclusive();
    if (!GetWindowState().Drag.Running) return false;
    const RWeakPtr self(this);
    const bool resizing = !Window->Drag.Moving;
    // Computed before `DropFrameDrag`, which clears the edges that the computation needs.
    const RRect rect = ComputeFrameDragRect(point);
    DropFrameDrag();
    if (resizing) ApplyFrameDragRect(rect);
    if (resizing && self) InvalidateAndUpdate();
    if (self) ReleaseParentCapture();
    return true;
}

void RControl::DropFrameDrag() {
    // Erases while the edges and the rectangle are still known. Without a running drag this does
    // nothing.
    DrawFrameDragRect(false);
    if (Window) Window->Drag = {};
}

// Window commands

bool RControl::IsMaximized() const {
    const auto lock = LockShared();
    // Asks the window system about the top window, so a child control gives its window's answer.
    return HasNativeWindow() && GetWindowSystem().IsMaximized(*TopWindow);
}

void RControl::Maximize() {
    // One resizable direction is enough.
    if (IsResizable(*TopWindow)) TopWindow->RunWindowCommand(&RWindowSystem::Maximize);
}

void RControl::Restore() {
    if (IsResizable(*TopWindow)) TopWindow->RunWindowCommand(&RWindowSystem::Restore);
}

void RControl::ToggleMaximize() {
    IsMaximized() ? Restore() : Maximize();
}

bool RControl::CanMinimize() const {
    const auto lock = LockShared();
    // One embedded window anywhere along the chain of dialog owners rules out minimizing.
    for (const RControl* window = TopWindow; window; window = window->GetDialogOwner()) {
        if (window->GetWindowState().Embedded) return false;
    }
    return true;
}

void RControl::Minimize() {
    if (!CanMinimize()) return;
    std::vector<RControl*> chain;
    for (RControl* window = TopWindow; window; window = window->GetDialogOwner()) chain.push_back(window);
    // Minimizes this window and then its owners outwards. The chain is watched because one command
    // may destroy windows further along.
    for (const auto& window : Watch(chain)) {
        if (window) window->RunWindowCommand(&RWindowSystem::Minimize);
    }
}

void RControl::RunWindowCommand(void (RWindowSystem::*command)(RControl&)) {
    const auto lock = LockExclusive();
    if (!HasNativeWindow()) return;
    const RWeakPtr self(this);
    // A running drag is abandoned, not applied, and the capture is released before the window
    // system changes the window.
    DropFrameDrag();
    ReleaseParentCapture();
    if (self) (GetWindowSystem().*command)(*this);
}

// The place on the screen

RRect RControl::ComputeScreenRect(const RControl* window) {
    if (!window) return GetWindowSystem().GetWorkArea(std::nullopt);
    const RRect rect = window->GetRectInParent();
    // The middle of the window decides which work area counts when it spans several screens.
    return GetWindowSystem().GetWorkArea(RPoint{(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2});
}

void RControl::MoveOnScreen(RPoint point) {
    const auto lock = LockExclusive();
    // The work area is the one for `point`, and the position is then pulled back until the window
    // fits in it.
    const RRect area = GetWindowSystem().GetWorkArea(point);
    TopWindow->SetPosition({KeepInside(point.X, GetWidth(), area.Left, area.Right),
                            KeepInside(point.Y, GetHeight(), area.Top, area.Bottom)});
}

void RControl::CenterOnOwner() {
    const auto lock = LockExclusive();
    // The owner's native window tells where it stands on the screen, also when it is embedded in a host's window.
    const RControl* owner = GetWindowState().GetOwner();
    const RRect around =
        owner && owner->HasNativeWindow() ? GetWindowSystem().GetWindowRect(*owner) : ComputeScreenRect(nullptr);
    // Rectangles include their last pixel, hence the `- 1`. An owner from 100 to 500 is 401 wide
    // with its middle at 300; a window 201 wide then starts at 200.
    const RPoint middle{around.Left + (around.GetWidth() - 1) / 2, around.Top + (around.GetHeight() - 1) / 2};
    const RRect area = GetWindowSystem().GetWorkArea(middle);
    TopWindow->SetPosition({KeepInside(middle.X - (GetWidth() - 1) / 2, GetWidth(), area.Left, area.Right),
                            KeepInside(middle.Y - (GetHeight() - 1) / 2, GetHeight(), area.Top, area.Bottom)});
}

void RControl::KeepInsideWorkArea() {
    const auto lock = LockExclusive();
    if (!IsTopWindow() || !HasNativeWindow() || GetWindowState().Embedded || IsMaximized()) return;
    const RRect area = GetWorkArea();
    const RSize size = GetSize();
    // The size is cut to the work area before the position is computed, so that `KeepInside` can
    // satisfy both sides. In an area from 0 to 1919, a window 400 wide at 1800 moves to 1520.
    const RSize fitted{std::min(size.Width, area.GetWidth()), std::min(size.Height, area.GetHeight())};
    const RPoint position{KeepInside(Geometry.Position.X, fitted.Width, area.Left, area.Right),
                          KeepInside(Geometry.Position.Y, fitted.Height, area.Top, area.Bottom)};
    if (fitted != size) {
        // Size and position change in one call; a window that fits is only moved, and one already
        // in place is left alone.
        SetNativeRect(RRect::FromSize(position, fitted));
    } else if (position != Geometry.Position) {
        SetPosition(position);
    }
}

void RControl::SetNativeRect(const RRect& screenRect) {
    const auto lock = LockExclusive();
    if (HasNativeWindow()) GetWindowSystem().SetWindowRect(*TopWindow, screenRect);
}

void RControl::SyncFromNativeWindow(bool withSize) {
    const auto lock = LockExclusive();
    if (!GetWindowState().Descriptor) return;
    const RRect rect = GetWindowSystem().GetWindowRect(*this);
    Geometry.Position = rect.GetTopLeft();
    if (!withSize) return;
    const RWeakPtr self(this);
    if (!IsCollapsed()) {
        // If the minimum enlarges the size, `SetSize` also passes it on to the native window.
        SetSize(rect.GetSize().AtLeast(Geometry.MinimalSize));
    } else if (std::exchange(Geometry.CollapsedSize, rect.GetSize()) == rect.GetSize()) {
        return;
    }
    if (self) Repaint();
}
