#include "core/exception.h"
#include "gui_core/control.h"
#include "gui_core/style.h"
#include "gui_core/window_system.h"
#include "gui_core/windows.h"

RWindowSystem& RControl::GetWindowSystem() {
    return RWindows::Get().GetWindowSystem();
}

void RControl::Create(RControl* owner, const RString& title, const RWindowOptions& options) {
    if (Parent || HasNativeWindow()) RThrow(RErrorCode::InvalidArgument, "Control {0} cannot become a window.", Id);
    MakeWindowState().Lock = std::make_shared<RERWLock>();
    const auto lock = LockExclusive();
    if (owner && owner->TopWindow->GetWindowState().Style) InheritStyle(*owner);

    for (const auto flag : {RControlFlag::Movable, RControlFlag::ResizableX, RControlFlag::ResizableY}) SetFlag(flag);
    ClearFlag(RControlFlag::TabStop);
    if (Type == RControlType::Empty || Type == RControlType::NoBackground || Type == RControlType::Control) {
        Type = RControlType::Window;
    }
    if (Caption.Type == RCaptionType::None) Caption.Type = RCaptionType::Large;
    Geometry.Position = options.Position;
    Geometry.Size =
        RSize{GetStyle().ScaleX(options.Size.Width), GetStyle().ScaleY(options.Size.Height)}.AtLeast({1, 1});

    CreateNativeWindow(owner, title, options.TaskBarButton);
    RegisterControl();
}

void RControl::CreateNativeWindow(RControl* owner, const RString& title, bool taskBarButton) {
    Caption.Text = title;
    SetOwner(nullptr);  // So that the native window hears of an owner that was set before it existed.
    Window->Descriptor =
        GetWindowSystem().CreateNativeWindow(*this, owner ? owner->TopWindow : nullptr, title, taskBarButton,
                                             RRect::FromSize(Geometry.Position, Geometry.Size));
    RWindows::Get().AddTopWindow(*this);
    SetOwner(owner);
}

void RControl::DestroyNativeWindow() {
    if (!Window) return;
    Window->UnlinkFromOwner(*this);
    if (!Window->Descriptor) return;
    RWindows::Get().RemoveTopWindow(*this);
    GetWindowSystem().DestroyNativeWindow(*this);
    Window->Descriptor.reset();
}

void RControl::SetHostWindow(void* handle) {
    if (HasNativeWindow()) GetWindowSystem().EmbedInto(*TopWindow, handle);
    TopWindow->MakeWindowState().Embedded = handle != nullptr;
}

void RControl::SetOwner(RControl* owner) {
    const auto lock = LockExclusive();
    RControl* window = owner ? owner->TopWindow : nullptr;
    if (window == GetWindowState().GetOwner()) return;
    for (const RControl* link = window; link; link = link->GetWindowState().GetOwner()) {
        if (link == this) RThrow(RErrorCode::InvalidArgument, "Window {0} cannot own itself.", Id);
    }

    RWindowState::LinkOwner(*this, window);
    if (window) InheritStyle(*window);
    if (Window->Descriptor) GetWindowSystem().SetOwner(*this, window, HasFlag(RControlFlag::NativeOwner));
}

void RControl::Show() {
    if (!IsTopWindow()) return SetVisible(true);
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    RWindowState& window = MakeWindowState();
    window.Shown = Visible = true;
    window.LaidOut = false;  // One relayout is enough.
    SyncFromNativeWindow(true);
    RefreshLayout();
    if (self) KeepInsideWorkArea();

    if (RControl* first = GetFocusedControl() ? nullptr : FindNextFocusable(); first && first->CanTakeFocus()) {
        first->Activate();
    }
    if (self && HasNativeWindow()) GetWindowSystem().ShowNative(*this);
    if (!self) return;
    for (const auto& owned : Watch(Window->OwnedWindows)) {
        if (owned && owned->Window->Shown) owned->Show();
    }
}

bool RControl::IsNativeVisible() const {
    const auto lock = LockShared();
    return HasNativeWindow() && GetWindowSystem().IsWindowVisible(*TopWindow);
}
