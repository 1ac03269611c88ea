#include "gui_core/win32/window_system_ms_windows.h"

// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>

#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/weak_ptr.h"
#include "graphics/alpha_mask.h"
#include "graphics/win32/gdi_object.h"
#include "gui_core/control.h"
#include "gui_core/cursor.h"
#include "gui_core/win32/win32_cursor.h"
#include "gui_core/windows.h"

LRESULT CALLBACK RWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr DWORD kPopupStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr uint32_t kMouseIgnoreMilliseconds = 100;
/// Pixels of a window's shape mask below this value are cut out of the window.
constexpr uint8_t kShapeThreshold = 100;
/// The outline of a frame drag, in pixels.
constexpr int32_t kDragFrameThickness = 4;

HWND ToHandle(void* handle) {
    return static_cast<HWND>(handle);
}

RRect FromNative(const RECT& rect) {
    return {rect.left, rect.top, rect.right - 1, rect.bottom - 1};
}

std::wstring Wide(const RString& text) {
    return {text.View().begin(), text.View().end()};
}

const wchar_t* GetSystemShape(RStdCursor id) {
    switch (id) {
        case RStdCursor::Wait: return IDC_WAIT;
        case RStdCursor::Cross: return IDC_CROSS;
        case RStdCursor::IBeam: return IDC_IBEAM;
        case RStdCursor::Link: return IDC_HAND;
        case RStdCursor::No: return IDC_NO;
        case RStdCursor::Move: return IDC_SIZEALL;
        case RStdCursor::Size: return IDC_SIZENWSE;
        case RStdCursor::ArrowUD: return IDC_SIZENS;
        case RStdCursor::ArrowLR: return IDC_SIZEWE;
        default: return IDC_ARROW;
    }
}

}  // namespace

// The counter of loops

RWindowSystemMSWindows::MessageLoopGuard::MessageLoopGuard(RWindowSystemMSWindows& system, Mode mode)
    : System(system), GuardMode(mode) {
    const RSynchronizer::Locker lock(System.CounterLock);
    if (GuardMode == Mode::Check) {
        if (System.LoopCounter >= 1 && System.CountingThread != GetCurrentThreadId())
            RThrow("MessageLoopCounter not available.");
        return;
    }
    ++System.LoopCounter;
    System.CountingThread = GetCurrentThreadId();
}

RWindowSystemMSWindows::MessageLoopGuard::~MessageLoopGuard() {
    if (GuardMode == Mode::Check) return;
    const RSynchronizer::Locker lock(System.CounterLock);
    --System.LoopCounter;
}

bool RWindowSystemMSWindows::IsMessageLoopRunning() const {
    const RSynchronizer::Locker lock(CounterLock);
    return LoopCounter > 0;
}

// Life

RWindowSystemMSWindows::RWindowSystemMSWindows() : Instance(GetModuleHandleW(nullptr)) {}

RWindowSystemMSWindows::~RWindowSystemMSWindows() {
    WakeUps.reset();
    if (ClassRegistered) UnregisterClassW(Wide(RString(ClassName)).c_str(), static_cast<HINSTANCE>(Instance));
}

void RWindowSystemMSWindows::Initialize(RWindows& owner) {
    Owner = &owner;
    SetInputEnabled(true, true);
    ClassName = std::u16string(u"RWindow") +
                std::u16string(RString::Number(reinterpret_cast<uintptr_t>(this), 16, 16, u'0').ToUpper().View());

    const std::wstring name = Wide(RString(ClassName));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_PARENTDC;
    windowClass.lpfnWndProc = RWindowProc;
    windowClass.hInstance = static_cast<HINSTANCE>(Instance);
    windowClass.hIcon = LoadIconW(static_cast<HINSTANCE>(Instance), MAKEINTRESOURCEW(1));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.lpszClassName = name.c_str();
    if (!RegisterClassExW(&windowClass)) RThrow("The window class could not be registered ({0}).", GetLastError());
    ClassRegistered = true;

    WakeUps = std::make_unique<WakeUpThread>(*this);
    WakeUps->SetPriority(RThreadPriority::BelowNormal);
    WakeUps->Start();
}

RString RWindowSystemMSWindows::GetDescription() const {
    return "Win32 native window-system";
}

RRect RWindowSystemMSWindows::GetWorkArea(std::optional<RPoint> point) const {
    if (point) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(MonitorFromPoint({point->X, point->Y}, MONITOR_DEFAULTTONEAREST), &info))
            return FromNative(info.rcWork);
    }
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return FromNative(work);
}

// Native windows

