// clang-format off
#include <windows.h>
// clang-format on

#include "core/event_base.h"
#include "gui_core/control.h"
#include "gui_core/win32/window_system_ms_windows.h"

namespace {

constexpr int32_t kMostMessagesAtOnce = 1024;
/// Paints, timers and wake-ups can come without end; after this many in a row the queue counts as empty.
constexpr int32_t kMostIdleMessagesInARow = 10;

bool IsIdleMessage(UINT message) {
    return message == WM_PAINT || message == WM_TIMER || message == RWindowSystemMSWindows::kWakeUp;
}

}  // namespace

void RWindowSystemMSWindows::ExecuteQueuedEvents() {
    RExecuteQueuedEvents();
    if (REventProcessor::Global().HasQueuedEvents()) PostWakeUp();
}

int32_t RWindowSystemMSWindows::ProcessMessages() {
    int32_t dispatched = 0;
    {
        const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
        int32_t idleInARow = 0;
        MSG message{};
        while (dispatched < kMostMessagesAtOnce) {
            // The host's quit stays in the queue, for the host's own loop.
            if (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) break;
            if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) break;
            TranslateMessage(&message);
            DispatchMessageW(&message);
            ++dispatched;
            idleInARow = IsIdleMessage(message.message) ? idleInARow + 1 : 0;
            if (idleInARow > kMostIdleMessagesInARow) break;
        }
    }
    ExecuteQueuedEvents();
    return dispatched;
}

void RWindowSystemMSWindows::RunModalLoop(RControl& /*window*/, const std::function<bool()>& hasEnded) {
    // The result is asked for before each message, so that none is fetched and then dropped.
    while (!hasEnded()) {
        MSG message{};
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // The quit belongs to the host's loop as well: hand it on.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        ExecuteQueuedEvents();
    }
}

void RWindowSystemMSWindows::RunMessageLoop() {
    const MessageLoopGuard counted(*this, MessageLoopGuard::Mode::Count);
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
        ExecuteQueuedEvents();
    }
}
