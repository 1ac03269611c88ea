/*
 * Wraps a GDI device context so that shapes take inclusive rectangles and failed drawing calls
 * throw. Objects enter the context through Select, and the shape calls then draw with whatever is
 * selected. Each Selection remembers the object it replaced and puts it back when it ends, so it
 * has to end while the context is still open. The context can hold one such selection itself, for
 * its bitmap.
 */
#include "graphics/win32/device_context.h"

#include <windows.h>

#include <utility>

#include "core/exception.h"
#include "graphics/tiling.h"

RWin32DC::Selection::Selection(Selection&& other) noexcept
    : Context(std::exchange(other.Context, nullptr)), Replaced(other.Replaced) {}

RWin32DC::Selection::~Selection() {
    if (Context && Replaced) SelectObject(Context, static_cast<HGDIOBJ>(Replaced));
}

RWin32DC::RWin32DC(RWin32DC&& other) noexcept
    : Handle(std::exchange(other.Handle, nullptr)),
      Ownership(other.Ownership),
      Window(std::exchange(other.Window, std::nullopt)),
      Bitmap(std::move(other.Bitmap)) {
    // Moving out of an optional leaves it engaged, so the emptied Selection is dropped here; its
    // null context keeps it from touching GDI.
    other.Bitmap.reset();
}

// Members are destroyed only after this body has run, so without the explicit reset the selection
// would act on a context that is already closed.
RWin32DC::~RWin32DC() {
    // The bitmap goes back before the context closes.
    Bitmap.reset();
    if (!Handle || Ownership != RHandleOwnership::Owned) return;
    // The test asks whether a window was stored, not whether it is null: a null window stands for
    // the screen, whose context must also be released and not deleted.
    if (Window) {
        ReleaseDC(*Window, Handle);
    } else {
        DeleteDC(Handle);
    }
}

RWin32DC RWin32DC::CreateCompatible() {
    HDC handle = CreateCompatibleDC(nullptr);
    if (!handle) RThrow("Could not create device context compatible with desktop.");
    return {handle, RHandleOwnership::Owned};
}

// Part of the documented interface of `RWin32DC`; the product does not call it.
RWin32DC RWin32DC::CreateCompatibleWith(const RWin32DC& other) {
    HDC handle = CreateCompatibleDC(other.Handle);
    if (!handle) RThrow("Could not create a device context compatible with the given one.");
    return {handle, RHandleOwnership::Owned};
}

RWin32DC RWin32DC::CreateForWindow(HWND window) {
    HDC handle = ::GetDC(window);
    if (!handle) RThrow("Could create device context for a window.");
    RWin32DC context(handle, RHandleOwnership::Owned);
    context.Window = window;
    return context;
}

RWin32DC::Selection RWin32DC::Select(const RGDIObject& object) {
    if (!object.GetHandle() || !Handle) RThrow("Not initialized GDI object specified to select.");
    // A successful SelectObject need not clear the last error, so an old one would be taken for a
    // failure in the check below.
    SetLastError(0);
    HGDIOBJ replaced = SelectObject(Handle, static_cast<HGDIOBJ>(object.GetHandle()));
    // SelectObject may fail without setting the last error.
    if (!replaced || replaced == HGDI_ERROR || GetLastError() != 0)
        RThrow(RErrorCode::Graphics, "GDI operation error.");
    return {Handle, replaced};
}

void RWin32DC::SelectBitmap(const RGDIObject& bitmap) {
    // Select runs before emplace destroys the previous selection. On a second call that old
    // selection would put the original bitmap back over the new one, hence the limit of one bitmap
    // per context.
    Bitmap.emplace(Select(bitmap));
}

void RWin32DC::SelectClipRegion(const RWin32Region& region) {
    if (!region.GetHandle()) RThrow("Not initialized clipping region specified to select.");
    CheckGDI(SelectClipRgn(Handle, static_cast<HRGN>(region.GetHandle())) != ERROR);
}

// The system leaves out the right and bottom edge it is given: for 0 to 9 it gets 0 to 10 and
// draws the last column at 9.
void RWin32DC::Rectangle(const RRect& rect) {
    const RRect edges = ToExclusive(rect);
    CheckGDI(::Rectangle(Handle, edges.Left, edges.Top, edges.Right, edges.Bottom));
}

void RWin32DC::DrawFocusRect(const RRect& rect) {
    const RRect edges = ToExclusive(rect);
    const RECT area{edges.Left, edges.Top, edges.Right, edges.Bottom};
    CheckGDI(::DrawFocusRect(Handle, &area));
}

void RWin32DC::RoundRect(const RRect& rect, RSize corner) {
    const RRect edges = ToExclusive(rect);
    CheckGDI(::RoundRect(Handle, edges.Left, edges.Top, edges.Right, edges.Bottom, corner.Width, corner.Height));
}

void RWin32DC::Ellipse(const RRect& rect) {
    const RRect edges = ToExclusive(rect);
    CheckGDI(::Ellipse(Handle, edges.Left, edges.Top, edges.Right, edges.Bottom));
}

void RWin32DC::Polygon(std::span<const RPoint> points) {
    // The points are handed over without a copy, so RPoint has to match POINT in memory.
    static_assert(sizeof(RPoint) == sizeof(POINT));
    CheckGDI(::Polygon(Handle, reinterpret_cast<const POINT*>(points.data()), static_cast<int>(points.size())));
}

void RWin32DC::BitBlt(const RRect& to, const RWin32DC& source, RPoint from, uint32_t rasterOp) {
    CheckGDI(::BitBlt(Handle, to.Left, to.Top, to.GetWidth(), to.GetHeight(), source.Handle, from.X, from.Y, rasterOp));
}

void RWin32DC::StretchBlt(const RRect& to, const RWin32DC& source, const RRect& from, uint32_t rasterOp) {
    CheckGDI(::StretchBlt(Handle, to.Left, to.Top, to.GetWidth(), to.GetHeight(), source.Handle, from.Left, from.Top,
                          from.GetWidth(), from.GetHeight(), rasterOp));
}

void RWin32DC::AlphaBlend(const RRect& to, const RWin32DC& source, const RRect& from, uint8_t opacity,
                          SourceAlpha alpha) {
    if (to.IsEmpty() || from.IsEmpty()) return;
    // The opacity scales the whole source, with 255 leaving it unchanged; with AC_SRC_ALPHA it is
    // multiplied with the alpha of each pixel.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, uint8_t(alpha == SourceAlpha::PerPixel ? AC_SRC_ALPHA : 0)};
    CheckGDI(::AlphaBlend(Handle, to.Left, to.Top, to.GetWidth(), to.GetHeight(), source.Handle, from.Left, from.Top,
                          from.GetWidth(), from.GetHeight(), blend));
}

void RWin32DC::AlphaBlendPattern(const RRect& to, const RWin32DC& source, const RRect& from, uint8_t opacity,
                                 SourceAlpha alpha, const RRect& visible) {
    // An empty tile gives no tiles, rather than a loop that never advances.
    ForEachTile(to, from.GetSize(), visible, [&](const RRect& piece) {
        // The source part takes the size of the piece, so a cut tile is cropped and not squeezed:
        // where 4 pixels are left for a tile of 10, its first 4 are blended unscaled.
        AlphaBlend(piece, source, RRect::FromSize(from.GetTopLeft(), piece.GetSize()), opacity, alpha);
    });
}