void* RWindowSystemMSWindows::GetHandle(const RControl& window) const {
    const auto* descriptor = static_cast<const RMSWindowsWindowDescriptor*>(window.GetTopWindow().GetDescriptor());
    return descriptor ? descriptor->Handle : nullptr;
}

void* RWindowSystemMSWindows::GetOwnerHandle(const RControl* owner) const {
    // Only a top-level window can own another: for the embedded editor that is the host's window around it.
    HWND handle = owner && owner->HasNativeWindow() ? ToHandle(GetHandle(*owner)) : nullptr;
    return handle ? GetAncestor(handle, GA_ROOT) : nullptr;
}

std::unique_ptr<RWindowDescriptor> RWindowSystemMSWindows::CreateNativeWindow(RControl& window, RControl* owner,
                                                                              const RString& title, bool taskBarButton,
                                                                              const RRect& screenRect) {
    auto descriptor = std::make_unique<RMSWindowsWindowDescriptor>();
    // Owned, the window stays in front of its owner, and of nothing else: it never floats above other programs.
    const DWORD extended = taskBarButton ? 0 : WS_EX_TOOLWINDOW;
    const std::wstring name = Wide(RString(ClassName));
    HWND handle = CreateWindowExW(extended, name.c_str(), Wide(title).c_str(), kPopupStyle, screenRect.Left,
                                  screenRect.Top, screenRect.GetWidth(), screenRect.GetHeight(),
                                  ToHandle(GetOwnerHandle(owner)), nullptr, static_cast<HINSTANCE>(Instance), nullptr);
    // A window that does not exist must not count as created: nobody would see a dialog waiting on it.
    if (!handle) RThrow("The window \"{0}\" could not be created ({1}).", title, GetLastError());
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&window));
    descriptor->Handle = handle;
    const RSynchronizer::Locker lock(HandlesLock);
    Handles.push_back(handle);
    return descriptor;
}

void RWindowSystemMSWindows::DestroyNativeWindow(RControl& window) {
    HWND handle = ToHandle(GetHandle(window));
    if (!handle) return;
    {
        const RSynchronizer::Locker lock(HandlesLock);
        std::erase(Handles, handle);
    }
    // Messages that the destruction sends find no control any more.
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    DestroyWindow(handle);
}

void RWindowSystemMSWindows::SetOwner(RControl& window, RControl* owner, bool apply) {
    HWND handle = ToHandle(GetHandle(window));
    if (apply) {
        SetParent(handle, owner && owner->HasNativeWindow() ? ToHandle(GetHandle(*owner)) : nullptr);
        return;
    }
    // For a child window the same slot would name its parent.
    if ((GetWindowLongW(handle, GWL_STYLE) & WS_CHILD) != 0) return;
    SetWindowLongPtrW(handle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(GetOwnerHandle(owner)));
}

void RWindowSystemMSWindows::EmbedInto(RControl& window, void* host) {
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    HWND handle = ToHandle(GetHandle(window));
    SetParent(handle, ToHandle(host));
    SetWindowLongW(handle, GWL_STYLE, static_cast<LONG>(host ? kChildStyle : kPopupStyle));
    static_cast<RMSWindowsWindowDescriptor*>(window.GetDescriptor())->Host = host;
}

void* RWindowSystemMSWindows::GetNativeHandle(const RControl& window) const {
    return GetHandle(window);
}

void RWindowSystemMSWindows::SetTitle(RControl& window) {
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    RString title;
    {
        const auto lock = window.LockShared();
        title = window.GetText();
    }
    SetWindowTextW(ToHandle(GetHandle(window)), Wide(title).c_str());
}

void RWindowSystemMSWindows::SetWindowRegion(RControl& window, const RAlphaMask& shape) {
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    RWin32Region region = shape.CreateRegion(kShapeThreshold);
    if (SetWindowRgn(ToHandle(GetHandle(window)), static_cast<HRGN>(region.GetHandle()), FALSE)) region.Disown();
}

RRect RWindowSystemMSWindows::GetWindowRect(const RControl& window) const {
    RECT rect{};
    ::GetWindowRect(ToHandle(GetHandle(window)), &rect);
    return FromNative(rect);
}

void RWindowSystemMSWindows::PlaceNative(RControl& window, std::optional<RPoint> position, std::optional<RSize> size) {
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!position) flags |= SWP_NOMOVE;
    if (!size) flags |= SWP_NOSIZE;
    const RPoint at = position.value_or(RPoint{});
    const RSize extent = size.value_or(RSize{});
    SetWindowPos(ToHandle(GetHandle(window)), nullptr, at.X, at.Y, extent.Width, extent.Height, flags);
}

void RWindowSystemMSWindows::Minimize(RControl& window) {
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    ShowWindow(ToHandle(GetHandle(window)), SW_MINIMIZE);
}

