/*
 * Plays the window system inside the test process: a native window is just a descriptor with a
 * screen rectangle and a back buffer, and the test acts as user and clock. Most input methods
 * dispatch an event and then call FinishMessage, which runs queued events and paints what is
 * pending, so the test sees a settled state. Handlers may destroy windows, hence the weak pointers
 * around dispatches. AdvanceTime fires the timers, and the loops run queued steps in place of real
 * messages. The pointer position, held buttons, active window and capture are shared by all of
 * this.
 */
#include "support/gui_core/offscreen_window_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/event_base.h"
#include "core/exception.h"
#include "core/string_list.h"
#include "gui_core/control.h"
#include "gui_core/windows.h"
#include "support/graphics/pictures.h"

namespace {

// Any button other than the right and middle ones counts as the left.
RSystemEvent::EventKind PressKind(RModifier button) {
    if (button == RModifier::RightButton) return RSystemEvent::RightButtonDown;
    return button == RModifier::MiddleButton ? RSystemEvent::MiddleButtonDown : RSystemEvent::LeftButtonDown;
}

RSystemEvent::EventKind Shifted(RSystemEvent::EventKind kind, int32_t by) {
    return static_cast<RSystemEvent::EventKind>(static_cast<int32_t>(kind) + by);
}

// Both distances are measured on the left button but applied to all three, so the down, up and
// double-click kinds of every button must keep the same spacing in the enumeration.
constexpr int32_t kToRelease = RSystemEvent::LeftButtonUp - RSystemEvent::LeftButtonDown;
constexpr int32_t kToDoubleClick = RSystemEvent::LeftDoubleClick - RSystemEvent::LeftButtonDown;
/// The chains of posts that the tests raise are shorter; a thread that keeps posting has its turn at the next message.
constexpr int32_t kMostPassesAtOnce = 16;

}  // namespace

ROffscreenWindowSystem::Descriptor& ROffscreenWindowSystem::GetDescriptorOf(const RControl& window) const {
    // The cast relies on the descriptor having come from CreateNativeWindow of this class.
    auto* descriptor = static_cast<Descriptor*>(window.GetDescriptor());
    if (!descriptor) RThrow(RErrorCode::InvalidArgument, "{0} has no native window.", window.GetId());
    return *descriptor;
}

std::vector<RControl*> ROffscreenWindowSystem::GetWindows() const {
    // Without an owner there are no windows to list.
    return Owner ? Owner->GetTopWindows() : std::vector<RControl*>{};
}

// The screen

RRect ROffscreenWindowSystem::GetWorkArea(std::optional<RPoint> point) const {
    // Without a point the first area is the answer, so the list must not be empty.
    if (!point) return WorkAreas.front();
    const auto distance = [&](const RRect& area) {
        // The distance is 0 inside the area. A point 30 to the right of it and level with it gives
        // 30 * 30 = 900. The 64-bit values keep the differences of 32-bit coordinates from
        // overflowing.
        const int64_t dx = std::max({int64_t{area.Left} - point->X, int64_t{point->X} - area.Right, int64_t{0}});
        const int64_t dy = std::max({int64_t{area.Top} - point->Y, int64_t{point->Y} - area.Bottom, int64_t{0}});
        return dx * dx + dy * dy;
    };
    // When two areas are equally near, the earlier one in the list wins.
    return *std::min_element(WorkAreas.begin(), WorkAreas.end(),
                             [&](const RRect& a, const RRect& b) { return distance(a) < distance(b); });
}

// The picture

RBitmap ROffscreenWindowSystem::Capture(RControl& window) {
    RBitmap image;
    CaptureWindowImage(window, image);
    return image;
}

RBitmap ROffscreenWindowSystem::GetImage(RControl& window) {
    // Pending areas are painted first, as the buffer would otherwise show an older state.
    UpdateWindow(window);
    const RBitmap& buffer = GetDescriptorOf(window).BackBuffer;
    RBitmap image(buffer.GetSize());
    for (int32_t y = 0; y < buffer.GetHeight(); ++y) {
        // Every pixel is made opaque, so comparing two images does not depend on the alpha left in
        // the buffer.
        for (int32_t x = 0; x < buffer.GetWidth(); ++x) image.GetRow(y)[x] = buffer.GetRow(y)[x].WithAlpha(kOpaque);
    }
    return image;
}

