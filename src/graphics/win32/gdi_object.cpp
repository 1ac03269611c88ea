/*
 * Makes GDI pens, brushes and regions and deletes those that are owned. Each constructor passes
 * the new handle through a null check on its way to the base class, so a failed creation throws
 * before a wrapper exists. Borrowed handles, such as the stock brush, are left alone by the
 * destructor.
 */
#include "graphics/win32/gdi_object.h"

#include <windows.h>

#include "core/exception.h"

void CheckGDI(bool succeeded) {
    if (!succeeded) RThrow(RErrorCode::Graphics, "GDI operation error.");
}

RGDIObject::~RGDIObject() {
    if (Handle && Ownership == RHandleOwnership::Owned) DeleteObject(static_cast<HGDIOBJ>(Handle));
}

namespace {

/// `handle`, or a throw of `message` when there is none.
void* Made(void* handle, const char* message) {
    if (!handle) RThrow(RString(message));
    return handle;
}

}  // namespace

RWin32Pen::RWin32Pen(int32_t width, RColor color, int style)
    : RGDIObject(Made(CreatePen(style, width, ToColorRef(color)), "Could not create system pen."),
                 RHandleOwnership::Owned) {}

// The stock brush is never deleted.
RWin32Brush::RWin32Brush()
    : RGDIObject(Made(GetStockObject(NULL_BRUSH), "Could not create hollow brush."), RHandleOwnership::Borrowed) {}

RWin32Brush::RWin32Brush(RColor color)
    : RGDIObject(Made(CreateSolidBrush(ToColorRef(color)), "Could not create solid brush."), RHandleOwnership::Owned) {}

// An empty rectangle is replaced by zeros, so its own edges never reach the system. Edges 0 to 9
// become 0 to 10.
RWin32Region::RWin32Region(const RRect& rect)
    : RGDIObject(
          Made(rect.IsEmpty() ? CreateRectRgn(0, 0, 0, 0)
                              : CreateRectRgn(rect.Left, rect.Top, ToExclusive(rect).Right, ToExclusive(rect).Bottom),
               "Could not create rectangular region."),
          RHandleOwnership::Owned) {}

void RWin32Region::Exclude(const RRect& rect) {
    if (rect.IsEmpty()) return;
    const RWin32Region other(rect);
    // The region is both the first operand and the result. Removing all of it gives NULLREGION,
    // which is not ERROR and so does not throw.
    CheckGDI(CombineRgn(static_cast<HRGN>(GetHandle()), static_cast<HRGN>(GetHandle()),
                        static_cast<HRGN>(other.GetHandle()), RGN_DIFF) != ERROR);
}
