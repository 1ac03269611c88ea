#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/rw_lock.h"
#include "gui_core/control_flags.h"
#include "gui_core/gui_enumerations.h"

class RControl;
class RStyle;
class RWindowDescriptor;

/// What only a window keeps: its owner and owned windows, how it was shown, its lock, native window, style and focus.
/// A top window gets one from `RControl::Create`, or earlier from the first window operation while it is being built;
/// any other control answers `RControl::GetWindowState` with an empty one, as a control that is no window.
///
///     if (dialog.GetWindowState().IsOpenAsDialog()) dialog.EndModal(RModalValue::Cancel);
class RWindowState {
public:
    /// The window that closes this one with itself; see `RControl::SetOwner`.
    RControl* GetOwner() const { return Owner; }
    const std::vector<RControl*>& GetOwnedWindows() const { return OwnedWindows; }

    RModalValue GetModalResult() const { return Result; }
    /// Shown by `ShowModal` or `ShowModeless`, and not ended since.
    bool IsOpenAsDialog() const { return OpenAsDialog; }
    /// Whether a `ShowModal` of this window has yet to return: its loop may be ended and still be on the stack.
    bool IsInModalLoop() const { return Loop != nullptr; }
    bool IsModeless() const { return Modeless; }

private:
    friend class RControl;

    /// One running `ShowModal`. It lives on that call's stack, so it still holds the result when the window is deleted.
    struct ModalLoop {
        ModalLoop* Outer = nullptr;  ///< An earlier `ShowModal` of the same window.
        RModalValue Result = RModalValue::None;
        std::atomic<bool> Ended = false;
    };

    struct FrameDrag {
        bool Running = false;
        bool Moving = false;
        RFrameEdges Edges{};
        RPoint Grab{};  ///< Of a move.
        RRect Rect{};   ///< Of a resize, on the screen.
    };

    /// Makes `window` one of the owned windows of `owner`, a top window or null, and none of its former owner's.
    static void LinkOwner(RControl& window, RControl* owner);
    /// Takes `window`, whose record this is, off its owner's list.
    void UnlinkFromOwner(RControl& window);
    /// Lets the owned windows go, each without an owner now, and returns them.
    std::vector<RControl*> ReleaseOwnedWindows();

    /// Marks the window open as a dialog of either kind, with no result yet.
    void MarkOpenAsDialog(bool modeless);
    /// From the start of a `ShowModal` until it returns; the loops of one window nest.
    void EnterLoop(ModalLoop& loop);
    /// Ends the dialog that `loop` ran.
    void LeaveLoop(const ModalLoop& loop);
    /// Ends every modal loop of the window with its result, which keeps the first one given. Returns whether one ran.
    bool EndLoops(RModalValue result);
    /// Clears the dialog mark. Returns whether a modal loop still waits to be ended.
    bool StopBeingDialog();

    std::shared_ptr<RERWLock> Lock;
    std::unique_ptr<RWindowDescriptor> Descriptor;
    RStyle* Style = nullptr;
    RControl* FocusedControl = nullptr;
    std::vector<RControl*> RegisteredControls;
    RControl* Owner = nullptr;
    std::vector<RControl*> OwnedWindows;
    ModalLoop* Loop = nullptr;
    RModalValue Result = RModalValue::None;
    FrameDrag Drag;
    bool LaidOut = false;
    bool MinimalSizePassDone = false;
    bool StateLoaded = false;
    bool PositionFromState = false;  ///< Keeps the window from being centred.
    bool Shown = false;
    bool OpenAsDialog = false;
    bool Modeless = false;
    bool Embedded = false;
    bool HasInputFocus = false;
    /// Paints of the window under way: its image stays until the last one ends.
    int32_t Paints = 0;
};