bool RWindowSystemMSWindows::IsMinimized(const RControl& window) const {
    return IsIconic(ToHandle(GetHandle(window)));
}

void RWindowSystemMSWindows::DrawDragRectangle(const RRect& screenRect, bool /*draw*/) {
    HDC screen = GetDC(nullptr);
    // Drawing inverts, so the same call again takes the frame away.
    for (int32_t i = 0; i < kDragFrameThickness; ++i) {
        const RECT rect{screenRect.Left + i, screenRect.Top + i, screenRect.Right + 1 - i, screenRect.Bottom + 1 - i};
        DrawFocusRect(screen, &rect);
    }
    ReleaseDC(nullptr, screen);
}

// Showing and activating

void RWindowSystemMSWindows::ShowNative(RControl& window) {
    HWND handle = ToHandle(GetHandle(window));
    if (!RGuiThread::IsCalling()) {
        PostMessageW(handle, kShow, 0, 0);
        return;
    }
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    ShowWindow(handle, SW_SHOWNORMAL);
}

void RWindowSystemMSWindows::HideNativeWindow(RControl& window) {
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    const RRect rect = GetWindowRect(window);
    const bool wasShown = ShowWindow(ToHandle(GetHandle(window)), SW_HIDE) != 0;
    const uint32_t now = timeGetTime();
    // A window closes together with the windows it owns, of which those already hidden stood nowhere.
    if (!IgnoringMouse || now - HiddenAt >= kMouseIgnoreMilliseconds) {
        HiddenRect = {};
        HiddenOnFocusLoss = false;
    }
    if (wasShown) {
        HiddenRect = HiddenRect.Union(rect);
        HiddenOnFocusLoss = HiddenOnFocusLoss || LosingFocus;
    }
    HiddenAt = now;
    InputBeforeHiding = LastInputTime;
    IgnoringMouse = true;
}

void RWindowSystemMSWindows::NoteMouseInput(uint32_t inputTime) {
    LastInputTime = inputTime;
}

bool RWindowSystemMSWindows::IsMouseIgnored(uint32_t inputTime, RPoint screenPoint) {
    if (!IgnoringMouse) return false;
    // Unsigned differences stay right when the clock wraps between the hiding and the click.
    if (timeGetTime() - HiddenAt >= kMouseIgnoreMilliseconds) {
        IgnoringMouse = false;
        return false;
    }
    // The input's own times come from one clock, which need not be the one above.
    return HiddenOnFocusLoss || HiddenRect.Contains(screenPoint) ||
           inputTime - InputBeforeHiding < kMouseIgnoreMilliseconds;
}

bool RWindowSystemMSWindows::IsWindowVisible(const RControl& window) const {
    return ::IsWindowVisible(ToHandle(GetHandle(window)));
}

void RWindowSystemMSWindows::Activate(RControl& window) {
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    ReleaseCapture();
    const auto* descriptor = static_cast<const RMSWindowsWindowDescriptor*>(window.GetTopWindow().GetDescriptor());
    if (!descriptor) return;
    SetForegroundWindow(ToHandle(descriptor->Host ? descriptor->Host : descriptor->Handle));
    SetFocus(ToHandle(descriptor->Handle));
}

RControl* RWindowSystemMSWindows::GetActiveControl() const {
    HWND foreground = GetForegroundWindow();
    if (!foreground || reinterpret_cast<WNDPROC>(GetWindowLongPtrW(foreground, GWLP_WNDPROC)) != RWindowProc)
        return nullptr;
    return reinterpret_cast<RControl*>(GetWindowLongPtrW(foreground, GWLP_USERDATA));
}

// Painting

void RWindowSystemMSWindows::InvalidateRect(RControl& window, const RRect& rect) {
    const RECT native{rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1};
    ::InvalidateRect(ToHandle(GetHandle(window)), &native, FALSE);
}

void RWindowSystemMSWindows::UpdateWindow(RControl& window) {
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    ::UpdateWindow(ToHandle(GetHandle(window)));
}

void RWindowSystemMSWindows::PaintWindow(RControl& window, const RRect& rect, void* paintContext) {
    RGuardEntry("RWindowSystemMSWindows::PaintWindow", [&] {
        if (rect.IsEmpty()) return;
        // The collect and paint passes hold the tree lock, so the host's threads cannot change the tree under them.
        const auto lock = window.LockShared();
        // This also gives the image the window's size, and then paints all of it.
        window.PaintDirtyAreas();
        const RBitmap& buffer = window.GetDescriptor()->BackBuffer;
        const RRect copied = rect.Intersection(RRect::FromSize(buffer.GetSize()));
        if (copied.IsEmpty()) return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = buffer.GetWidth();
        info.bmiHeader.biHeight = -buffer.GetHeight();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // Rows top-down, starting with the first row copied.
        SetDIBitsToDevice(static_cast<HDC>(paintContext), copied.Left, copied.Top, copied.GetWidth(),
                          copied.GetHeight(), copied.Left, 0, 0, copied.GetHeight(), buffer.GetRow(copied.Top), &info,
                          DIB_RGB_COLORS);
    });
}

