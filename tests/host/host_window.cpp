// The host's side of the editor: a window to hold it, its messages, real mouse input and a picture of the screen.

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plugin_host.h"

namespace TestHost {
namespace {

// Both window creation and its single registration use this name, and a second registration under
// the same name would fail.
constexpr const wchar_t* kWindowClass = L"SyncorTestHostWindow";
// Fit computes the frame from this same style, so the window must be created with it or its client
// area comes out the wrong size.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

// The static local runs the lambda once per process, on the first HostWindow, so later windows
// reuse the class instead of registering it again.
void RegisterWindowClass() {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
}

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
    ++*reinterpret_cast<int32_t*>(count);
    EnumChildWindows(window, &CountWindow, count);
    return TRUE;
}

}  // namespace

// Each byte of the title becomes one wide character, so the title must be ASCII. The window starts
// at a placeholder 100 by 100, and Fit then gives it the size whose client area is width by
// height.
HostWindow::HostWindow(const std::string& title, int32_t width, int32_t height) {
    RegisterWindowClass();
    const std::wstring wide(title.begin(), title.end());
    Handle = CreateWindowExW(0, kWindowClass, wide.c_str(), kWindowStyle, 0, 0, 100, 100, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    Fit(Handle, width, height);
    ShowWindow(static_cast<HWND>(Handle), SW_SHOW);
    // Paints the window now instead of waiting for the first Pump to deliver the paint message.
    UpdateWindow(static_cast<HWND>(Handle));
}

// Windows lets only the thread that created a window destroy it, so this must run on the thread
// that ran the constructor.
HostWindow::~HostWindow() {
    if (Handle) DestroyWindow(static_cast<HWND>(Handle));
}

// Takes the wanted client size and adds the frame. With a frame of 8 pixels on each side, a width
// of 800 gives a rect from -8 to 808, so the window becomes 816 wide. Position, stacking order and
// activation stay as they were.
void HostWindow::Fit(void* window, int32_t width, int32_t height) {
    RECT rect{0, 0, width, height};
    AdjustWindowRectEx(&rect, kWindowStyle, FALSE, 0);
    SetWindowPos(static_cast<HWND>(window), nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The body runs before the time is checked, so even 0 or a negative duration empties the queue
// once, calls idle once and waits up to 10 ms. The calling thread's own messages are the ones
// handled, so call it on the thread that owns the windows.
void HostWindow::Pump(int32_t milliseconds, const std::function<void()>& idle) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(std::max(milliseconds, 0));
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (idle) idle();
        // Sleeps until new input arrives or 10 ms pass, which keeps the loop from spinning while
        // idle still gets called regularly.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (GetTickCount64() < end);
}

// Tests done before pumping, so a condition that already holds costs nothing. Once the limit has
// passed, done is asked one last time, so a condition met during the final Pump still counts as
// success.
bool HostWindow::PumpUntil(const std::function<bool()>& done, const std::function<void()>& idle) {
    constexpr ULONGLONG kHangMilliseconds = 60000;
    const ULONGLONG end = GetTickCount64() + kHangMilliseconds;
    while (!done()) {
        if (GetTickCount64() > end) return done();
        Pump(0, idle);
    }
    return true;
}

// Takes client coordinates and sends real input, so the window must be in front and uncovered at
// that point. It waits with Pump rather than Sleep because this thread has to handle the window's
// messages between press and release. The release is still queued on return and needs a later
// Pump.
void HostWindow::Click(int32_t x, int32_t y) {
    POINT point{x, y};
    ClientToScreen(static_cast<HWND>(Handle), &point);
    SetForegroundWindow(static_cast<HWND>(Handle));
    SetCursorPos(point.x, point.y);
    Pump(100);
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) input.type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &inputs[0], sizeof(INPUT));
    Pump(100);
    SendInput(1, &inputs[1], sizeof(INPUT));
}

// Turns client coordinates into the screen coordinates Desktop::Wheel expects, then pumps so that
// the wheel message is handled before returning.
void HostWindow::Wheel(int32_t x, int32_t y, int32_t notches) {
    POINT point{x, y};
    ClientToScreen(static_cast<HWND>(Handle), &point);
    Desktop::Wheel(point.x, point.y, notches);
    Pump(50);
}

