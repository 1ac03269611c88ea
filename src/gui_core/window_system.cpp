/*
 * Carries out the window operations that are the same for every back end, on top of the virtual
 * ones. A change of place goes to the native window first and then to the control, so that both
 * agree. The descriptor carries the state shared between calls: the maximized mark with the
 * rectangle to return to, and the back buffer that the drawer paints into.
 */
#include "gui_core/window_system.h"

#include "core/thread_checks.h"
#include "core/weak_ptr.h"
#include "gui_core/control.h"

void RWindowSystem::SetInputEnabled(bool mouse, bool keyboard) {
    MouseEnabled = mouse;
    KeyboardEnabled = keyboard;
}

void RWindowSystem::SetWindowPosition(RControl& window, RPoint position) {
    R_ASSERT_GUI_THREAD();
    PlaceNative(window, position, std::nullopt);
    window.SyncFromNativeWindow(false);
}

void RWindowSystem::SetWindowSize(RControl& window, RSize size) {
    R_ASSERT_GUI_THREAD();
    PlaceNative(window, std::nullopt, size);
    window.Resize(size);
}

void RWindowSystem::SetWindowRect(RControl& window, const RRect& rect) {
    R_ASSERT_GUI_THREAD();
    const RWeakPtr watched(&window);
    PlaceNative(window, rect.GetTopLeft(), rect.GetSize());
    window.SyncFromNativeWindow(false);
    // The synchronizing may have deleted the window. The test then also keeps `rect` from being
    // read, which matters when Restore passes the one inside the window's own descriptor.
    if (watched) window.Resize(rect.GetSize());
}

void RWindowSystem::Maximize(RControl& window) {
    R_ASSERT_GUI_THREAD();
    RWindowDescriptor* descriptor = window.GetDescriptor();
    // A second call must not get further, or the maximized rectangle would replace the one to
    // restore.
    if (!descriptor || descriptor->Maximized) return;
    descriptor->RectBeforeMaximize = GetWindowRect(window);
    descriptor->Maximized = true;
    const RRect& before = descriptor->RectBeforeMaximize;
    // The window's centre picks the monitor: a window from (100, 50) to (500, 350) asks for the
    // work area at (300, 200).
    SetWindowRect(window, GetWorkArea(RPoint{(before.Left + before.Right) / 2, (before.Top + before.Bottom) / 2}));
}

void RWindowSystem::Restore(RControl& window) {
    R_ASSERT_GUI_THREAD();
    RWindowDescriptor* descriptor = window.GetDescriptor();
    // A minimized window stays as it is, maximized or not, until the user brings it back.
    if (!descriptor || !descriptor->Maximized || IsMinimized(window)) return;
    descriptor->Maximized = false;
    // With no saved rectangle the window loses its mark but stays where it is.
    if (!descriptor->RectBeforeMaximize.IsEmpty()) SetWindowRect(window, descriptor->RectBeforeMaximize);
}

bool RWindowSystem::IsMaximized(const RControl& window) const {
    const RWindowDescriptor* descriptor = window.GetDescriptor();
    return descriptor && descriptor->Maximized;
}

void RWindowSystem::HideNative(RControl& window) {
    R_ASSERT_GUI_THREAD();
    HideNativeWindow(window);
}

bool RWindowSystem::FitWindowImage(RControl& window) {
    R_ASSERT_GUI_THREAD();
    RWindowDescriptor& descriptor = *window.GetDescriptor();
    if (descriptor.BackBuffer.GetSize() == window.GetSize()) return false;
    RDrawerToRBitmap::CreateBitmap(descriptor.BackBuffer, window.GetSize());
    descriptor.Drawer.SetTarget(&descriptor.BackBuffer);
    return true;
}

void RWindowSystem::ReleaseWindowImage(RControl& window) {
    R_ASSERT_GUI_THREAD();
    if (RWindowDescriptor* descriptor = window.GetDescriptor()) descriptor->BackBuffer.ReleasePixels();
}

RDrawer& RWindowSystem::GetWindowDrawer(RControl& window) {
    R_ASSERT_GUI_THREAD();
    // Comes first because the clip rectangle is taken from the buffer's size. The result is
    // dropped, so a caller can't tell whether the old image is still there.
    FitWindowImage(window);
    RWindowDescriptor& descriptor = *window.GetDescriptor();
    descriptor.Drawer.SetClipRect(descriptor.BackBuffer.GetRect());
    return descriptor.Drawer;
}

void RWindowSystem::CaptureWindowImage(RControl& window, RBitmap& image) {
    R_ASSERT_GUI_THREAD();
    const auto lock = window.LockShared();
    // Marks the whole window dirty, so that the painting below refreshes all of the buffer before
    // it is copied.
    window.Invalidate();
    window.PaintDirtyAreas();
    const RBitmap& buffer = window.GetDescriptor()->BackBuffer;
    image.Create(buffer.GetSize(), RBitmapAccess::Heap);
    for (int32_t y = 0; y < buffer.GetHeight(); ++y) {
        const RColor* from = buffer.GetRow(y);
        RColor* to = image.GetRow(y);
        for (int32_t x = 0; x < buffer.GetWidth(); ++x) to[x] = from[x].WithAlpha(kOpaque);
    }
}
