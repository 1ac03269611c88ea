// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <windowsx.h>
// clang-format on

#include <algorithm>
#include <optional>
#include <string>

#include "core/entry_guard.h"
#include "core/event_base.h"
#include "core/exception.h"
#include "core/string_list.h"
#include "core/weak_ptr.h"
#include "gui_core/control.h"
#include "gui_core/win32/window_system_ms_windows.h"
#include "gui_core/windows.h"
#include "io/file.h"

LRESULT CALLBACK RWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

using Guard = RWindowSystemMSWindows::MessageLoopGuard;

RWindowSystemMSWindows& GetSystem() {
    return static_cast<RWindowSystemMSWindows&>(RWindows::Get().GetWindowSystem());
}

/// Whether `address` is a control of `window` that still lives. Timer ids and message parameters may be stale.
RControl* FindLiveControl(RControl& window, uintptr_t address) {
    const void* pointer = reinterpret_cast<const void*>(address);
    return address && window.ContainsControl(pointer) ? static_cast<RControl*>(const_cast<void*>(pointer)) : nullptr;
}

RModifiers ModifiersFromMessage(WPARAM wParam) {
    RModifiers modifiers;
    modifiers.Set(RModifier::LeftButton, (wParam & MK_LBUTTON) != 0);
    modifiers.Set(RModifier::MiddleButton, (wParam & MK_MBUTTON) != 0);
    modifiers.Set(RModifier::RightButton, (wParam & MK_RBUTTON) != 0);
    modifiers.Set(RModifier::Ctrl, (wParam & MK_CONTROL) != 0);
    modifiers.Set(RModifier::Shift, (wParam & MK_SHIFT) != 0);
    modifiers.Set(RModifier::Alt, (GetAsyncKeyState(VK_MENU) & 0x8000) != 0);
    return modifiers;
}

struct MouseMessage {
    RSystemEvent::EventKind Kind;
    bool Press = false;
    bool CurrentState = false;
    int32_t WheelDelta = 0;
};

/// Whether the mouse message is what is left of the click that closed a window. Judged by when and where the user made
/// the input too, not only by when it comes to be handled here, which on a busy machine may be long after.
bool IsLeftOfClosingClick(RWindowSystemMSWindows& system) {
    const DWORD at = GetMessagePos();
    return system.IsMouseIgnored(static_cast<uint32_t>(GetMessageTime()), {GET_X_LPARAM(at), GET_Y_LPARAM(at)});
}

