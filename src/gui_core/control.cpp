/*
 * Builds the tree of controls, takes it apart and searches it. A new control enters its parent's
 * list while it is being constructed, and the destructor undoes this in stages: it first cuts the
 * control off from events and from the window's pointers, then drops layouts and style, then
 * deletes the children, and leaves the parent's list last. Deletion therefore recurses through the
 * destructor, which takes the window's re-entrant lock at each level.
 */
#include "gui_core/control.h"

#include <algorithm>
#include <atomic>

#include "core/entry_guard.h"
#include "core/thread_checks.h"
#include "graphics/bitmap.h"
#include "gui_core/caption_button.h"
#include "gui_core/content_data.h"
#include "gui_core/layout.h"
#include "gui_core/window_system.h"
#include "gui_core/windows.h"

namespace {

using enum RControlFlag;

// Flags missing here start out clear, except that the constructor sets `CloseOnFocusLoss`
// separately.
constexpr RControlFlag kDefaultFlags[] = {AutoSize,
                                          AutoDetectMinimalSize,
                                          LayoutsReportMinimalSize,
                                          CountChildExtents,
                                          AdaptSize,
                                          ShowsPressed,
                                          TextShadow,
                                          TabStop,
                                          ReceivesMouse,
                                          ChildrenEnabled,
                                          HelpKey,
                                          InHelp,
                                          ResizableX,
                                          ResizableY,
                                          Movable,
                                          CaptionDrag,
                                          MoveToScreenCenter,
                                          CloseOnEscape,
                                          AutoSaveState,
                                          SaveWindowPos,
                                          SaveWindowSize,
                                          EnableSaveState,
                                          SaveSubControlState};

// The count runs across all windows, and nothing stops an id given by hand from equaling one of
// its numbers.
RString MakeAnonymousId() {
    static std::atomic<uint32_t> counter = 0;
    return RString::Number(counter++);
}

}  // namespace

// Trees whose top control has no record of its own all share the lock in here.
constinit const RWindowState RControl::kNoWindow;

// `Parent` and `TopWindow` are const, so a control can never move to another tree.
RControl::RControl(RControl* parent, const RString& id)
    : Id(id.IsEmpty() ? MakeAnonymousId() : id), Parent(parent), TopWindow(parent ? parent->TopWindow : this) {
    R_ASSERT_GUI_THREAD();
    for (const RControlFlag flag : kDefaultFlags) SetFlag(flag);
    SetFlag(CloseOnFocusLoss, RWindows::DocumentationMode);
    if (Parent) Parent->Children.push_back(this);
}

RControl::~RControl() {
    R_ASSERT_GUI_THREAD();
    // Released at the end of the body, before the member `Window`, which may hold the lock, is
    // destroyed.
    const auto lock = LockExclusive();
    // From here on no event reaches this control, whatever the steps below set off.
    ExpireWeakPointers();
    DisconnectAllEvents();

    RGuardEntry("RControl::~RControl", [this] { IsTopWindow() ? CloseDyingWindow() : LeaveWindow(); });
    StopTimer();
    if (HoldingLayout) HoldingLayout->RemoveControl(*this);
    RemoveLayouts();
    DetachFromStyle();
    ClearCaptionButtons();
    while (!Children.empty()) delete Children.front();

    if (Parent) {
        // Ends the loop in the parent's destructor, which deletes the front child until the list
        // is empty.
        std::erase(Parent->Children, this);
    } else {
        DestroyNativeWindow();
    }
}

/// Leaves no pointer to this control behind, other than its parent's and its layout's.
void RControl::LeaveWindow() {
    const bool wasVisible = std::exchange(Visible, false);  // Keeps hit tests from finding it again.
    LeaveTraversalChain();
    if (RWindowState* window = TopWindow->Window.get()) {
        std::erase(window->RegisteredControls, this);
        // Also covers a focused descendant, since the children are deleted only later.
        if (IsInFocusChain()) window->FocusedControl = nullptr;
    }
    for (RControl** link :
         {&Parent->Traversal.ActiveChild, &Parent->Mouse.HoveredChild, &Parent->ClientLayoutControl}) {
        if (*link == this) *link = nullptr;
    }
    // Capture is a chain from the window down, so clearing the parent's link alone would leave the
    // links above it.
    if (Parent->Mouse.CapturedChild == this) ReleaseCaptureChain();
    if (wasVisible) Parent->InvalidatePart(GetRectInParent());
}

void RControl::DeleteChild(RControl& child) {
    R_ASSERT_GUI_THREAD();
    const auto lock = LockExclusive();
    // Read now because `child` is gone after the delete.
    const bool tookRoom = child.HasFlag(ParentRelative);
    delete &child;
    if (tookRoom) Repaint();
}

bool RControl::DeleteChildren(size_t first) {
    R_ASSERT_GUI_THREAD();
    const auto lock = LockExclusive();
    const bool hadFocus = GetFocusedControl() != nullptr;
    SetClientLayoutControl(nullptr);
    RemoveLayouts();
    LeaveTraversalChain();
    if (first == 0) DetachFromStyle();

    // A deleted child erases itself from the list, so the index advances only past kept ones. With
    // `first` 1 and children A, B (`CaptionPart`), C, B stays, C goes and the loop ends at index
    // 2.
    for (size_t index = first; index < Children.size();) {
        if (first > 0 && Children[index]->HasFlag(CaptionPart)) {
            ++index;
        } else {
            delete Children[index];
        }
    }
    ScrollOffset = {};
    return hadFocus && !GetFocusedControl();
}

// Compares addresses and never dereferences `address`.
bool RControl::ContainsControl(const void* address) const {
    return address == this || std::any_of(Children.begin(), Children.end(),
                                          [address](const RControl* child) { return child->ContainsControl(address); });
}

RControl* RControl::FindControl(const RString& id) const {
    for (RControl* child : Children) {
        if (child->Id == id) return child;
        if (RControl* found = child->FindControl(id)) return found;
    }
    return nullptr;
}

RWindowState& RControl::MakeWindowState() {
    if (!Window) Window = std::make_unique<RWindowState>();
    return *Window;
}

// The copy holds weak pointers, so handlers may add or delete controls during the walk.
std::vector<RWeakPtr<RControl>> RControl::Watch(const std::vector<RControl*>& controls) {
    return {controls.begin(), controls.end()};
}