namespace {

/// What the screen shows in a rectangle.
Picture CaptureScreen(int32_t left, int32_t top, int32_t width, int32_t height) {
    // The pixels come from the screen itself, so whatever covers the rectangle is captured too. An
    // empty rectangle gives a Picture of width 0, which the callers take as failure.
    Picture picture;
    picture.Width = width;
    picture.Height = height;
    if (picture.Width <= 0 || picture.Height <= 0) return {};
    const POINT origin{left, top};

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.Width;
    // A negative height makes row 0 the top row, so the rows can be copied below without flipping.
    info.bmiHeader.biHeight = -picture.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, picture.Width, picture.Height, screen, origin.x, origin.y, SRCCOPY);
    // GDI may batch drawing calls, so the BitBlt has to be flushed before the bitmap's memory is
    // read directly.
    GdiFlush();
    // Bitmap rows are padded to a multiple of 4 bytes, while Pixels holds them without gaps. A
    // width of 5 needs 15 bytes and has a stride of 16; a width of 4 needs 12 and has no padding.
    const size_t stride = (static_cast<size_t>(picture.Width) * 3 + 3) & ~size_t{3};
    picture.Pixels.resize(static_cast<size_t>(picture.Width) * picture.Height * 3);
    for (int32_t y = 0; y < picture.Height; ++y) {
        std::memcpy(picture.Pixels.data() + static_cast<size_t>(y) * picture.Width * 3,
                    static_cast<const uint8_t*>(bits) + y * stride, static_cast<size_t>(picture.Width) * 3);
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the previous one
    // goes back first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

// A client rectangle starts at 0, 0, so its right and bottom are already the width and height.
Picture CaptureClient(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return CaptureScreen(origin.x, origin.y, client.right, client.bottom);
}

// Does no bounds check: the caller must keep the picture, placed at left and top, inside the
// screen. The first channel too far off ends the comparison, which keeps a search over many
// positions affordable. A channel of 100 matches 124 but not 125.
bool Matches(const Picture& screen, const Picture& picture, int32_t left, int32_t top) {
    // Close, not equal: the X server may round colours.
    constexpr int kTolerance = 24;
    for (int32_t y = 0; y < picture.Height; ++y) {
        for (int32_t x = 0; x < picture.Width; ++x) {
            const uint8_t* a = screen.At(left + x, top + y);
            const uint8_t* b = picture.At(x, y);
            for (int channel = 0; channel < 3; ++channel) {
                if (std::abs(a[channel] - b[channel]) > kTolerance) return false;
            }
        }
    }
    return true;
}

}  // namespace

// Gives the coordinates that the functions in Desktop take, since those work on the whole screen
// and not on the client area.
std::pair<int32_t, int32_t> HostWindow::ToScreen(int32_t x, int32_t y) const {
    POINT point{x, y};
    ClientToScreen(static_cast<HWND>(Handle), &point);
    return {point.x, point.y};
}

bool HostWindow::Capture(const std::string& path) {
    const Picture picture = CaptureClient(static_cast<HWND>(Handle));
    return picture.Width > 0 && WriteBmp(path, picture);
}

namespace {

/// Where `picture` shows in `screen`, row by row from the top: the centre of each place, of the first `limit`.
std::vector<std::pair<int32_t, int32_t>> FindIn(const Picture& screen, const std::string& path, size_t limit = 1) {
    // An unreadable file gives a width of 0 and so an empty result, the same as a picture that is
    // not on the screen.
    const Picture picture = ReadBmp(path);
    std::vector<std::pair<int32_t, int32_t>> found;
    if (picture.Width <= 0 || picture.Width > screen.Width || picture.Height > screen.Height) return found;
    for (int32_t top = 0; top + picture.Height <= screen.Height; ++top) {
        for (int32_t left = 0; left + picture.Width <= screen.Width; ++left) {
            if (!Matches(screen, picture, left, top)) continue;
            // A picture of 20 by 10 found at 30, 40 is reported as 40, 45. Overlapping places
            // count separately, so a plain-coloured picture can match at many neighbouring pixels.
            found.emplace_back(left + picture.Width / 2, top + picture.Height / 2);
            // The size is at least 1 here, so a limit of 0 never stops the search and gives all
            // places.
            if (found.size() == limit) return found;
        }
    }
    return found;
}

std::optional<std::pair<int32_t, int32_t>> FindFirstIn(const Picture& screen, const std::string& path) {
    const std::vector<std::pair<int32_t, int32_t>> found = FindIn(screen, path);
    if (found.empty()) return std::nullopt;
    return found.front();
}

}  // namespace

// The result is in client coordinates, ready for Click and Wheel of this class; Desktop::Find
// gives screen coordinates instead.
std::optional<std::pair<int32_t, int32_t>> HostWindow::Find(const std::string& path) {
    return FindFirstIn(CaptureClient(static_cast<HWND>(Handle)), path);
}

// Reads only uncompressed 24-bit files and returns an empty Picture for others, for a missing file
// and for one cut short. Pixels always ends up top row first and without padding, as CaptureScreen
// leaves it, so Matches can compare the two byte by byte.
Picture ReadBmp(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    BITMAPFILEHEADER header{};
    BITMAPINFOHEADER info{};
    Picture picture;
    if (std::fread(&header, sizeof(header), 1, file) == 1 && std::fread(&info, sizeof(info), 1, file) == 1 &&
        header.bfType == 0x4D42 && info.biBitCount == 24 && info.biCompression == BI_RGB && info.biWidth > 0) {
        picture.Width = info.biWidth;
        picture.Height = std::abs(info.biHeight);
        const size_t stride = (static_cast<size_t>(picture.Width) * 3 + 3) & ~size_t{3};
        std::vector<uint8_t> rows(stride * picture.Height);
        std::fseek(file, static_cast<long>(header.bfOffBits), SEEK_SET);
        if (std::fread(rows.data(), rows.size(), 1, file) == 1) {
            picture.Pixels.resize(static_cast<size_t>(picture.Width) * picture.Height * 3);
            for (int32_t y = 0; y < picture.Height; ++y) {
                // A positive height means the file stores the bottom row first. With a height of
                // 3, the top row of the picture is then row 2 of the file.
                const int32_t row = info.biHeight > 0 ? picture.Height - 1 - y : y;
                std::memcpy(picture.Pixels.data() + static_cast<size_t>(y) * picture.Width * 3,
                            rows.data() + row * stride, static_cast<size_t>(picture.Width) * 3);
            }
        } else {
            picture = {};
        }
    }
    std::fclose(file);
    return picture;
}

// Writes the same form ReadBmp accepts. On a failed write it stops and returns false, leaving a
// partial file behind.
bool WriteBmp(const std::string& path, const Picture& picture) {
    const size_t stride = (static_cast<size_t>(picture.Width) * 3 + 3) & ~size_t{3};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = picture.Width;
    // The negative height marks the rows as stored from the top, the order in which Pixels holds
    // them.
    info.biHeight = -picture.Height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = static_cast<DWORD>(header.bfOffBits + stride * picture.Height);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(&header, sizeof(header), 1, file) == 1 && std::fwrite(&info, sizeof(info), 1, file) == 1;
    const std::vector<uint8_t> padding(stride - static_cast<size_t>(picture.Width) * 3);
    for (int32_t y = 0; written && y < picture.Height; ++y) {
        // Empty padding has to be skipped: writing zero bytes makes fwrite return 0, which would
        // look like a failure.
        written = std::fwrite(picture.At(0, y), static_cast<size_t>(picture.Width) * 3, 1, file) == 1 &&
                  (padding.empty() || std::fwrite(padding.data(), padding.size(), 1, file) == 1);
    }
    std::fclose(file);
    return written;
}

// User adds up the windows found by walking this process's threads and the system's own count of
// user objects, so it serves for comparing two calls more than as an exact number.
SystemCounts CountSystemObjects() {
    SystemCounts counts;
    const DWORD process = GetCurrentProcessId();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        THREADENTRY32 entry{};
        // Thread32First fails unless the size is filled in beforehand.
        entry.dwSize = sizeof(entry);
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
            // A thread snapshot covers the whole system whatever process is named, so threads of
            // other processes are dropped here.
            if (entry.th32OwnerProcessID != process) continue;
            ++counts.Threads;
            EnumThreadWindows(entry.th32ThreadID, &CountWindow, reinterpret_cast<LPARAM>(&counts.User));
        }
        CloseHandle(snapshot);
    }
    counts.User += static_cast<int32_t>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    counts.Gdi = static_cast<int32_t>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    if (counts.Gdi == 0) {
        // Wine does not count them, but takes the slot number alone for a handle of whatever generation.
        for (uintptr_t slot = 1; slot <= 0xFFFF; ++slot) {
            // GetObjectType returns 0 for a value that is no GDI object, so only the slots in use
            // are counted.
            if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0) ++counts.Gdi;
        }
    }
    return counts;
}

