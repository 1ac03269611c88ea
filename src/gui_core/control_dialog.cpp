#include "core/entry_guard.h"
#include "core/scope_exit.h"
#include "core/translation.h"
#include "gui_core/content_data.h"
#include "gui_core/control.h"
#include "gui_core/gui_services.h"
#include "gui_core/window_system.h"

// Opening

RModalValue RControl::ShowModal(RControl* owner) {
    const RWeakPtr self(this);
    RWindowState::ModalLoop loop;
    {
        MakeWindowState().EnterLoop(loop);
        const RScopeExit leave([&] {
            if (self) Window->LeaveLoop(loop);
        });
        OpenDialog(owner, false);
        if (self) GetWindowSystem().RunModalLoop(*this, [&loop] { return loop.Ended.load(); });
    }
    if (self && Visible) CloseWindow();
    if (RControl* owner = self ? Window->Owner : nullptr) {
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
    ShowModeless(GetWindowState().GetOwner());
    if (self) SetFocusToWindow();
    if (self) UpdateNow();
}

void RControl::OpenDialog(RControl* owner, bool modeless) {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    SetOwner(owner);
    MakeWindowState().MarkOpenAsDialog(modeless);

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
    const RWindowState& state = GetWindowState();
    if (state.IsOpenAsDialog() && !state.IsModeless()) return EndModalLoop(result);
    if (state.IsOpenAsDialog()) Window->Result = result;
    CloseTree();
}

void RControl::EndModalLoop(RModalValue result) {
    if (Window && Window->EndLoops(result)) GetWindowSystem().SendForceExecuteEvents();
}

bool RControl::QueryClose() {
    if (!HasFlag(RControlFlag::AskBeforeClosing)) return true;
    const RString question = RTranslate("Are you sure you want to close the application?");
    return RMessageService::Get().Question(RContentData::CreateFromText(question, kCaptionTextFlags), this, true, {});
}

void RControl::RequestClose() {
    const RWeakPtr self(this);
    if (QueryClose() && self) CancelWindowTree();
}

void RControl::OnSystemClose() {
    const auto lock = LockExclusive();
    GetWindowState().IsOpenAsDialog() ? EndModalLoop(RModalValue::None) : CancelWindowTree();
}

/// Returns whether this window is still there afterwards.
bool RControl::ForEachOwnedWindow(void (RControl::*action)()) {
    const RWeakPtr self(this);
    for (const auto& owned : Watch(GetWindowState().GetOwnedWindows())) {
        if (owned) (*owned.*action)();
    }
    return static_cast<bool>(self);
}

void RControl::CancelWindowTree() {
    const auto lock = LockExclusive();
    if (ForEachOwnedWindow(&RControl::CancelWindowTree)) EndModal(RModalValue::Cancel);
}

void RControl::CloseTree() {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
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
    StopBeingDialog();
    // A window that never loaded its state would overwrite the user's with its defaults.
    if (HasFlag(RControlFlag::AutoSaveState) && GetWindowState().StateLoaded) SaveStateToFile();
    if (!ForEachOwnedWindow(&RControl::CloseWindow)) return;

    ReleaseParentCapture();
    if (!self) return;
    Visible = false;
    if (HasNativeWindow()) GetWindowSystem().HideNative(*TopWindow);
    if (self) NotifyHidden();
}

void RControl::StopBeingDialog() {
    if (Window && Window->StopBeingDialog()) EndModalLoop(RModalValue::Cancel);
}

/// Closing, as far as the destructor still can: with the derived part gone, nothing is saved and no control is told.
void RControl::CloseDyingWindow() {
    StopBeingDialog();
    const auto ownedWindows = Watch(Window ? Window->ReleaseOwnedWindows() : std::vector<RControl*>{});
    for (const auto& owned : ownedWindows) {
        // A native owner takes the windows it owns along when it goes.
        if (owned->Window->Descriptor) {
            GetWindowSystem().SetOwner(*owned, nullptr, owned->HasFlag(RControlFlag::NativeOwner));
        }
    }
    for (const auto& owned : ownedWindows) {
        if (owned) RGuardEntry("RControl::CancelWindowTree", [&] { owned->CancelWindowTree(); });
    }

    if (!std::exchange(Visible, false) || !IsNativeVisible()) return;
    ReleaseParentCapture();
    GetWindowSystem().HideNative(*this);
    ReturnFocusToOwner();
    RControl::OnClosed();
}

void RControl::ReturnFocusToOwner() {
    if (RControl* owner = GetWindowState().GetOwner(); owner && owner->Visible) owner->SetFocusToWindow();
}

void RControl::OnClosed() {
    OnClose.Execute({this});
}

// Blocking

RControl* RControl::FindOpenOwnedWindow() const {
    const auto lock = LockShared();
    for (RControl* owned : GetWindowState().GetOwnedWindows()) {
        if (owned->GetWindowState().IsOpenAsDialog() && owned->IsShownWithArea()) return owned;
        if (RControl* deeper = owned->FindOpenOwnedWindow()) return deeper;
    }
    return nullptr;
}

RControl* RControl::FindInnermostOpenOwnedWindow() const {
    const auto lock = LockShared();
    RControl* innermost = nullptr;
    for (RControl* open = FindOpenOwnedWindow(); open; open = open->FindOpenOwnedWindow()) innermost = open;
    return innermost;
}

RControl* RControl::GetBlockingWindow() const {
    const auto lock = LockShared();
    const RControl* root = TopWindow;
    while (!root->GetWindowState().IsOpenAsDialog()) {
        const RControl* owner = root->GetWindowState().GetOwner();
        if (!owner) break;
        root = owner;
    }
    return root->FindInnermostOpenOwnedWindow();
}
