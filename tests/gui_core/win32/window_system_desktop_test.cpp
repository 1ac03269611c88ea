// A real window of the Windows window system, embedded in a host's window, under the test display.

// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/event.h"
#include "core/weak_ptr.h"
#include "gui_core/cursor.h"
#include "gui_core/layout_side.h"
#include "gui_core/win32/window_system_ms_windows.h"
#include "gui_core/windows.h"
#include "io/module.h"
#include "support/gui_core/flat_style.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/win32/desktop_input.h"

namespace {

/// Counts what reaches it.
class RRecorder : public RControl {
public:
    using RControl::RControl;

    bool ProcessEvent(const RSystemEvent& event) override {
        if (event.Kind == RSystemEvent::LeftButtonDown) ++Presses;
        if (event.Kind == RSystemEvent::LeftButtonUp) ++Releases;
        if (event.Kind == RSystemEvent::KeyDown) Keys.push_back(event.Key);
        if (event.Kind == RSystemEvent::Character) Characters.push_back(event.CodeUnit);
        return RControl::ProcessEvent(event);
    }

    int32_t Presses = 0;
    int32_t Releases = 0;
    std::vector<RKey> Keys;
    std::u16string Characters;
};

/// Handles messages as a host's own loop does, which never runs the framework's queue itself, until `done` or a hang is
/// certain.
bool PumpAsHostUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMilliseconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
    return done();
}

/// Takes dropped files.
class RDropTarget : public RControl {
public:
    using RControl::RControl;

    bool OnCommand(const RStringList& files) override {
        Dropped = files;
        return true;
    }

    RStringList Dropped;
};

/// A drop of the explorer's kind, with `names` in it.
HGLOBAL MakeDrop(const std::vector<std::wstring>& names) {
    size_t characters = 1;
    for (const std::wstring& name : names) characters += name.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(drop + 1);
    for (const std::wstring& name : names) {
        std::copy(name.begin(), name.end(), text);
        text += name.size() + 1;
    }
    GlobalUnlock(memory);
    return memory;
}

class WindowSystemDesktop : public testing::Test {
protected:
    WindowSystemDesktop() {
        RWindows::Start(*RModule::EnsureGlobalResources(), std::make_unique<RFlatStyle>(),
                        std::make_unique<RWindowSystemMSWindows>());
        Host = static_cast<HWND>(CreateHostWindow(L"SyncorTestHost"));
    }
    ~WindowSystemDesktop() override {
        if (RWindows::Find()) RWindows::Stop();
        DestroyHostWindow(Host, L"SyncorTestHost");
    }

    /// A window embedded in the host, holding one button that records what the mouse does to it.
    struct REmbeddedRecorder {
        RWindowPtr<RTestWindow> Window;
        RRecorder& Recorder;
    };

    /// Shows a window of 220 x 160 embedded in the host, filled by one recording button.
    REmbeddedRecorder ShowEmbeddedRecorder() {
        auto window = MakeWindow<RTestWindow>("Embedded", RSize{220, 160});
        auto& recorder = window->AddLayout<RLayoutVertical>().Add<RRecorder>("recorder");
        recorder.SetControlType(RControlType::Button);
        window->ClearFlag(RControlFlag::MoveToScreenCenter);
        window->SetHostWindow(Host);
        // Inside the host the window stands at its client area's corner.
        window->SetNativeRect({0, 0, 219, 159});
        window->Show();
        return {std::move(window), recorder};
    }

    HWND Host = nullptr;
};

TEST_F(WindowSystemDesktop, EmbeddedWindowTakesInputResizesAndShowsItsImage) {
    ASSERT_NE(Host, nullptr);
    auto [window, recorder] = ShowEmbeddedRecorder();
    auto* handle = static_cast<HWND>(RWindows::Get().GetWindowSystem().GetNativeHandle(*window));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetParent(handle), Host);
    EXPECT_NE(GetWindowLongW(handle, GWL_STYLE) & WS_CHILD, 0);
    PumpUntilQuiet();

    // A click of the pointer, as the user makes it.
    const RRect cell = recorder.GetRectInParent();
    POINT point{cell.Left + cell.GetWidth() / 2, cell.Top + cell.GetHeight() / 2};
    ClientToScreen(handle, &point);
    RunInputTool(L"mousemove " + std::to_wstring(point.x) + L" " + std::to_wstring(point.y) + L" click 1");
    EXPECT_TRUE(PumpUntil([&] { return recorder.Releases > 0; }))
        << point.x << "," << point.y << " " << cell.Left << "," << cell.Top;
    EXPECT_EQ(recorder.Presses, 1);

    recorder.Activate();
    RunInputTool(L"key a");
    EXPECT_TRUE(PumpUntil([&] { return !recorder.Characters.empty(); }));
    EXPECT_EQ(recorder.Characters, u"a");
    EXPECT_FALSE(recorder.Keys.empty());

    window->SetSize({300, 210});
    RECT client{};
    PumpUntil([&] {
        GetClientRect(handle, &client);
        return client.right == 300 && client.bottom == 210;
    });
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 210);
    EXPECT_EQ(recorder.GetWidth(), 300 - 2 * RFlatStyle::kFrame);

    // What the screen shows is the window's image.
    RBitmap image;
    RWindows::Get().GetWindowSystem().CaptureWindowImage(*window, image);
    ASSERT_EQ(image.GetSize(), window->GetSize());
    int32_t different = -1;
    // The display shows the image once the window has painted, which a busy machine takes a while to do.
    PumpUntil([&] {
        const RBitmap shown = ReadScreen(handle);
        if (shown.GetSize() != image.GetSize()) return false;
        different = 0;
        for (int32_t y = 0; y < image.GetHeight(); ++y) {
            for (int32_t x = 0; x < image.GetWidth(); ++x) {
                if (shown.GetRow(y)[x] != image.GetRow(y)[x].WithAlpha(255)) ++different;
            }
        }
        return different == 0;
    });
    EXPECT_EQ(different, 0);

    // Closing and stopping the GUI leave no window class behind.
    wchar_t className[64] = {};
    GetClassNameW(handle, className, 64);
    window.reset();
    EXPECT_FALSE(IsWindow(handle));
    RWindows::Stop();
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), className, &info));
}