void ROffscreenWindowSystem::SavePicture(RControl& window, const std::string& name) {
    ::SavePicture(Capture(window), name);
}

// Input

void ROffscreenWindowSystem::FinishMessage() {
    // Like the wake-up messages that a pass leaving events behind posts: what the handlers posted runs as well, while a
    // thread that keeps posting cannot keep the test here.
    for (int32_t pass = 0; pass < kMostPassesAtOnce && REventProcessor::Global().HasQueuedEvents(); ++pass) {
        RExecuteQueuedEvents();
    }
    const std::vector<RControl*> windows = GetWindows();
    // Painting one window can destroy another, so the loop runs over weak copies instead of the
    // raw list.
    for (const RWeakPtr<RControl>& window : std::vector<RWeakPtr<RControl>>(windows.begin(), windows.end())) {
        // The descriptor is checked first because GetDescriptorOf throws for a window without one.
        if (window && window->GetDescriptor() && !GetDescriptorOf(*window).PendingPaint.IsEmpty()) {
            UpdateWindow(*window);
        }
    }
}

bool ROffscreenWindowSystem::SendMouse(RControl& target, RSystemEvent::EventKind kind, RPoint point, RModifiers keys) {
    const RWeakPtr<RControl> window(&target);
    // The pointer is kept in screen coordinates and moves even when the input is then refused.
    Pointer = GetDescriptorOf(target).ScreenRect.GetTopLeft() + point;
    if (!IsMouseInputEnabled()) return false;
    // An open dialog keeps the mouse from the windows that it blocks; a press brings the dialog forward.
    if (RControl* blocking = target.GetBlockingWindow(); blocking && blocking != &target) {
        if (RSystemEvent{.Kind = kind}.IsButtonDown()) target.SetFocusToWindow();
        FinishMessage();
        return false;
    }
    // Input goes to the window that holds the capture, in its coordinates.
    RControl* receiver = CapturedWindow ? CapturedWindow.Get() : &target;
    // With the target at (100, 100), point (10, 20) is (110, 120) on the screen. A capturing
    // window at (50, 50) then receives (60, 70).
    const RPoint position = Pointer - GetDescriptorOf(*receiver).ScreenRect.GetTopLeft();
    const RWeakPtr<RControl> watched(receiver);
    const bool handled =
        receiver->DispatchEvent({.Kind = kind, .Position = position, .Modifiers = GetMouseButtons() | keys});
    const bool outside = !RRect::FromSize(GetDescriptorOf(target).ScreenRect.GetSize()).Contains(point);
    // A leave event follows only a move that ends outside the target while no window holds the
    // capture. A capturing window goes on receiving moves from outside, so it has not been left.
    if (watched && kind == RSystemEvent::MouseMove && outside && !CapturedWindow && watched->IsMouseInside()) {
        watched->DispatchEvent({.Kind = RSystemEvent::MouseLeave, .Position = position});
    }
    FinishMessage();
    // The result is false when the handlers destroyed the target, even if they handled the event.
    return handled && window;
}

bool ROffscreenWindowSystem::MoveMouse(RControl& window, RPoint point) {
    return SendMouse(window, RSystemEvent::MouseMove, point, {});
}

bool ROffscreenWindowSystem::Press(RControl& window, RPoint point, RModifier button, RModifiers keys) {
    const RWeakPtr<RControl> watched(&window);
    // Recorded before the activation and the dispatch, so the handlers of both already find the
    // button held.
    Buttons |= RModifiers(button).ToBits();
    // As on a desktop, a press activates the window before it arrives. A window blocked by a
    // dialog is not activated here.
    if (window.GetDescriptor() && window.GetBlockingWindow() == nullptr && ActiveWindow.Get() != &window) {
        Activate(window);
    }
    // Losing or gaining the focus may have destroyed the window, in which case there is nothing
    // left to press.
    return watched && SendMouse(window, PressKind(button), point, keys);
}

bool ROffscreenWindowSystem::Release(RControl& window, RPoint point, RModifier button, RModifiers keys) {
    // Cleared before the dispatch, so the button no longer counts as held when its release
    // arrives.
    Buttons &= static_cast<uint8_t>(~RModifiers(button).ToBits());
    return SendMouse(window, Shifted(PressKind(button), kToRelease), point, keys);
}