// A module handle is the address at which the image is mapped, so its headers can be read straight
// from memory. An image at 0x10000000 with a size of 0x5000 ends at 0x10005000, the first address
// past it. A null module gives a default ModuleImage.
ModuleImage ModuleImage::Of(void* module) {
    if (!module) return {};
    const auto* base = static_cast<const uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto begin = reinterpret_cast<uintptr_t>(base);
    return {begin, begin + headers->OptionalHeader.SizeOfImage};
}

// Compares the start address of each thread in this process with the image's range. A failed
// snapshot gives 0, which the caller cannot tell from no threads.
int32_t CountThreadsStartedIn(const ModuleImage& image) {
    using Query = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    constexpr int kStartAddress = 9;
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    int32_t count = 0;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
        // A thread may end between the snapshot and this call; it then cannot be opened and is not
        // counted.
        const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
        void* start = nullptr;
        if (thread && query(thread, kStartAddress, &start, sizeof start, nullptr) == 0 && image.Holds(start)) ++count;
        if (thread) CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return count;
}

// All 64 windows, never shown, stay alive until the loop is done, so each GetDC is for a different
// window.
void FillDeviceContextCache() {
    constexpr int32_t kCached = 64;
    constexpr const wchar_t* kClass = L"SyncorTestHostCacheFiller";
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClass;
    RegisterClassW(&windowClass);
    std::vector<HWND> windows;
    for (int32_t index = 0; index < kCached; ++index) {
        windows.push_back(CreateWindowExW(0, kClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                          GetModuleHandleW(nullptr), nullptr));
        ReleaseDC(windows.back(), GetDC(windows.back()));
    }
    // The windows go first, because a class cannot be unregistered while windows of it exist.
    // Unregistering lets the next call register the name again.
    for (HWND window : windows) DestroyWindow(window);
    UnregisterClassW(kClass, GetModuleHandleW(nullptr));
}

