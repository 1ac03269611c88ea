/*
 * Paints each control into a back buffer of its own, starting from the pixels of the nearest
 * ancestor that is not of type Empty. InvalidateRect gathers the dirty area; PaintControl prepares
 * the buffer, lays the background, lets the control draw over it, and copies the result to the
 * screen if the control has a native window. Ancestors must therefore be painted before their
 * descendants.
 */
#include "gui_core/renderer.h"

#include <algorithm>

#include "core/scope_exit.h"
#include "graphics/bitmap.h"
#include "graphics/blit.h"
#include "gui_core/control.h"
#include "gui_core/drawer_using_style.h"
#include "gui_core/window_system.h"

namespace {

/// The nearest ancestor that has pixels of its own.
struct Backdrop {
    RControl* Control;  ///< Null when there is none.
    RPoint Offset;      ///< Of the descendant, in the ancestor's coordinates.
};

// Sums the offsets of the Empty ancestors it passes. A control at (5, 5) in an Empty parent at
// (10, 20) gets offset (15, 25), so its pixel (2, 3) lies at (17, 28) in the backdrop.
Backdrop FindBackdrop(const RControl& control) {
    Backdrop backdrop{control.GetParent(), control.GetOffsetInParent()};
    while (backdrop.Control && backdrop.Control->GetControlType() == RControlType::Empty) {
        backdrop.Offset += backdrop.Control->GetOffsetInParent();
        backdrop.Control = backdrop.Control->GetParent();
    }
    return backdrop;
}

void FillBlack(RBitmap& bitmap, const RRect& rect) {
    const RRect area = rect.Intersection(bitmap.GetDrawableRect());
    if (area.IsEmpty()) return;
    // Bottom is inclusive: rows 2 to 4 are three rows.
    for (int32_t y = area.Top; y <= area.Bottom; ++y)
        std::fill_n(bitmap.GetRow(y) + area.Left, area.GetWidth(), kBlack);
}

}  // namespace

bool RRenderer_RBitmap::InvalidateRect(RControl& control, const RRect& rect) {
    RRect& dirty = control.Paint.DirtyRect;
    if (dirty.Contains(rect)) return false;
    // One rectangle holds the whole dirty area, so columns 0 to 9 joined with 90 to 99 also
    // repaint those between.
    dirty = dirty.Union(rect);
    if (control.GetControlType() != RControlType::Empty) return true;

    // An Empty control is never painted itself, so the ancestor whose pixels show through it must
    // be repainted, limited to its visible part.
    if (const auto [behind, offset] = FindBackdrop(control); behind) {
        behind->Paint.DirtyRect =
            behind->Paint.DirtyRect.Union(rect.Moved(offset).Intersection(behind->GetVisibleRect()));
    }
    return true;
}

void RRenderer_RBitmap::PaintControl(RControl& control, const RRect& rect) {
    if (control.GetControlType() == RControlType::Empty) return;
    // Shared, because a control may hide itself or change its style while it draws.
    const std::shared_ptr<RBitmap> buffer = PrepareControlBitmap(control);
    {
        buffer->SetClipRect(rect);
        // Lifts the clip however the block is left, and before the copy to the window below. The
        // drawer, declared later, is destroyed first.
        const RScopeExit unclip([&] { buffer->SetClipRect(buffer->GetRect()); });
        PaintBackground(control, *buffer, rect);

        RDrawerUsingStyle drawer(control);
        drawer.SetTarget(buffer.get());
        drawer.UseSystemDrawing = UseSystemDrawing;
        control.Draw(drawer);
        if (!control.IsCollapsed()) control.DrawContent(drawer);
    }
    if (!control.HasNativeWindow()) return;
    RControl::GetWindowSystem()
        .GetWindowDrawer(control.GetTopWindow())
        .BitBlt(rect.Moved(control.GetWindowPosition()), *buffer, rect.GetTopLeft(), kOpaque, RColorOp::Copy);
}

std::shared_ptr<RBitmap> RRenderer_RBitmap::PrepareControlBitmap(RControl& control) {
    // A reference to the control's own pointer, so a new buffer is stored there; the caller gets a
    // copy that outlives ReleaseControlBitmap.
    std::shared_ptr<RBitmap>& buffer = control.Paint.BackBuffer;
    if (buffer) {
        buffer->Create(control.GetSize(), RBitmapAccess::Direct);
    } else {
        buffer = std::make_shared<RBitmap>(control.GetSize(), RBitmapAccess::Direct);
        buffer->Fill(kBlack);
    }
    return buffer;
}

void RRenderer_RBitmap::PaintBackground(const RControl& control, RBitmap& buffer, const RRect& rect) const {
    if (!control.GetParent()) {
        if (ClearTopLevel && control.GetControlType() != RControlType::Window) FillBlack(buffer, rect);
        // Without clearing, a parentless control draws over what its buffer already holds.
        return;
    }
    const auto [behind, offset] = FindBackdrop(control);
    // Black also stands in when the backdrop has no back buffer yet.
    if (const RBitmap* pixels = behind ? behind->GetBackBuffer() : nullptr) {
        blit::Copy(buffer, rect, *pixels, rect.GetTopLeft() + offset);
    } else {
        FillBlack(buffer, rect);
    }
}

void RRenderer_RBitmap::ReleaseControlBitmap(RControl& control) {
    control.Paint.BackBuffer.reset();
}

std::unique_ptr<RDrawer> RRenderer_RBitmap::CreateDrawer(const RControl& control) {
    return std::make_unique<RDrawerUsingStyle>(control);
}

void RRenderer_RBitmap::CreateControlBitmap(RBitmap& bitmap, RSize size) {
    RDrawerToRBitmap::CreateBitmap(bitmap, size);
}

void RRenderer_RBitmap::UpdateBitmap(const RBitmap& bitmap) {
    RDrawerToRBitmap::UpdateBitmap(bitmap);
}
