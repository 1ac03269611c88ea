// clang-format off
#include <windows.h>
// clang-format on

#include "support/gui_core/win32/desktop_input.h"

#include <gtest/gtest.h>

#include <chrono>

#include "gui_core/window_system.h"
#include "gui_core/windows.h"

namespace {

LRESULT CALLBACK HostProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(handle, message, wParam, lParam);
}

}  // namespace

void RunInputTool(const std::wstring& arguments) {
    // The path form that reaches the Unix side.
    std::wstring command = L"\\\\?\\unix\\usr\\bin\\xdotool " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        << GetLastError();
    // Wine gives no handle that can be waited for to a program of the Unix side: the tests wait for what it does.
    WaitForSingleObject(process.hProcess, kHangMilliseconds);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMilliseconds);
    while (std::chrono::steady_clock::now() < end) {
        RWindows::Get().GetWindowSystem().ProcessMessages();
        if (done()) return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return done();
}

void PumpUntilQuiet() {
    constexpr DWORD kQuietMilliseconds = 100;
    // Timers and the painting that they ask for go on for as long as a window moves something: they are handled, but
    // only input and what the window system or other threads send or post count as unrest.
    constexpr DWORD kUnrest = QS_ALLINPUT & ~(QS_TIMER | QS_PAINT);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMilliseconds);
    while (std::chrono::steady_clock::now() < end) {
        RWindows::Get().GetWindowSystem().ProcessMessages();
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, kQuietMilliseconds, kUnrest) == WAIT_TIMEOUT) {
            RWindows::Get().GetWindowSystem().ProcessMessages();
            return;
        }
    }
    ADD_FAILURE() << "the window system never became quiet";
}

void* CreateHostWindow(const wchar_t* className) {
    WNDCLASSEXW hostClass{};
    hostClass.cbSize = sizeof hostClass;
    hostClass.lpfnWndProc = HostProcedure;
    hostClass.hInstance = GetModuleHandleW(nullptr);
    hostClass.lpszClassName = className;
    RegisterClassExW(&hostClass);
    return CreateWindowExW(0, className, L"Host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 40, 40, 600, 450,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void DestroyHostWindow(void* handle, const wchar_t* className) {
    DestroyWindow(static_cast<HWND>(handle));
    UnregisterClassW(className, GetModuleHandleW(nullptr));
}

RBitmap ReadScreen(void* handle, bool wholeWindow) {
    const auto window = static_cast<HWND>(handle);
    RECT area{};
    if (wholeWindow) {
        GetWindowRect(window, &area);
    } else {
        GetClientRect(window, &area);
    }
    const RSize size{area.right - area.left, area.bottom - area.top};
    // The screen's device context reaches the frame; the window's starts at its client area.
    const HWND source = wholeWindow ? nullptr : window;
    HDC shown = GetDC(source);
    HDC memory = CreateCompatibleDC(shown);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, size.Width, -size.Height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(shown, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, size.Width, size.Height, shown, wholeWindow ? area.left : 0, wholeWindow ? area.top : 0,
           SRCCOPY);
    GdiFlush();
    RBitmap image;
    image.Create(size);
    const auto* pixels = static_cast<const RColor*>(bits);
    for (int32_t y = 0; y < size.Height; ++y) {
        RColor* row = image.GetRow(y);
        for (int32_t x = 0; x < size.Width; ++x) row[x] = pixels[y * size.Width + x].WithAlpha(255);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(source, shown);
    return image;
}