namespace Desktop {
namespace {

BOOL CALLBACK AddVisible(HWND window, LPARAM list) {
    // Returning TRUE goes on to the next window; FALSE would end the enumeration.
    if (!IsWindowVisible(window)) return TRUE;
    wchar_t title[256] = {};
    // No message: the window's thread may be busy.
    InternalGetWindowText(window, title, static_cast<int>(std::size(title)));
    std::string text;
    for (const wchar_t* at = title; *at; ++at) text += *at < 0x80 ? static_cast<char>(*at) : '?';
    reinterpret_cast<std::vector<Window>*>(list)->push_back({window, text});
    return TRUE;
}

void SendMouse(DWORD flags, int32_t data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = static_cast<DWORD>(data);
    SendInput(1, &input, sizeof(INPUT));
}

void SendKey(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(INPUT));
}

}  // namespace

// Lists only top-level windows, not their children, and works from any thread. The enumeration
// finishes before it returns, so passing the address of a local list is fine.
std::vector<Window> VisibleWindows(uint32_t thread) {
    std::vector<Window> windows;
    EnumThreadWindows(thread, &AddVisible, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Takes screen coordinates and sleeps without handling messages, so a window owned by the calling
// thread sees the click only once that thread pumps again.
void Click(int32_t x, int32_t y, bool right) {
    SetCursorPos(x, y);
    Sleep(100);
    SendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    Sleep(100);
    SendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}

void Wheel(int32_t x, int32_t y, int32_t notches) {
    SetCursorPos(x, y);
    Sleep(100);
    // Windows takes a positive amount as turning away from the user, so positive notches here
    // scroll down: 3 notches send -360.
    SendMouse(MOUSEEVENTF_WHEEL, -WHEEL_DELTA * notches);
}

void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    constexpr int32_t kSteps = 8;
    SetCursorPos(fromX, fromY);
    Sleep(100);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    for (int32_t step = 1; step <= kSteps; ++step) {
        Sleep(30);
        // Multiplying before dividing makes the last step land exactly on the target. From 0 to
        // 100 the cursor passes 12, 25, 37 and so on up to 100, so the window sees movement with
        // the button held and not one jump.
        SetCursorPos(fromX + (toX - fromX) * step / kSteps, fromY + (toY - fromY) * step / kSteps);
    }
    Sleep(100);
    SendMouse(MOUSEEVENTF_LEFTUP);
}

void MoveMouseAway() {
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

// Key input goes to the foreground window, so this comes before PressKey. Windows may refuse the
// change and the result is not reported.
void Activate(void* window) {
    SetForegroundWindow(static_cast<HWND>(window));
    Sleep(100);
}

// Control goes down before the key and up after it, so the key arrives as a combination and
// Control is not left pressed.
void PressKey(uint16_t key, bool control) {
    if (control) SendKey(VK_CONTROL, false);
    SendKey(key, false);
    Sleep(50);
    SendKey(key, true);
    if (control) SendKey(VK_CONTROL, true);
}

namespace {

// Covers the whole window with its frame and title bar, unlike CaptureClient. A window that no
// longer exists gives an empty Picture.
Picture CaptureWindow(void* window) {
    RECT rect{};
    if (!GetWindowRect(static_cast<HWND>(window), &rect)) return {};
    return CaptureScreen(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace

bool Capture(void* window, const std::string& path) {
    const Picture picture = CaptureWindow(window);
    return picture.Width > 0 && WriteBmp(path, picture);
}

std::optional<std::pair<int32_t, int32_t>> Find(void* window, const std::string& picture) {
    const std::vector<std::pair<int32_t, int32_t>> found = FindAll(window, picture, 1);
    if (found.empty()) return std::nullopt;
    return found.front();
}

// FindIn reports places relative to the captured window, so its corner is added to give screen
// coordinates that fit Desktop::Click. The window must not move during the call.
std::vector<std::pair<int32_t, int32_t>> FindAll(void* window, const std::string& picture, size_t limit) {
    RECT rect{};
    if (!GetWindowRect(static_cast<HWND>(window), &rect)) return {};
    std::vector<std::pair<int32_t, int32_t>> found = FindIn(CaptureWindow(window), picture, limit);
    for (auto& [x, y] : found) {
        x += rect.left;
        y += rect.top;
    }
    return found;
}

}  // namespace Desktop

namespace {

/// The progress window's title, as the plug-in shows it while it waits for the analysis.
constexpr const char* kProgressTitle = "Wait please...";
/// How long a box may take to paint, and to go after its key.
constexpr DWORD kBoxPaint = 500;
// Bounds three loops: opening the clipboard, 20 times 50 ms or 1 second; copying a box's text; and
// closing a box with Escape, 20 times 650 ms or about 13 seconds.
constexpr int32_t kBoxTries = 20;

/// The text on the clipboard in UTF-8; empty when there is none.
std::string ReadClipboardText() {
    // Another thread of the process may hold the clipboard open for a moment.
    bool open = false;
    for (int32_t tries = 0; tries < kBoxTries && !(open = OpenClipboard(nullptr)); ++tries) Sleep(50);
    if (!open) return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The length of -1 makes the count include the terminating zero: "abc" gives 4, and
            // the zero is removed after converting. Empty text gives 1 and is skipped.
            const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
            if (bytes > 1) {
                text.resize(static_cast<size_t>(bytes));
                WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
                text.pop_back();
            }
            // The clipboard owns the data, so it is unlocked but not freed.
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace

// Relies on the box answering Ctrl+C with its text, as standard message boxes do. The sequence
// number changes with every change of the clipboard, so a copy is noticed even when the text
// equals what was there before. Empty means that nothing was copied or that no text could be read.
std::string Desktop::CopyText(void* box) {
    const HWND handle = static_cast<HWND>(box);
    for (int32_t tries = 0; tries < kBoxTries && IsWindowVisible(handle); ++tries) {
        const DWORD before = GetClipboardSequenceNumber();
        Activate(box);
        PressKey('C', true);
        for (DWORD waited = 0; waited < kBoxPaint && GetClipboardSequenceNumber() == before; waited += 20) Sleep(20);
        if (GetClipboardSequenceNumber() != before) return ReadClipboardText();
    }
    return {};
}

// Must be constructed on the thread whose windows are to be watched, since its id is taken here.
// The thread starts running Watch during initialisation, so the members Watch uses have to be
// declared before Thread. The opened callback runs on the watching thread.
AnalysisWatch::AnalysisWatch(void* host, std::string pictures, std::function<void()> opened)
    : Host(host),
      GuiThread(GetCurrentThreadId()),
      Pictures(std::move(pictures)),
      OnOpened(std::move(opened)),
      Thread([this] { Watch(); }) {}

// Watch looks at Stopping only between passes, so joining may wait until the boxes at hand are
// dealt with. The opened callback must not wait for the thread that runs this destructor.
AnalysisWatch::~AnalysisWatch() {
    Stopping = true;
    Thread.join();
}

// Before Opened is set, the lack of other windows only means that nothing has started yet. After
// that, any visible window besides the host, progress or box, means it is still going on.
bool AnalysisWatch::IsOver() const {
    if (!Opened) return false;
    const std::vector<Desktop::Window> windows = Desktop::VisibleWindows(GuiThread);
    return std::all_of(windows.begin(), windows.end(), [&](const Desktop::Window& w) { return w.Handle == Host; });
}

// Returns a copy made under the lock, because the watching thread may be adding a box at the same
// moment.
std::vector<ShownBox> AnalysisWatch::GetBoxes() const {
    const std::lock_guard lock(BoxesLock);
    return Boxes;
}

void AnalysisWatch::Watch() {
    std::set<void*> seen;
    while (!Stopping) {
        Sleep(100);
        for (const Desktop::Window& window : Desktop::VisibleWindows(GuiThread)) {
            if (window.Handle == Host || seen.contains(window.Handle)) continue;
            if (window.Title == kProgressTitle) {
                // The exchange lets OnOpened run only once, although the progress window is met
                // again on every pass because it is not put in seen.
                if (!Opened.exchange(true) && OnOpened) OnOpened();
                continue;
            }
            // Handles are remembered so that a box is recorded once, even if it stays on the
            // screen.
            seen.insert(window.Handle);
            Sleep(kBoxPaint);
            // This thread alone adds boxes.
            const size_t number = GetBoxes().size() + 1;
            if (!Pictures.empty()) Desktop::Capture(window.Handle, Pictures + std::to_string(number) + ".bmp");
            // Copying can take seconds, so it is done before taking the lock. The box is recorded
            // before it is closed, so whoever sees it gone also finds it in GetBoxes.
            ShownBox box{window.Title, Desktop::CopyText(window.Handle)};
            {
                const std::lock_guard lock(BoxesLock);
                Boxes.push_back(std::move(box));
            }
            for (int32_t tries = 0; tries < kBoxTries && IsWindowVisible(static_cast<HWND>(window.Handle)); ++tries) {
                Desktop::Activate(window.Handle);
                Desktop::PressKey(VK_ESCAPE);
                Sleep(kBoxPaint);
            }
            // The last resort for a box that ignores Escape. The message is posted, not sent, so
            // this thread does not wait on a busy window.
            if (IsWindowVisible(static_cast<HWND>(window.Handle)))
                PostMessageW(static_cast<HWND>(window.Handle), WM_CLOSE, 0, 0);
            // A box stands over the progress window, which may have been too quick to see.
            if (!Opened.exchange(true) && OnOpened) OnOpened();
        }
    }
}

namespace {

constexpr UINT kRunCall = WM_APP + 1;
constexpr const wchar_t* kCallsClass = L"SyncorTestHostCalls";

// lParam points at the caller's own function object, which stays alive because SendMessageW in Run
// does not return before this does.
LRESULT CALLBACK CallsProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kRunCall) return DefWindowProcW(window, message, wParam, lParam);
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
}

}  // namespace

// The window belongs to the thread that constructs this, and that is where the calls will run.
// Being message-only, it is never visible and does not show up in VisibleWindows.
GuiCalls::GuiCalls() {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = CallsProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kCallsClass;
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
    Handle =
        CreateWindowExW(0, kCallsClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
}

GuiCalls::~GuiCalls() {
    if (Handle) DestroyWindow(static_cast<HWND>(Handle));
}

// Blocks until the call has finished. From another thread, it gets through only while the owning
// thread is handling messages; from the owning thread, the call runs directly.
void GuiCalls::Run(const std::function<void()>& call) const {
    SendMessageW(static_cast<HWND>(Handle), kRunCall, 0, reinterpret_cast<LPARAM>(&call));
}

}  // namespace TestHost
