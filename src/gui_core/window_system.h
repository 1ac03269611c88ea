#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/geometry.h"
#include "core/object.h"
#include "core/string.h"
#include "graphics/bitmap.h"
#include "graphics/bitmap_drawer.h"
#include "gui_core/system_event.h"

class RAlphaMask;
class RControl;
class RCursor;
class RWindows;

/// What a window system keeps for one native window; each back end derives its own. The window owns it.
class RWindowDescriptor : public RObject {
public:
    RBitmap BackBuffer;  ///< The window's image.
    RDrawerToRBitmap Drawer{BackBuffer};
    RRect RectBeforeMaximize;
    bool Maximized = false;
};

struct RWindowSystemCapabilities {
    bool ReportsMouseLeave = true;  ///< Without it a control's shape decides whether the mouse has left.
    bool LiveResize = true;         ///< Without it a frame drag shows an outline and resizes at its end.
};

/// The seam between controls and native windows. A back end supplies the pure operations; the others are the same
/// everywhere. `window` is always a top window with a native window. GUI thread only, unless a comment says otherwise.
class RWindowSystem : public RObject {
public:
    /// The calling thread becomes the GUI thread.
    virtual void Initialize(RWindows& owner) = 0;
    virtual RString GetDescription() const = 0;
    virtual RWindowSystemCapabilities GetCapabilities() const { return {}; }
    /// Of the monitor nearest to `point`, or of the primary one. Any thread.
    virtual RRect GetWorkArea(std::optional<RPoint> point) const = 0;
    /// Input that is disabled never reaches a control; a back end tests these before it builds an event. Any thread.
    void SetInputEnabled(bool mouse, bool keyboard);
    bool IsMouseInputEnabled() const { return MouseEnabled; }
    bool IsKeyboardInputEnabled() const { return KeyboardEnabled; }

    // A native window's life

    /// The window is hidden at first, and made with its owner (a top window, or null): a window always stands in front
    /// of its owner. Throws when the system refuses.
    virtual std::unique_ptr<RWindowDescriptor> CreateNativeWindow(RControl& window, RControl* owner,
                                                                  const RString& title, bool taskBarButton,
                                                                  const RRect& screenRect) = 0;
    /// Called by the dying window, which must get no more input. It deletes the descriptor afterwards.
    virtual void DestroyNativeWindow(RControl& window) = 0;
    /// The native window follows its new owner, or none; with `apply` it becomes a child of the owner's instead.
    virtual void SetOwner(RControl& window, RControl* owner, bool apply) = 0;
    /// Makes the window a child of the host's window, or with null a popup again.
    virtual void EmbedInto(RControl& window, void* host) = 0;
    virtual void* GetNativeHandle(const RControl& window) const = 0;
    /// Takes the title from the window's text.
    virtual void SetTitle(RControl& window) = 0;
    virtual void SetWindowRegion(RControl& window, const RAlphaMask& shape) = 0;

    // Place and size, in screen coordinates. The setters tell the control too.

    virtual RRect GetWindowRect(const RControl& window) const = 0;
    void SetWindowPosition(RControl& window, RPoint position);
    void SetWindowSize(RControl& window, RSize size);
    void SetWindowRect(RControl& window, const RRect& rect);
    void Maximize(RControl& window);
    void Restore(RControl& window);
    bool IsMaximized(const RControl& window) const;
    virtual void Minimize(RControl& window) = 0;
    virtual bool IsMinimized(const RControl& window) const = 0;
    virtual void DrawDragRectangle(const RRect& screenRect, bool draw) = 0;

    // Showing and activating

    /// Any thread.
    virtual void ShowNative(RControl& window) = 0;
    /// Also swallows clicks for a moment, so that none falls through to the window behind.
    void HideNative(RControl& window);
    virtual bool IsWindowVisible(const RControl& window) const = 0;
    /// Brings the window to the front and gives it the input focus.
    virtual void Activate(RControl& window) = 0;
    /// The foreground window, if it is one of ours.
    virtual RControl* GetActiveControl() const = 0;

    // Painting

    /// Asks for a paint message that covers `rect`, in the window's coordinates.
    virtual void InvalidateRect(RControl& window, const RRect& rect) = 0;
    /// Handles the pending paint message now.
    virtual void UpdateWindow(RControl& window) = 0;
    /// Draws into the whole of the window's image.
    RDrawer& GetWindowDrawer(RControl& window);
    /// Gives the window's image the window's size. True when it had to, and the image must then be painted anew.
    bool FitWindowImage(RControl& window);
    /// Frees the window's image; the next paint makes it again and paints all of it. For a hidden window.
    void ReleaseWindowImage(RControl& window);
    /// Repaints the window and copies its image, made opaque.
    void CaptureWindowImage(RControl& window, RBitmap& image);

    // Mouse and timers

    virtual void SetMouseCapture(RControl& window, bool capture) = 0;
    virtual void TrackMouseLeave(RControl& window, bool track) = 0;
    virtual void SetCursor(RCursor* cursor, RStdCursor id) = 0;
    virtual RPoint GetScreenCursorPos() const = 0;
    /// These two work in the window's coordinates.
    virtual RPoint GetCursorPos(const RControl& window) const = 0;
    virtual void SetCursorPos(RControl& window, RPoint point) = 0;
    /// Any thread.
    virtual RModifiers GetMouseButtons() const = 0;
    /// For `RControl::StartTimer`; `control` is any control of a native window. An interval below 1 stops the timer.
    virtual void SetTimer(RControl& control, int32_t milliseconds) = 0;

    // Message loops. Each also runs the posted events.

    /// Handles the waiting messages and returns their number.
    virtual int32_t ProcessMessages() = 0;
    /// Handles messages until `hasEnded`, which is asked before each, or until the application quits.
    /// `window` may be deleted meanwhile.
    virtual void RunModalLoop(RControl& window, const std::function<bool()>& hasEnded) = 0;
    virtual void RunMessageLoop() = 0;
    virtual void Quit() = 0;
    /// Wakes the GUI thread with an empty message. Any thread.
    virtual void SendForceExecuteEvents() = 0;

protected:
    /// Moves or resizes the native window alone.
    virtual void PlaceNative(RControl& window, std::optional<RPoint> position, std::optional<RSize> size) = 0;
    virtual void HideNativeWindow(RControl& window) = 0;

private:
    std::atomic<bool> MouseEnabled = true;
    std::atomic<bool> KeyboardEnabled = true;
};