/// A pass over the queue runs only what was queued when it began; what its events queue, and what other threads queue
/// meanwhile, runs in later passes that the window system starts by itself, inside a host's loop, with no input.
TEST_F(WindowSystemDesktop, EverythingQueuedDuringAPassRunsWithoutFurtherInput) {
    ASSERT_NE(Host, nullptr);
    auto window = MakeWindow<RTestWindow>("Embedded", RSize{120, 80});
    window->ClearFlag(RControlFlag::MoveToScreenCenter);
    window->SetHostWindow(Host);
    window->Show();
    PumpUntilQuiet();

    constexpr int32_t kChain = 40;
    constexpr int32_t kFromThread = 40;
    int32_t chained = 0;
    std::atomic<int32_t> fromThread = 0;
    REvent<> chain;
    REvent<> other;
    std::atomic<bool> passRunning = false;
    std::atomic<bool> posted = false;
    chain.Connect([&] {
        // The other thread posts all of its events while this pass runs, however slowly the machine lets it: what
        // it posts later, once the queue is empty, waits for whoever asks for a pass, as the window system requires.
        if (!passRunning.exchange(true)) {
            while (!posted) Sleep(1);
        }
        if (++chained < kChain) chain.Post({});
    });
    other.Connect([&] { ++fromThread; });
    std::thread poster([&] {
        while (!passRunning) Sleep(1);
        for (int32_t index = 0; index < kFromThread; ++index) {
            other.Post({});
            if (index == 0) RWindows::Get().SetEventsPending();
        }
        posted = true;
    });
    chain.Post({});
    RWindows::Get().SetEventsPending();
    EXPECT_TRUE(PumpAsHostUntil([&] { return chained == kChain && fromThread == kFromThread; }))
        << chained << " chained, " << fromThread << " from the other thread";
    poster.join();
}

void CALLBACK QuitSoon(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    PostQuitMessage(3);
}

TEST_F(WindowSystemDesktop, DroppedFilesKeepTheirWholeNames) {
    auto window = MakeWindow<RTestWindow>("Drop", RSize{200, 150});
    auto& target = window->AddLayout<RLayoutVertical>().Add<RDropTarget>("target");
    target.SetFlag(RControlFlag::AcceptsDroppedFiles);
    window->SetFlag(RControlFlag::AcceptsDroppedFiles);
    window->ClearFlag(RControlFlag::MoveToScreenCenter);
    window->SetNativeRect({100, 100, 299, 249});
    window->Show();
    SetCursorPos(200, 180);
    auto* handle = static_cast<HWND>(RWindows::Get().GetWindowSystem().GetNativeHandle(*window));
    const std::wstring longName = L"C:\\" + std::wstring(1500, L'x') + L".wav";
    PostMessageW(handle, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\a.wav", longName})), 0);
    EXPECT_TRUE(PumpUntil([&] { return target.Dropped.GetCount() == 2; }));
    ASSERT_EQ(target.Dropped.GetCount(), 2);
    EXPECT_EQ(target.Dropped[1].GetLength(), static_cast<int32_t>(longName.size()));
}

TEST_F(WindowSystemDesktop, StyleCursorsBecomeSystemCursorsOnce) {
    RCursor cursor;
    cursor.Image = std::make_unique<RBitmap>(RSize{16, 16});
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) cursor.Image->GetRow(y)[x] = RColor{0, 0, 255, uint8_t(x * 16)};
    }
    cursor.HotSpot = {3, 4};
    RWindowSystem& system = RWindows::Get().GetWindowSystem();
    system.SetCursor(&cursor, RStdCursor::Arrow);
    ASSERT_NE(cursor.SystemCursor, nullptr);
    const RObject* made = cursor.SystemCursor.get();
    system.SetCursor(&cursor, RStdCursor::Arrow);
    EXPECT_EQ(cursor.SystemCursor.get(), made);
    EXPECT_NE(GetCursor(), nullptr);
    // Without a picture the system's own shape stands in.
    system.SetCursor(nullptr, RStdCursor::IBeam);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_IBEAM));
}

