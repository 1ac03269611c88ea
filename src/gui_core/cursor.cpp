#include "gui_core/cursor.h"

#include "gui_core/windows.h"

namespace {

/// Does nothing without a GUI, so that a guard may outlive it.
void SetForcedCursor(std::optional<RStdCursor> cursor) {
    if (RWindows* windows = RWindows::Find()) windows->SetForcedCursor(cursor);
}

std::optional<RStdCursor> GetForcedCursor() {
    const RWindows* windows = RWindows::Find();
    return windows ? windows->GetForcedCursor() : std::nullopt;
}

}  // namespace

RCursorOverrideGuard::RCursorOverrideGuard() : Saved(GetForcedCursor()) {
    SetForcedCursor(std::nullopt);
}

RCursorOverrideGuard::~RCursorOverrideGuard() {
    SetForcedCursor(Saved);
}

RWaitCursor::RWaitCursor() : Saved(GetForcedCursor()) {
    SetForcedCursor(RStdCursor::Wait);
}

RWaitCursor::~RWaitCursor() {
    SetForcedCursor(Saved);
}
