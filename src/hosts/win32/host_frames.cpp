#include <windows.h>

#include <algorithm>
#include <optional>

#include "core/string.h"
#include "gui_core/win32/window_system_ms_windows.h"
#include "hosts/host_frames.h"

namespace {

/// Beyond this, the window above is no frame of ours but the host's own workspace.
constexpr int32_t kMostFrameGrowth = 80;

bool IsDocumentClient(HWND window) {
    wchar_t name[64] = {};
    if (GetClassNameW(window, name, 64) == 0) return false;
    return RString(reinterpret_cast<const char16_t*>(name)).EqualsNoCase("MDIClient");
}

RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

void Fit(HWND window, RSize size, int32_t dx, int32_t dy) {
    SetWindowPos(window, nullptr, 0, 0, size.Width + 1 + dx, size.Height + 1 + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

bool RResizeHostFrames(RWindowSystem& system, RControl& editor, RSize size) {
    auto* handle = static_cast<HWND>(system.GetNativeHandle(editor));
    if (!handle) return false;
    // The windows that the frames resize answer at once; the events queued meanwhile must not run inside a resize.
    std::optional<RWindowSystemMSWindows::MessageLoopGuard> counted;
    if (auto* windows = dynamic_cast<RWindowSystemMSWindows*>(&system)) {
        counted.emplace(*windows, RWindowSystemMSWindows::MessageLoopGuard::Mode::Count);
    }
    HWND window = GetParent(handle);
    // Two fixed frames: what a frame window of the host adds on each side.
    const int32_t frame = 2 * GetSystemMetrics(SM_CYFIXEDFRAME);
    int32_t dx = 0;
    int32_t dy = 0;
    if (frame != 0) {
        do {
            if (!window) return true;
            HWND parent = GetParent(window);
            if (!parent || IsDocumentClient(parent)) break;
            const RECT inner = ScreenRect(window);
            const RECT outer = ScreenRect(parent);
            Fit(window, size, dx, dy);
            dx += (outer.right - outer.left) - (inner.right - inner.left);
            dy += (outer.bottom - outer.top) - (inner.bottom - inner.top);
            if (dx > kMostFrameGrowth || dy > kMostFrameGrowth) return true;
            dx = std::max(dx, 0);
            dy = std::max(dy, 0);
            window = parent;
        } while (dx != frame);
    }
    if (window) Fit(window, size, dx, dy);
    return true;
}
