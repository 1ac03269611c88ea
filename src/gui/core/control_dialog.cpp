/*
 * Opens windows as modal or modeless dialogs, closes them with the windows they own, and finds the
 * dialog that blocks a window. Both ways of opening pass through `OpenDialog`; a modal call then
 * runs a message loop until its `ModalLoop` is marked as ended. Ending a modal dialog only marks
 * the loops, and `ShowModal` hides the window once its own loop has returned. Handlers may delete
 * the window along the way, so a weak pointer to it is tested before members are touched again.
 */
#include <atomic>

#include "core/entry_guard.h"
#include "core/scope_exit.h"
#include "core/translation.h"
#include "gui/core/content_data.h"
#include "gui/core/control.h"
#include "gui/core/gui_services.h"
#include "gui/core/window_system.h"

/// One running `ShowModal`. It lives on that call's stack, so it still holds the result when the window is deleted.
struct RControl::ModalLoop {
    ModalLoop* Outer = nullptr;  ///< An earlier `ShowModal` of the same window.
    RModalValue Result = RModalValue::None;
    std::atomic<bool> Ended = false;
};

// Opening

RModalValue RControl::ShowModal(RControl* owner) {
    const RWeakPtr self(this);
    ModalLoop loop{.Outer = ReadWindowState().Loop};
    {
        MakeWindowState().Loop = &loop;
        // Unlinks `loop` before it leaves the stack, even when an exception passes through;
        // otherwise `Window->Loop` would point at a dead object.
        const RScopeExit leave([&] {
            if (!self) return;
            Window->Loop = loop.Outer;
            Window->OpenAsDialog = Window->Shown = false;
        });
        OpenDialog(owner, false);
        if (self) GetWindowSystem().RunModalLoop(*this, [&loop] { return loop.Ended.load(); });
    }
    // Still visible when the loop was ended by `EndModal`, already hidden when `CloseWindow` ended
    // it.
    if (self && Visible) CloseWindow();
    if (RControl* owner = self ? GetOwner() : nullptr) {
        // An owner that runs a loop of its own may have got its result meanwhile.
        if (!owner->Window->Loop) owner->Window->Result = RModalValue::None;
        ReturnFocusToOwner();
    }
    return loop.Result;
}

void RControl::ShowModeless(RControl* owner) {
    OpenDialog(owner, true);
}

void RControl::ShowModelessAndUpdate() {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    ShowModeless(GetOwner());
    if (self) SetFocusToWindow();
    if (self) UpdateNow();
}

void RControl::OpenDialog(RControl* owner, bool modeless) {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    SetOwner(owner);
    WindowState& window = MakeWindowState();
    window.OpenAsDialog = true;
    window.Modeless = modeless;
    // `EndModalLoop` keeps the first result it finds, so a leftover `Cancel` from an earlier run
    // would override the new answer.
    window.Result = RModalValue::None;

    // The focus goes to and fro while a window is being shown, which must not close it.
    const bool closeOnFocusLoss = HasFlag(RControlFlag::CloseOnFocusLoss);
    ClearFlag(RControlFlag::CloseOnFocusLoss);
    const RScopeExit restore([&] {
        if (self && closeOnFocusLoss) SetFlag(RControlFlag::CloseOnFocusLoss);
    });
    Show();
    if (self) SetFocusToWindow();
}

// Ending

void RControl::EndModal(RModalValue result) {
    const auto lock = LockExclusive();
    if (IsOpenAsDialog() && !IsModeless()) return EndModalLoop(result);
    if (IsOpenAsDialog()) Window->Result = result;
    CloseTree();
}

// The first result other than `None` wins. With two nested `ShowModal` calls on one window, ending
// with `Cancel` marks both loops, and both calls return `Cancel`.
void RControl::EndModalLoop(RModalValue result) {
    if (!IsInModalLoop()) return;
    if (Window->Result == RModalValue::None) Window->Result = result;
    for (ModalLoop* loop = Window->Loop; loop; loop = loop->Outer) {
        if (loop->Result == RModalValue::None) loop->Result = Window->Result;
        loop->Ended = true;
    }
    GetWindowSystem().SendForceExecuteEvents();
}

bool RControl::QueryClose() {
    if (!HasFlag(RControlFlag::AskBeforeClosing)) return true;
    const RString question = RTranslate("Are you sure you want to close the application?");
    return RMessageService::Get().Question(RContentData::CreateFromText(question, kCaptionTextFlags), this, true, {});
}

void RControl::RequestClose() {
    const RWeakPtr self(this);
    // The question can outlive the window, so `self` has to be tested after the answer, not
    // before.
    if (QueryClose() && self) CancelWindowTree();
}

