/*
 * Keeps the owner links between windows matching in both directions, and stacks the modal loops of
 * one window so that ending its dialog reaches each loop still running.
 */
#include "gui_core/window_state.h"

#include <algorithm>
#include <utility>

#include "gui_core/control.h"

void RWindowState::LinkOwner(RControl& window, RControl* owner) {
    RWindowState& state = window.MakeWindowState();
    // Must come before Owner changes, since the old list is found through it. Linking to the same
    // owner again thus leaves one entry.
    state.UnlinkFromOwner(window);
    state.Owner = owner;
    if (owner) owner->MakeWindowState().OwnedWindows.push_back(&window);
}

void RWindowState::UnlinkFromOwner(RControl& window) {
    if (Owner) std::erase(Owner->Window->OwnedWindows, &window);
}

std::vector<RControl*> RWindowState::ReleaseOwnedWindows() {
    std::vector<RControl*> owned = std::exchange(OwnedWindows, {});
    for (RControl* window : owned) window->Window->Owner = nullptr;
    return owned;
}

void RWindowState::MarkOpenAsDialog(bool modeless) {
    OpenAsDialog = true;
    Modeless = modeless;
    Result = RModalValue::None;
}

void RWindowState::EnterLoop(ModalLoop& loop) {
    loop.Outer = Loop;
    Loop = &loop;
}

void RWindowState::LeaveLoop(const ModalLoop& loop) {
    Loop = loop.Outer;
    OpenAsDialog = Shown = false;
}

bool RWindowState::EndLoops(RModalValue result) {
    if (!Loop) return false;
    if (Result == RModalValue::None) Result = result;
    for (ModalLoop* loop = Loop; loop; loop = loop->Outer) {
        // A loop that was ended earlier keeps its own result, even if MarkOpenAsDialog has cleared
        // the window's since.
        if (loop->Result == RModalValue::None) loop->Result = Result;
        loop->Ended = true;
    }
    return true;
}

bool RWindowState::StopBeingDialog() {
    OpenAsDialog = false;
    return Loop && !Loop->Ended;
}