void ROffscreenWindowSystem::Click(RControl& window, RPoint point, RModifier button) {
    const RWeakPtr<RControl> watched(&window);
    Press(window, point, button);
    // The press alone may have closed the window.
    if (watched) Release(window, point, button);
}

bool ROffscreenWindowSystem::DoubleClick(RControl& window, RPoint point, RModifier button) {
    // Sends only the double-click event and leaves the held buttons as they are. A test that needs
    // the clicks around it sends them itself.
    return SendMouse(window, Shifted(PressKind(button), kToDoubleClick), point, {});
}

bool ROffscreenWindowSystem::Wheel(RControl& window, RPoint point, int32_t delta) {
    Pointer = GetDescriptorOf(window).ScreenRect.GetTopLeft() + point;
    // Unlike the other mouse input, the wheel ignores the capture and goes to the given window,
    // and over a blocked window it does not bring the dialog forward.
    if (!IsMouseInputEnabled() || window.GetBlockingWindow()) return false;
    const bool handled = window.DispatchEvent(
        {.Kind = RSystemEvent::MouseWheel, .Position = point, .Modifiers = GetMouseButtons(), .WheelDelta = delta});
    FinishMessage();
    return handled;
}

RControl* ROffscreenWindowSystem::FindFocusWindow() const {
    // The active window comes first. Only without one are the top windows searched for the one
    // that has the input focus.
    if (ActiveWindow) return ActiveWindow.Get();
    for (RControl* window : GetWindows()) {
        if (window->HasInputFocus()) return window;
    }
    return nullptr;
}

bool ROffscreenWindowSystem::PressKey(RKey key, RModifiers keys) {
    RControl* window = FindFocusWindow();
    if (!window || !IsKeyboardInputEnabled()) return false;
    const RWeakPtr<RControl> watched(window);
    const bool handled = window->DispatchEvent({.Kind = RSystemEvent::KeyDown, .Modifiers = keys, .Key = key});
    FinishMessage();
    // The key-up goes to the window that got the key-down, even if the focus has moved since, and
    // is left out if that window is gone. The result tells only about the key-down.
    if (watched) watched->DispatchEvent({.Kind = RSystemEvent::KeyUp, .Modifiers = keys, .Key = key});
    FinishMessage();
    return handled;
}

bool ROffscreenWindowSystem::TypeCharacter(char16_t codeUnit) {
    RControl* window = FindFocusWindow();
    if (!window || !IsKeyboardInputEnabled()) return false;
    const bool handled = window->DispatchEvent({.Kind = RSystemEvent::Character, .CodeUnit = codeUnit});
    FinishMessage();
    return handled;
}

void ROffscreenWindowSystem::TakeCaptureAway() {
    // The capture is cleared before the window is told, so a handler finds no capture, and one
    // that it takes anew is kept.
    const RWeakPtr<RControl> window = std::exchange(CapturedWindow, nullptr);
    if (window) window->OnCaptureLost();
    FinishMessage();
}

void ROffscreenWindowSystem::HoldKeys(RModifiers keys) {
    // Replaces the held keys and keeps the held mouse buttons: with the left button and Shift
    // down, HoldKeys of Control leaves the left button and Control. Mouse buttons in the argument
    // are ignored.
    Buttons = static_cast<uint8_t>((Buttons & kMouseButtons.ToBits()) | keys.Without(kMouseButtons).ToBits());
}

bool ROffscreenWindowSystem::DropFiles(RControl& window, RPoint point, const RStringList& files) {
    // The pointer moves even if the window then turns the files down.
    Pointer = GetDescriptorOf(window).ScreenRect.GetTopLeft() + point;
    if (!window.HasFlag(RControlFlag::AcceptsDroppedFiles)) return false;
    const bool taken = window.DropFiles(files);
    FinishMessage();
    return taken;
}

// Time