// Mouse and timers

void RWindowSystemMSWindows::SetMouseCapture(RControl& window, bool capture) {
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    if (capture) {
        SetCapture(ToHandle(GetHandle(window)));
    } else {
        ReleaseCapture();
    }
}

void RWindowSystemMSWindows::TrackMouseLeave(RControl& window, bool track) {
    if (!track) return;
    TRACKMOUSEEVENT tracking{};
    tracking.cbSize = sizeof tracking;
    tracking.dwFlags = TME_LEAVE;
    tracking.hwndTrack = ToHandle(GetHandle(window));
    TrackMouseEvent(&tracking);
}

void RWindowSystemMSWindows::SetCursor(RCursor* cursor, RStdCursor id) {
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    if (!cursor || !cursor->Image || cursor->Image->GetWidth() < 1) {
        // A style without pictures gets the system's own.
        ::SetCursor(LoadCursorW(nullptr, GetSystemShape(id)));
        return;
    }
    // Made once, on first show, and kept with the picture.
    if (!cursor->SystemCursor) cursor->SystemCursor = std::make_unique<RWin32Cursor>(*cursor);
    ::SetCursor(static_cast<HCURSOR>(static_cast<RWin32Cursor&>(*cursor->SystemCursor).GetHandle()));
}

RPoint RWindowSystemMSWindows::GetScreenCursorPos() const {
    POINT point{};
    ::GetCursorPos(&point);
    return {point.x, point.y};
}

RPoint RWindowSystemMSWindows::GetCursorPos(const RControl& window) const {
    POINT point{};
    ::GetCursorPos(&point);
    ScreenToClient(ToHandle(GetHandle(window)), &point);
    return {point.x, point.y};
}

void RWindowSystemMSWindows::SetCursorPos(RControl& window, RPoint point) {
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    POINT screen{point.X, point.Y};
    ClientToScreen(ToHandle(GetHandle(window)), &screen);
    ::SetCursorPos(screen.x, screen.y);
}

RModifiers RWindowSystemMSWindows::GetMouseButtons() const {
    const auto down = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
    RModifiers modifiers;
    modifiers.Set(RModifier::LeftButton, down(VK_LBUTTON));
    modifiers.Set(RModifier::MiddleButton, down(VK_MBUTTON));
    modifiers.Set(RModifier::RightButton, down(VK_RBUTTON));
    modifiers.Set(RModifier::Ctrl, down(VK_CONTROL));
    modifiers.Set(RModifier::Shift, down(VK_SHIFT));
    modifiers.Set(RModifier::Alt, down(VK_MENU));
    return modifiers;
}

void RWindowSystemMSWindows::SetTimer(RControl& control, int32_t milliseconds) {
    HWND handle = ToHandle(GetHandle(control));
    if (!handle) return;
    // The timer's id is the control, which the window procedure looks for among the window's controls.
    const auto id = reinterpret_cast<UINT_PTR>(&control);
    if (milliseconds < 1) {
        KillTimer(handle, id);
    } else {
        ::SetTimer(handle, id, static_cast<UINT>(milliseconds), nullptr);
    }
}

// Waking the GUI thread

void RWindowSystemMSWindows::PostWakeUp() {
    RGuardEntry("RWindowSystemMSWindows::SendForceExecuteEvents", [this] {
        // The handle is read under the lock that guards the list, so a window that goes meanwhile is never used.
        const RSynchronizer::Locker lock(HandlesLock);
        if (Handles.empty()) {
            PostThreadMessageW(RGuiThread::Get(), kWakeUp, 0, 0);
        } else {
            PostMessageW(ToHandle(Handles.front()), kWakeUp, 0, 0);
        }
    });
}

void RWindowSystemMSWindows::SendForceExecuteEvents() {
    if (RGuiThread::IsCalling()) return PostWakeUp();
    EventsPending = true;
}

int32_t RWindowSystemMSWindows::WakeUpThread::Run() {
    while (!IsStopRequested()) {
        // Cleared before the message goes out, so that a request made meanwhile gets a message of its own.
        if (System.EventsPending.exchange(false)) System.PostWakeUp();
        WaitForWakeUp(10);
    }
    return 0;
}

void RWindowSystemMSWindows::Quit() {
    PostQuitMessage(0);
}