LRESULT WndProcMouse(RWindowSystemMSWindows& system, RControl& window, WPARAM wParam, LPARAM lParam,
                     const MouseMessage& mouse) {
    return RGuardEntry("WndProcMouse", LRESULT{0}, [&]() -> LRESULT {
        system.NoteMouseInput(static_cast<uint32_t>(GetMessageTime()));
        if (!system.IsMouseInputEnabled()) {
            window.UpdateMouseCursor();
            return 0;
        }
        if (window.GetBlockingWindow()) {
            // The press goes nowhere, but it brings the window that blocks this one to the front.
            if (mouse.Press) window.SetFocusToWindow();
            window.UpdateMouseCursor();
            return 0;
        }
        RPoint position{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        {
            const auto lock = window.LockShared();
            if (!window.HasInputFocus()) {
                RControl& target = window.FindControlAt(position);
                if (!target.HasFlag(RControlFlag::MouseWhenInactive)) {
                    if (mouse.Press) {
                        window.SetFocusToWindow();
                    } else if (!window.HasFlag(RControlFlag::Popup)) {
                        window.UpdateMouseCursor();
                        return 0;
                    }
                }
            }
        }
        RModifiers modifiers = ModifiersFromMessage(wParam);
        if (mouse.CurrentState) {
            position = system.GetCursorPos(window);
            modifiers = system.GetMouseButtons();
        }
        if (mouse.Kind != RSystemEvent::MouseMove && IsLeftOfClosingClick(system)) return 1;
        const RSystemEvent event{
            .Kind = mouse.Kind, .Position = position, .Modifiers = modifiers, .WheelDelta = mouse.WheelDelta};
        return window.DispatchEvent(event) ? 1 : 0;
    });
}

LRESULT DispatchKey(RWindowSystemMSWindows& system, RControl& window, HWND handle, UINT message, WPARAM wParam,
                    LPARAM lParam, RSystemEvent::EventKind kind) {
    if (!system.IsKeyboardInputEnabled()) return 0;
    RSystemEvent event{
        .Kind = kind, .Position = window.GetWindowMousePosition(), .Modifiers = system.GetMouseButtons()};
    if (kind == RSystemEvent::Character) {
        event.CodeUnit = static_cast<char16_t>(wParam & 0xFFFF);
    } else {
        event.Key = static_cast<RKey>(static_cast<int32_t>(wParam));
    }
    const char* context = kind == RSystemEvent::KeyDown ? "Processing keyboard event RSystemEvent::KeyDown"
                          : kind == RSystemEvent::KeyUp ? "Processing keyboard event RSystemEvent::KeyUp"
                                                        : "Processing keyboard event RSystemEvent::Character";
    const bool handled = RGuardEntry(context, [&] { return window.DispatchEvent(event); });
    return handled ? 1 : DefWindowProcW(handle, message, wParam, lParam);
}

void ApplySizingLimits(RControl& window, RECT& rect) {
    const RSize minimal = window.GetMinimalSize();
    const RSize maximal = window.MaximalSize;
    const auto limit = [](LONG first, LONG& last, int32_t least, int32_t most, bool sizable) {
        int64_t length = int64_t{last} - first;
        if (!sizable) {
            length = int64_t{least} + 1;
        } else {
            length = std::max<int64_t>(length, int64_t{least} + 1);
            if (most != INT32_MAX) length = std::min<int64_t>(length, int64_t{most} + 1);
        }
        last = static_cast<LONG>(first + length);
    };
    limit(rect.left, rect.right, minimal.Width, maximal.Width, window.HasFlag(RControlFlag::ResizableX));
    limit(rect.top, rect.bottom, minimal.Height, maximal.Height, window.HasFlag(RControlFlag::ResizableY));
}

/// Returns whether a control took the names. The drop handle is finished either way.
bool DropFiles(RControl& window, HDROP drop) {
    RStringList names;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Asked first, so that no long path is cut into a wrong one.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0) break;
        std::wstring name(length + 1, L'\0');
        if (DragQueryFileW(drop, i, name.data(), length + 1) != length) break;
        name.resize(length);
        names.Add(RFile::NormalizePath(RString(std::u16string(name.begin(), name.end()))));
    }
    DragFinish(drop);
    return window.DropFiles(names);
}

bool TitleMentionsMixer(HWND other) {
    wchar_t title[256] = {};
    if (!other || GetWindowTextW(other, title, static_cast<int>(std::size(title))) <= 0) return false;
    std::wstring text(title);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; });
    return text.find(L"mixer") != std::wstring::npos;
}

RControl* FindTopWindow(HWND handle) {
    for (RControl* window : RWindows::Get().GetTopWindows()) {
        if (window->HasNativeWindow() && RWindows::Get().GetWindowSystem().GetNativeHandle(*window) == handle)
            return window;
    }
    return nullptr;
}

/// The mouse event of a message, or none for a message that is no mouse event. A double click sends two.
std::optional<MouseMessage> ToMouseMessage(UINT message, WPARAM wParam) {
    switch (message) {
        case WM_MOUSEMOVE: return MouseMessage{RSystemEvent::MouseMove};
        case WM_LBUTTONDOWN: return MouseMessage{RSystemEvent::LeftButtonDown, true};
        case WM_RBUTTONDOWN: return MouseMessage{RSystemEvent::RightButtonDown, true};
        case WM_MBUTTONDOWN: return MouseMessage{RSystemEvent::MiddleButtonDown, true};
        case WM_LBUTTONUP: return MouseMessage{RSystemEvent::LeftButtonUp};
        case WM_RBUTTONUP: return MouseMessage{RSystemEvent::RightButtonUp};
        case WM_MBUTTONUP: return MouseMessage{RSystemEvent::MiddleButtonUp};
        case WM_MOUSEWHEEL: return MouseMessage{RSystemEvent::MouseWheel, false, true, GET_WHEEL_DELTA_WPARAM(wParam)};
        default: return std::nullopt;
    }
}

