#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/weak_ptr.h"
#include "gui_core/window_system.h"

/// A window system without a screen, for tests. Windows are records with a rectangle and an image; input is made up by
/// the test and routed as the real window procedure routes it; time passes only when the test says so; modal loops
/// run a script of steps that the test queued beforehand. After each piece of input the posted events run and every
/// window with a pending paint is painted, as after a real message.
class ROffscreenWindowSystem : public RWindowSystem {
public:
    /// One step of a modal or message loop. A loop that is not ended after its last step fails the test and ends.
    using Step = std::function<void()>;

    struct Descriptor : RWindowDescriptor {
        RRect ScreenRect;
        RString Title;
        RControl* Owner = nullptr;
        void* Host = nullptr;
        bool Visible = false;
        bool Minimized = false;
        bool TaskBarButton = false;
        bool HasRegion = false;
        RRect PendingPaint;  ///< In the window's coordinates.
        int32_t Invalidations = 0;
        int32_t Paints = 0;
    };

    /// `workArea` is the primary monitor's.
    explicit ROffscreenWindowSystem(RRect workArea = {0, 0, 1279, 1023}) : WorkAreas{workArea} {}

    // The screen

    /// A further monitor with this work area, which must not overlap the others'.
    void AddMonitor(RRect workArea) { WorkAreas.push_back(workArea); }

    // The picture

    /// A window's image as `CaptureWindowImage` gives it, repainted in full.
    RBitmap Capture(RControl& window);
    /// The window's image after its pending paint, which covers only what was invalidated.
    RBitmap GetImage(RControl& window);
    /// Writes pictures/<name>.png in the build folder.
    void SavePicture(RControl& window, const std::string& name);

    // Input, in the window's coordinates. Each returns whether a control handled it.

    bool MoveMouse(RControl& window, RPoint point);
    bool Press(RControl& window, RPoint point, RModifier button = RModifier::LeftButton, RModifiers keys = {});
    bool Release(RControl& window, RPoint point, RModifier button = RModifier::LeftButton, RModifiers keys = {});
    /// Press and release at one point.
    void Click(RControl& window, RPoint point, RModifier button = RModifier::LeftButton);
    bool DoubleClick(RControl& window, RPoint point, RModifier button = RModifier::LeftButton);
    bool Wheel(RControl& window, RPoint point, int32_t delta);
    /// Key down and up, to the window that has the input focus.
    bool PressKey(RKey key, RModifiers keys = {});
    bool TypeCharacter(char16_t codeUnit);
    /// The native window loses the capture, as when another program takes it.
    void TakeCaptureAway();
    /// Drops files at the point.
    bool DropFiles(RControl& window, RPoint point, const RStringList& files);
    /// Holds the modifier keys in `keys` down, as `GetMouseButtons` reports them, and lets go of the others.
    void HoldKeys(RModifiers keys);

    // Time

    int64_t GetTime() const { return Now; }
    /// Fires every timer that falls due meanwhile, in order, and then what they posted.
    void AdvanceTime(int32_t milliseconds);

    // Loops

    /// Queues a step for the next modal or message loop that needs one.
    void Script(Step step) { Steps.push_back(std::move(step)); }
    size_t GetPendingSteps() const { return Steps.size(); }
    int32_t GetModalDepth() const { return ModalDepth; }
    bool HasQuit() const { return Quitting; }
    /// Wake-ups asked for by other threads.
    int32_t GetWakeUps() const { return WakeUps; }

    // What the controls asked for

    RControl* GetCapture() const { return CapturedWindow.Get(); }
    RStdCursor GetShownCursor() const { return ShownCursor; }
    RRect GetDragRectangle() const { return DragRectangle; }
    int32_t GetTimerInterval(const RControl& control) const;
    Descriptor& GetDescriptorOf(const RControl& window) const;
    /// The next `CreateNativeWindow` throws, as when the system refuses.
    bool FailNextCreation = false;
    /// Without it a control's shape decides when the mouse has left.
    RWindowSystemCapabilities Capabilities;