void ROffscreenWindowSystem::AdvanceTime(int32_t milliseconds) {
    // With one timer of 30 ms set at 0, advancing by 100 fires it at 30, 60 and 90, leaves the
    // time at 100 and the next turn due at 120.
    const int64_t end = Now + milliseconds;
    for (;;) {
        // Done on every turn, since a handler can destroy controls that still have timers.
        std::erase_if(Timers, [](const auto& entry) { return !entry.second.Control; });
        // The search starts again each time because handlers can set, change and remove timers.
        auto next = std::min_element(Timers.begin(), Timers.end(),
                                     [](const auto& a, const auto& b) { return a.second.Due < b.second.Due; });
        if (next == Timers.end() || next->second.Due > end) break;
        // The clock stands at the due time while the handler runs, so a timer set there counts
        // from that moment and can still fire within this call.
        Now = next->second.Due;
        // The next turn is fixed before the handler runs, because the handler may remove this
        // timer, after which the iterator must not be used.
        next->second.Due += next->second.Interval;
        const RWeakPtr<RControl> control = next->second.Control;
        if (control) control->OnIdle();
        FinishMessage();
    }
    Now = end;
}

int32_t ROffscreenWindowSystem::GetTimerInterval(const RControl& control) const {
    const auto found = Timers.find(&control);
    return found == Timers.end() ? 0 : found->second.Interval;
}

void ROffscreenWindowSystem::SetTimer(RControl& control, int32_t milliseconds) {
    // An interval below 1 stops the timer, and stopping one that is not set does nothing.
    if (milliseconds < 1) {
        Timers.erase(&control);
    } else {
        // Setting a running timer again replaces it, so its wait starts over from the present
        // time.
        Timers[&control] = {
            .Control = RWeakPtr<RControl>(&control), .Interval = milliseconds, .Due = Now + milliseconds};
    }
}

// Loops

bool ROffscreenWindowSystem::RunStep() {
    if (Steps.empty()) return false;
    // The step leaves the queue before it runs, since it may add steps or enter a modal loop that
    // takes the next ones.
    const Step step = std::move(Steps.front());
    Steps.pop_front();
    step();
    return true;
}

int32_t ROffscreenWindowSystem::ProcessMessages() {
    // Asked before FinishMessage, which empties the queue. The result says whether there was work,
    // not how much.
    const bool any = REventProcessor::Global().HasQueuedEvents();
    FinishMessage();
    return any ? 1 : 0;
}

void ROffscreenWindowSystem::RunModalLoop(RControl& /*window*/, const std::function<bool()>& hasEnded) {
    ++ModalDepth;
    FinishMessage();
    while (!hasEnded() && !Quitting) {
        // Nested loops draw on the same queue, so steps queued after the one that opens a dialog
        // serve that dialog first. An empty queue fails the test instead of waiting forever.
        if (!RunStep()) {
            ADD_FAILURE() << "A modal loop ran out of steps at depth " << ModalDepth;
            break;
        }
        FinishMessage();
    }
    --ModalDepth;
}

void ROffscreenWindowSystem::RunMessageLoop() {
    // Running out of steps simply ends this loop, whereas a modal loop reports a failure.
    FinishMessage();
    while (!Quitting && RunStep()) FinishMessage();
}

// Native windows

std::unique_ptr<RWindowDescriptor> ROffscreenWindowSystem::CreateNativeWindow(RControl& /*window*/, RControl* owner,
                                                                              const RString& title, bool taskBarButton,
                                                                              const RRect& screenRect) {
    // The flag is reset as it is read, so only one creation fails and the next one works again.
    if (std::exchange(FailNextCreation, false)) RThrow(RErrorCode::CannotOpen, "Could not create the window.");
    auto descriptor = std::make_unique<Descriptor>();
    descriptor->Owner = owner;
    descriptor->ScreenRect = screenRect;
    descriptor->Title = title;
    descriptor->TaskBarButton = taskBarButton;
    return descriptor;
}

void ROffscreenWindowSystem::DestroyNativeWindow(RControl& window) {
    // Neither the capture nor the activation may outlast the native window. Both are dropped
    // without telling the window.
    if (CapturedWindow.Get() == &window) CapturedWindow = nullptr;
    if (ActiveWindow.Get() == &window) ActiveWindow = nullptr;
}

void ROffscreenWindowSystem::SetOwner(RControl& window, RControl* owner, bool /*apply*/) {
    GetDescriptorOf(window).Owner = owner;
}

