#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/lock.h"
#include "core/thread.h"
#include "gui_core/window_system.h"

/// The back end's record of one native window.
struct RMSWindowsWindowDescriptor : RWindowDescriptor {
    void* Handle = nullptr;  ///< The HWND.
    void* Host = nullptr;    ///< The host's window that this one is embedded in, or null.
};

/// The window system of Windows: one native window per top window, which shows the window's back buffer. Native
/// handles are `void*` here, so that no Windows header leaks into those that include this one.
class RWindowSystemMSWindows : public RWindowSystem {
public:
    /// The window procedure's private messages. All are posted.
    enum RPrivateMessage : uint32_t {
        kWakeUp = 1025,      ///< Nothing but the run of the posted events after it.
        kInvalidate = 1026,  ///< lParam: a control of the window, invalidated on the GUI thread.
        kShow = 1027,        ///< Shows the window for another thread.
    };

    RWindowSystemMSWindows();
    /// Unregisters the class. Every native window must be gone.
    ~RWindowSystemMSWindows() override;

    /// Registers the window class; throws when the system refuses.
    void Initialize(RWindows& owner) override;
    RString GetDescription() const override;
    RWindowSystemCapabilities GetCapabilities() const override { return {}; }
    RRect GetWorkArea(std::optional<RPoint> point) const override;

    std::unique_ptr<RWindowDescriptor> CreateNativeWindow(RControl& window, RControl* owner, const RString& title,
                                                          bool taskBarButton, const RRect& screenRect) override;
    void DestroyNativeWindow(RControl& window) override;
    void SetOwner(RControl& window, RControl* owner, bool apply) override;
    void EmbedInto(RControl& window, void* host) override;
    void* GetNativeHandle(const RControl& window) const override;
    void SetTitle(RControl& window) override;
    void SetWindowRegion(RControl& window, const RAlphaMask& shape) override;

    RRect GetWindowRect(const RControl& window) const override;
    void Minimize(RControl& window) override;
    bool IsMinimized(const RControl& window) const override;
    void DrawDragRectangle(const RRect& screenRect, bool draw) override;

    void ShowNative(RControl& window) override;
    bool IsWindowVisible(const RControl& window) const override;
    void Activate(RControl& window) override;
    RControl* GetActiveControl() const override;

    void InvalidateRect(RControl& window, const RRect& rect) override;
    void UpdateWindow(RControl& window) override;

    void SetMouseCapture(RControl& window, bool capture) override;
    void TrackMouseLeave(RControl& window, bool track) override;
    void SetCursor(RCursor* cursor, RStdCursor id) override;
    RPoint GetScreenCursorPos() const override;
    RPoint GetCursorPos(const RControl& window) const override;
    void SetCursorPos(RControl& window, RPoint point) override;
    RModifiers GetMouseButtons() const override;
    void SetTimer(RControl& control, int32_t milliseconds) override;

    int32_t ProcessMessages() override;
    void RunModalLoop(RControl& window, const std::function<bool()>& hasEnded) override;
    void RunMessageLoop() override;
    void Quit() override;
    /// On the GUI thread it posts the wake-up at once; other threads (the audio thread among them) only set a flag,
    /// which the wake-up thread turns into a message within 10 ms.
    void SendForceExecuteEvents() override;

    /// Keeps the time of a mouse message (its own, on the system's message clock) that came to a window.
    void NoteMouseInput(uint32_t inputTime);
    /// Whether mouse input that comes within 100 ms after a window's hiding, made at `inputTime` (a message's time) at
    /// `screenPoint`, is the rest of a click that closed a window, which must not fall through to the window behind:
    /// it lies where a hidden window stood, or it was made within 100 ms after the last input that had come before
    /// the hiding. A click made later elsewhere is the user's next one, made while the GUI thread was still busy with
    /// the one that closed the window. Clears the mark once the 100 ms are over.
    bool IsMouseIgnored(uint32_t inputTime, RPoint screenPoint);
    /// Marks the handling of a focus loss. A window that it hides went because the user clicked another window, and
    /// that click only comes to be handled afterwards, wherever the pointer had rested before: within the 100 ms it
    /// is swallowed wherever it lies, so that it does not fall through to the window behind. GUI thread only.
    void SetLosingFocus(bool losing) { LosingFocus = losing; }
    bool IsLosingFocus() const { return LosingFocus; }
    /// Copies the window's image to the screen; `paintContext` is the HDC of the paint message.
    void PaintWindow(RControl& window, const RRect& rect, void* paintContext);
    RWindows* GetOwner() const { return Owner; }
    /// Held while a paint message copies a back buffer to the screen.
    RLock& GetPaintLock() { return PaintLock; }

    /// Counts the framework's loops and window-system calls on the GUI thread; the window procedure runs the posted
    /// events only while none is running.
    class MessageLoopGuard {
    public:
        enum class Mode { Count, Check };
        /// Checking throws "MessageLoopCounter not available." on a thread other than the counting one.
        MessageLoopGuard(RWindowSystemMSWindows& system, Mode mode);
        ~MessageLoopGuard();
        MessageLoopGuard(const MessageLoopGuard&) = delete;
        MessageLoopGuard& operator=(const MessageLoopGuard&) = delete;

    private:
        RWindowSystemMSWindows& System;
        const Mode GuardMode;
    };
    bool IsMessageLoopRunning() const;
    /// One pass over the queued events. What was posted meanwhile gets a wake-up message of its own, so that the host's
    /// loop has its turn before it runs.
    void ExecuteQueuedEvents();

protected:
    void PlaceNative(RControl& window, std::optional<RPoint> position, std::optional<RSize> size) override;
    void HideNativeWindow(RControl& window) override;

private:
    /// Turns the flag of `SendForceExecuteEvents` into wake-up messages.
    class WakeUpThread : public RThread {
    public:
        explicit WakeUpThread(RWindowSystemMSWindows& system) : System(system) {}
        ~WakeUpThread() override { Stop(); }

    protected:
        int32_t Run() override;

    private:
        RWindowSystemMSWindows& System;
    };

    void PostWakeUp();
    void* GetHandle(const RControl& window) const;
    /// The top-level window that stands for `owner` natively, or null.
    void* GetOwnerHandle(const RControl* owner) const;

    RWindows* Owner = nullptr;
    void* Instance = nullptr;
    std::u16string ClassName;
    bool ClassRegistered = false;

    mutable RLock CounterLock;
    int32_t LoopCounter = 0;
    uint32_t CountingThread = 0;

    RLock PaintLock;

    /// The native windows, in order of creation. Read by the wake-up thread, so it changes under the lock only.
    mutable RLock HandlesLock;
    std::vector<void*> Handles;

    std::atomic<bool> EventsPending = false;
    /// When a window was last hidden, on the 32-bit millisecond clock; compared by elapsed time, so the clock may wrap.
    uint32_t HiddenAt = 0;
    /// Where the windows stood on the screen that were hidden while the mark was set.
    RRect HiddenRect;
    /// The time of the last mouse message, and of the last one before the latest hiding, on the messages' clock.
    uint32_t LastInputTime = 0;
    uint32_t InputBeforeHiding = 0;
    bool IgnoringMouse = false;
    bool LosingFocus = false;
    /// Whether a window that the mark covers was hidden by a focus loss.
    bool HiddenOnFocusLoss = false;
    std::unique_ptr<WakeUpThread> WakeUps;
};