/// The quit that a host posts must reach the host's own loop, through ours.
TEST_F(WindowSystemDesktop, LoopsHandTheQuitOn) {
    RWindowSystem& system = RWindows::Get().GetWindowSystem();
    MSG message{};
    PostQuitMessage(2);
    system.ProcessMessages();
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 2u);

    auto dialog = MakeWindow<RTestWindow>("Dialog", RSize{120, 80});
    SetTimer(nullptr, 0, 50, QuitSoon);
    EXPECT_EQ(dialog->ShowModal(nullptr), RModalValue::None);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);

    // A foreign control and a dead control's timer are harmless.
    auto* handle = static_cast<HWND>(system.GetNativeHandle(*dialog));
    PostMessageW(handle, RWindowSystemMSWindows::kInvalidate, 0, 0x1234);
    RControl& ticking = dialog->Add<RControl>("ticking");
    system.SetTimer(ticking, 1);
    dialog->DeleteChild(ticking);
    Sleep(20);
    system.ProcessMessages();
    const RWeakPtr<RControl> watched(dialog.get());
    RControl* raw = dialog.get();
    SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            if (window->GetWindowState().IsOpenAsDialog()) window->EndModal(RModalValue::Ok);
        }
    });
    EXPECT_EQ(raw->ShowModal(nullptr), RModalValue::Ok);
    EXPECT_TRUE(watched);
}

/// What is left of the click that closed a window (its release, the second click of a double click) must not fall
/// through to the window behind: within 100 ms after a window hides, mouse input is swallowed where the window stood,
/// and elsewhere when it was made within 100 ms after the input that came before the hiding. A click that the user
/// made later elsewhere, while the thread was still busy with the one that closed the window, is the user's next
/// click and reaches its control.
TEST_F(WindowSystemDesktop, OnlyWhatIsLeftOfTheClosingClickIsSwallowed) {
    ASSERT_NE(Host, nullptr);
    auto [window, recorder] = ShowEmbeddedRecorder();
    auto dialog = MakeWindow<RTestWindow>("Dialog", RSize{120, 80});
    dialog->ClearFlag(RControlFlag::MoveToScreenCenter);
    dialog->Show();
    dialog->SetNativeRect({700, 500, 819, 579});
    PumpUntilQuiet();

    // The click is made, and the dialog closes before the thread comes to the click.
    const RRect cell = recorder.GetRectInParent();
    POINT point{cell.Left + cell.GetWidth() / 2, cell.Top + cell.GetHeight() / 2};
    ClientToScreen(static_cast<HWND>(RWindows::Get().GetWindowSystem().GetNativeHandle(*window)), &point);
    SetCursorPos(point.x, point.y);
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) input.type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, inputs, sizeof(INPUT)), 2u);
    dialog->CloseWindow();
    EXPECT_TRUE(PumpUntil([&] { return recorder.Releases > 0; }));
    EXPECT_EQ(recorder.Presses, 1);

    // Input within 100 ms of the hiding: the user's own times of the input are those of the messages.
    auto& windows = static_cast<RWindowSystemMSWindows&>(RWindows::Get().GetWindowSystem());
    dialog->Show();
    constexpr uint32_t kClosingClick = 0xFFFFFFF0;  // The messages' clock may wrap meanwhile.
    windows.NoteMouseInput(kClosingClick);
    dialog->CloseWindow();
    const RPoint inside{750, 540};
    const RPoint outside{point.x, point.y};
    EXPECT_TRUE(windows.IsMouseIgnored(kClosingClick + 60, outside));
    EXPECT_TRUE(windows.IsMouseIgnored(kClosingClick + 400, inside));
    EXPECT_FALSE(windows.IsMouseIgnored(kClosingClick + 400, outside));

    // A popup that a click elsewhere closes, through the focus that the click takes, goes before that click comes to
    // be handled, however long the pointer had rested there: the click is swallowed wherever it lies.
    auto popup = MakeWindow<RTestWindow>("Popup", RSize{120, 80});
    popup->ClearFlag(RControlFlag::MoveToScreenCenter);
    popup->SetFlag(RControlFlag::CloseOnFocusLoss);
    popup->ShowModeless(nullptr);
    popup->SetNativeRect({700, 500, 819, 579});
    popup->Activate();
    ASSERT_TRUE(PumpUntil([&] { return popup->HasInputFocus(); }));
    windows.NoteMouseInput(kClosingClick);
    SetFocus(static_cast<HWND>(windows.GetNativeHandle(*window)));
    EXPECT_TRUE(PumpUntil([&] { return !popup->IsShown(); }));
    EXPECT_TRUE(windows.IsMouseIgnored(kClosingClick + 400, outside));
}

}  // namespace