void ROffscreenWindowSystem::EmbedInto(RControl& window, void* host) {
    GetDescriptorOf(window).Host = host;
}

void* ROffscreenWindowSystem::GetNativeHandle(const RControl& window) const {
    return window.GetDescriptor();
}

void ROffscreenWindowSystem::SetTitle(RControl& window) {
    GetDescriptorOf(window).Title = window.GetText();
}

void ROffscreenWindowSystem::SetWindowRegion(RControl& window, const RAlphaMask& /*shape*/) {
    GetDescriptorOf(window).HasRegion = true;
}

void ROffscreenWindowSystem::PlaceNative(RControl& window, std::optional<RPoint> position, std::optional<RSize> size) {
    RRect& rect = GetDescriptorOf(window).ScreenRect;
    // A missing part keeps its present value, so a call with only a size leaves the top left
    // corner in place.
    rect = RRect::FromSize(position.value_or(rect.GetTopLeft()), size.value_or(rect.GetSize()));
}

void ROffscreenWindowSystem::ShowNative(RControl& window) {
    Descriptor& descriptor = GetDescriptorOf(window);
    descriptor.Visible = true;
    descriptor.Minimized = false;
    // As a shown top-level window, it comes to the front with the input focus.
    Activate(window);
}

void ROffscreenWindowSystem::HideNativeWindow(RControl& window) {
    GetDescriptorOf(window).Visible = false;
    // No focus event is sent here, and no other window becomes active in its place.
    if (ActiveWindow.Get() == &window) ActiveWindow = nullptr;
    if (CapturedWindow.Get() == &window) CapturedWindow = nullptr;
}

void ROffscreenWindowSystem::Activate(RControl& window) {
    // Repeated activation sends no second focus event.
    if (ActiveWindow.Get() == &window) return;
    // The new window is already active when the old one hears of its loss, so a handler that asks
    // sees the new state.
    const RWeakPtr<RControl> previous = std::exchange(ActiveWindow, RWeakPtr<RControl>(&window));
    const RWeakPtr<RControl> next(&window);
    if (previous) previous->DispatchEvent({.Kind = RSystemEvent::Focus, .Gained = false, .Other = next.Get()});
    // The handler of the old window may have destroyed this one or activated another. The gain is
    // then not reported, as it would no longer be true.
    if (next && ActiveWindow.Get() == next.Get()) {
        next->DispatchEvent({.Kind = RSystemEvent::Focus, .Gained = true, .Other = previous.Get()});
    }
}

void ROffscreenWindowSystem::InvalidateRect(RControl& window, const RRect& rect) {
    Descriptor& descriptor = GetDescriptorOf(window);
    // Areas gather in one rectangle until the next update, while the counter goes up on each call.
    descriptor.PendingPaint = descriptor.PendingPaint.Union(rect);
    ++descriptor.Invalidations;
}

void ROffscreenWindowSystem::UpdateWindow(RControl& window) {
    Descriptor& descriptor = GetDescriptorOf(window);
    // The pending area is cleared before painting, so what is invalidated during the painting
    // stays pending for a later update. Without a pending area nothing is painted or counted.
    if (std::exchange(descriptor.PendingPaint, {}).IsEmpty()) return;
    ++descriptor.Paints;
    window.PaintDirtyAreas();
}

// The last window to ask gets the capture. A release by a window that does not hold it is ignored,
// so it cannot take the capture from another.
void ROffscreenWindowSystem::SetMouseCapture(RControl& window, bool capture) {
    if (capture) {
        CapturedWindow = RWeakPtr<RControl>(&window);
    } else if (CapturedWindow.Get() == &window) {
        CapturedWindow = nullptr;
    }
}

RPoint ROffscreenWindowSystem::GetCursorPos(const RControl& window) const {
    // The result is relative to the given window and is negative when the pointer lies to the left
    // of it or above it.
    return Pointer - GetDescriptorOf(window).ScreenRect.GetTopLeft();
}

void ROffscreenWindowSystem::SetCursorPos(RControl& window, RPoint point) {
    // Only the stored position changes. No mouse move is sent, so handlers do not run.
    Pointer = GetDescriptorOf(window).ScreenRect.GetTopLeft() + point;
}