/// The double click, then, unless a control took it or the window went, the press.
LRESULT DispatchDoubleClick(RWindowSystemMSWindows& system, RControl& window, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    const int32_t button = message == WM_LBUTTONDBLCLK ? 0 : message == WM_RBUTTONDBLCLK ? 1 : 2;
    const auto doubleKind = static_cast<RSystemEvent::EventKind>(RSystemEvent::LeftDoubleClick + button);
    const auto pressKind = static_cast<RSystemEvent::EventKind>(RSystemEvent::LeftButtonDown + button);
    const RWeakPtr watched(&window);
    const LRESULT result = WndProcMouse(system, window, wParam, lParam, {doubleKind, true});
    if (result != 0 || !watched) return result;
    return WndProcMouse(system, window, wParam, lParam, {pressKind, true, true});
}

void ResizeFromSystem(RControl& window, HWND handle, WPARAM wParam, LPARAM lParam) {
    if (wParam == SIZE_RESTORED) {
        window.Resize({LOWORD(lParam), HIWORD(lParam)});
    } else if (wParam == SIZE_MAXIMIZED) {
        // The system never keeps our windows maximized: the window covers the work area in its normal state.
        const RRect work = RControl::ComputeScreenRect(&window);
        ShowWindow(handle, SW_SHOWNORMAL);
        MoveWindow(handle, work.Left, work.Top, work.GetWidth(), work.GetHeight(), TRUE);
    }
}

/// A dialog that closes when it loses the focus keeps it while the pointer is over a mixer window.
void LoseFocus(RControl& window, HWND other) {
    RControl* otherWindow = FindTopWindow(other);
    if (window.GetWindowState().IsOpenAsDialog() && window.HasFlag(RControlFlag::CloseOnFocusLoss)) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        if (TitleMentionsMixer(WindowFromPoint(cursor))) {
            window.SetFocusToWindow();
            return;
        }
    }
    window.DispatchEvent({.Kind = RSystemEvent::Focus, .Gained = false, .Other = otherWindow});
}

void Paint(RWindowSystemMSWindows& system, RControl& window, HWND handle) {
    RECT update{};
    if (!GetUpdateRect(handle, &update, FALSE)) return;
    PAINTSTRUCT paint{};
    const RSynchronizer::Locker lock(system.GetPaintLock());
    HDC context = BeginPaint(handle, &paint);
    system.PaintWindow(
        window, {paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - 1, paint.rcPaint.bottom - 1}, context);
    EndPaint(handle, &paint);
    DragAcceptFiles(handle, window.HasFlag(RControlFlag::AcceptsDroppedFiles));
}

struct Outcome {
    LRESULT Result = 0;
    bool SkipQueue = false;
};