    // RWindowSystem

    void Initialize(RWindows& owner) override { Owner = &owner; }
    RString GetDescription() const override { return "Off-screen"; }
    RWindowSystemCapabilities GetCapabilities() const override { return Capabilities; }
    /// The work area of the monitor that holds the point, or of the nearest one.
    RRect GetWorkArea(std::optional<RPoint> point) const override;
    std::unique_ptr<RWindowDescriptor> CreateNativeWindow(RControl& window, RControl* owner, const RString& title,
                                                          bool taskBarButton, const RRect& screenRect) override;
    void DestroyNativeWindow(RControl& window) override;
    void SetOwner(RControl& window, RControl* owner, bool apply) override;
    void EmbedInto(RControl& window, void* host) override;
    void* GetNativeHandle(const RControl& window) const override;
    void SetTitle(RControl& window) override;
    void SetWindowRegion(RControl& window, const RAlphaMask& shape) override;
    RRect GetWindowRect(const RControl& window) const override { return GetDescriptorOf(window).ScreenRect; }
    void Minimize(RControl& window) override { GetDescriptorOf(window).Minimized = true; }
    bool IsMinimized(const RControl& window) const override { return GetDescriptorOf(window).Minimized; }
    void DrawDragRectangle(const RRect& screenRect, bool draw) override { DragRectangle = draw ? screenRect : RRect{}; }
    void ShowNative(RControl& window) override;
    bool IsWindowVisible(const RControl& window) const override { return GetDescriptorOf(window).Visible; }
    void Activate(RControl& window) override;
    RControl* GetActiveControl() const override { return ActiveWindow.Get(); }
    void InvalidateRect(RControl& window, const RRect& rect) override;
    void UpdateWindow(RControl& window) override;
    void SetMouseCapture(RControl& window, bool capture) override;
    void TrackMouseLeave(RControl&, bool) override {}
    void SetCursor(RCursor*, RStdCursor id) override { ShownCursor = id; }
    RPoint GetScreenCursorPos() const override { return Pointer; }
    RPoint GetCursorPos(const RControl& window) const override;
    void SetCursorPos(RControl& window, RPoint point) override;
    RModifiers GetMouseButtons() const override { return RModifiers::FromBits(Buttons.load()); }
    void SetTimer(RControl& control, int32_t milliseconds) override;
    int32_t ProcessMessages() override;
    void RunModalLoop(RControl& window, const std::function<bool()>& hasEnded) override;
    void RunMessageLoop() override;
    void Quit() override { Quitting = true; }
    void SendForceExecuteEvents() override { ++WakeUps; }

protected:
    void PlaceNative(RControl& window, std::optional<RPoint> position, std::optional<RSize> size) override;
    void HideNativeWindow(RControl& window) override;

private:
    struct Timer {
        RWeakPtr<RControl> Control;
        int32_t Interval = 0;
        int64_t Due = 0;
    };

    /// Runs what a message leaves behind: the posted events, then the pending paints.
    void FinishMessage();
    bool SendMouse(RControl& window, RSystemEvent::EventKind kind, RPoint point, RModifiers keys);
    RControl* FindFocusWindow() const;
    std::vector<RControl*> GetWindows() const;
    /// Runs the next step; false when none is left.
    bool RunStep();

    RWindows* Owner = nullptr;
    std::vector<RRect> WorkAreas;
    std::deque<Step> Steps;
    std::map<const RControl*, Timer> Timers;
    RWeakPtr<RControl> CapturedWindow;
    RWeakPtr<RControl> ActiveWindow;
    RPoint Pointer;
    std::atomic<uint8_t> Buttons = 0;
    RStdCursor ShownCursor = RStdCursor::Arrow;
    RRect DragRectangle;
    int64_t Now = 0;
    int32_t ModalDepth = 0;
    std::atomic<int32_t> WakeUps = 0;
    bool Quitting = false;
};