void RControl::OnSystemClose() {
    const auto lock = LockExclusive();
    IsOpenAsDialog() ? EndModalLoop(RModalValue::None) : CancelWindowTree();
}

/// Returns whether this window is still there afterwards.
bool RControl::ForEachOwnedWindow(void (RControl::*action)()) {
    const RWeakPtr self(this);
    // Watched entries turn empty when an action deletes another owned window, and those are
    // skipped.
    for (const auto& owned : Watch(GetOwnedWindows())) {
        if (owned) (*owned.*action)();
    }
    return static_cast<bool>(self);
}

void RControl::CancelWindowTree() {
    const auto lock = LockExclusive();
    // Owned windows are cancelled first, innermost before outer; this one follows only if it
    // survived that.
    if (ForEachOwnedWindow(&RControl::CancelWindowTree)) EndModal(RModalValue::Cancel);
}

void RControl::CloseTree() {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    // A hidden window still closes the windows it owns, but raises no `OnClosed` itself.
    if (!ForEachOwnedWindow(&RControl::CloseTree) || !Visible) return;
    CloseWindow();
    if (!self) return;
    if (Window) Window->Shown = false;
    ReturnFocusToOwner();
    if (self) OnClosed();
}

void RControl::CloseWindow() {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    // Comes first so that a `ShowModal` still waiting on this window is released however the
    // closing started.
    StopBeingDialog();
    // A window that never loaded its state would overwrite the user's with its defaults.
    if (HasFlag(RControlFlag::AutoSaveState) && ReadWindowState().StateLoaded) SaveStateToFile();
    if (!ForEachOwnedWindow(&RControl::CloseWindow)) return;

    ReleaseParentCapture();
    if (!self) return;
    Visible = false;
    if (HasNativeWindow()) GetWindowSystem().HideNative(*TopWindow);
    if (self) NotifyHidden();
}

void RControl::StopBeingDialog() {
    if (!Window) return;
    Window->OpenAsDialog = false;
    // `Cancel` applies only where no result was set before.
    if (Window->Loop && !Window->Loop->Ended) EndModalLoop(RModalValue::Cancel);
}

/// Closing, as far as the destructor still can: with the derived part gone, nothing is saved and no control is told.
void RControl::CloseDyingWindow() {
    StopBeingDialog();
    // Emptying the list first keeps later calls from reaching the owned windows through this dying
    // one.
    const auto ownedWindows = Watch(Window ? std::exchange(Window->OwnedWindows, {}) : std::vector<RControl*>{});
    for (const auto& owned : ownedWindows) {
        owned->Window->Owner = nullptr;
        // A native owner takes the windows it owns along when it goes.
        if (owned->Window->Descriptor) {
            GetWindowSystem().SetOwner(*owned, nullptr, owned->HasFlag(RControlFlag::NativeOwner));
        }
    }
    // Runs after all owned windows are detached, since cancelling one may delete another; hence
    // the test here.
    for (const auto& owned : ownedWindows) {
        if (owned) RGuardEntry("RControl::CancelWindowTree", [&] { owned->CancelWindowTree(); });
    }

    if (!std::exchange(Visible, false) || !IsNativeVisible()) return;
    ReleaseParentCapture();
    GetWindowSystem().HideNative(*this);
    ReturnFocusToOwner();
    // The qualified call runs the base version, as the derived part no longer exists.
    RControl::OnClosed();
}

void RControl::ReturnFocusToOwner() {
    if (RControl* owner = GetOwner(); owner && owner->Visible) owner->SetFocusToWindow();
}

void RControl::OnClosed() {
    OnClose.Execute({this});
}

// Blocking

RControl* RControl::FindOpenOwnedWindow() const {
    const auto lock = LockShared();
    for (RControl* owned : GetOwnedWindows()) {
        if (owned->IsOpenAsDialog() && owned->IsShownWithArea()) return owned;
        if (RControl* deeper = owned->FindOpenOwnedWindow()) return deeper;
    }
    return nullptr;
}

RControl* RControl::FindInnermostOpenOwnedWindow() const {
    const auto lock = LockShared();
    RControl* innermost = nullptr;
    // Restarts from each dialog found until one has no open dialog below it; the result is null if
    // there was none at all.
    for (RControl* open = FindOpenOwnedWindow(); open; open = open->FindOpenOwnedWindow()) innermost = open;
    return innermost;
}

// Climbs to the nearest open dialog, or else to the topmost owner, and searches down from there.
// If main window M owns dialog D and D owns dialog E, both M and D get E, while E gets null and
// stays usable.
RControl* RControl::GetBlockingWindow() const {
    const auto lock = LockShared();
    const RControl* root = TopWindow;
    while (!root->IsOpenAsDialog() && root->GetOwner()) root = root->GetOwner();
    return root->FindInnermostOpenOwnedWindow();
}