Outcome HandleMessage(RWindowSystemMSWindows& system, RControl& window, HWND handle, UINT message, WPARAM wParam,
                      LPARAM lParam) {
    if (const std::optional<MouseMessage> mouse = ToMouseMessage(message, wParam)) {
        return {WndProcMouse(system, window, wParam, lParam, *mouse)};
    }
    switch (message) {
        case WM_CREATE:
        case WM_HELP: return {};
        case WM_DESTROY:
            // Not our own doing, which clears the user data first: the window went with its native owner, a host's
            // window. A modal loop that waits for it would wait for ever.
            SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
            if (window.GetWindowState().IsOpenAsDialog()) window.OnSystemClose();
            return {1, true};
        case WM_ERASEBKGND: return {1, true};
        case WM_NCHITTEST: return {HTCLIENT, true};
        case WM_SIZE: ResizeFromSystem(window, handle, wParam, lParam); return {};
        case WM_SETFOCUS:
            window.SetFocusToWindow();
            if (window.IsNotBlocked()) window.DispatchEvent({.Kind = RSystemEvent::Focus, .Gained = true});
            return {};
        case WM_KILLFOCUS: LoseFocus(window, reinterpret_cast<HWND>(wParam)); return {};
        case WM_PAINT: Paint(system, window, handle); return {};
        case WM_CLOSE: window.OnSystemClose(); return {};
        case WM_STYLECHANGING:
        case WM_STYLECHANGED:
        case WM_SYSCOMMAND: return {DefWindowProcW(handle, message, wParam, lParam)};
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return {DispatchKey(system, window, handle, message, wParam, lParam, RSystemEvent::KeyDown)};
        case WM_KEYUP:
        case WM_SYSKEYUP: return {DispatchKey(system, window, handle, message, wParam, lParam, RSystemEvent::KeyUp)};
        case WM_CHAR: return {DispatchKey(system, window, handle, message, wParam, lParam, RSystemEvent::Character)};
        case WM_TIMER:
            // A timer whose control died, or a foreign one, is stopped instead of called.
            if (RControl* control = FindLiveControl(window, wParam)) {
                control->OnIdle();
            } else {
                KillTimer(handle, wParam);
            }
            return {};
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK: return {DispatchDoubleClick(system, window, message, wParam, lParam)};
        case WM_SIZING: ApplySizingLimits(window, *reinterpret_cast<RECT*>(lParam)); return {};
        case WM_CAPTURECHANGED: window.OnCaptureLost(); return {};
        case WM_DROPFILES:
            // The handle is finished in any case; passing it on would hand the system freed memory. Names that a
            // control took end the message at once.
            return {0, DropFiles(window, reinterpret_cast<HDROP>(wParam))};
        case WM_MOUSELEAVE:
            if (system.IsMouseInputEnabled()) window.OnMouseLeave();
            return {};
        case RWindowSystemMSWindows::kWakeUp: return {};
        case RWindowSystemMSWindows::kInvalidate:
            if (RControl* control = FindLiveControl(window, static_cast<uintptr_t>(lParam))) control->Invalidate();
            return {};
        case RWindowSystemMSWindows::kShow: ShowWindow(handle, SW_SHOWNORMAL); return {};
        default: return {DefWindowProcW(handle, message, wParam, lParam)};
    }
}

/// Marks the handling of a focus loss, and of the events that it leaves queued, for the window system's guard: a
/// window that closes then goes because the user clicked another window.
class FocusLossMark {
public:
    FocusLossMark(RWindowSystemMSWindows& system, UINT message) : System(system), Before(system.IsLosingFocus()) {
        if (message == WM_KILLFOCUS) System.SetLosingFocus(true);
    }
    ~FocusLossMark() { System.SetLosingFocus(Before); }
    FocusLossMark(const FocusLossMark&) = delete;
    FocusLossMark& operator=(const FocusLossMark&) = delete;

private:
    RWindowSystemMSWindows& System;
    const bool Before;
};

}  // namespace

LRESULT CALLBACK RWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* window = reinterpret_cast<RControl*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    if (!window || !RWindows::Find()) return DefWindowProcW(handle, message, wParam, lParam);
    // Declared first, so that a stop asked for by the handler comes after the guard below has let the system go.
    const RWindows::StopDeferral deferral;
    return RGuardEntry("RWindowProc (messages)", LRESULT{0}, [&]() -> LRESULT {
        RWindowSystemMSWindows& system = GetSystem();
        const Guard check(system, Guard::Mode::Check);
        const FocusLossMark focusLoss(system, message);
        const Outcome outcome = HandleMessage(system, *window, handle, message, wParam, lParam);
        if (!outcome.SkipQueue && !system.IsMessageLoopRunning()) system.ExecuteQueuedEvents();
        return outcome.Result;
    });
}
