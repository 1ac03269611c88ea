#pragma once

#include <optional>

#include "gui/core/windows.h"

/// Lifts a forced cursor, such as the busy one of a running operation, while a dialog waits for the user, and puts it
/// back at the end of the scope.
class RCursorOverrideGuard {
public:
    RCursorOverrideGuard() : Saved(RWindows::Get().GetForcedCursor()) { RWindows::Get().SetForcedCursor({}); }
    ~RCursorOverrideGuard() {
        if (RWindows* windows = RWindows::Find()) windows->SetForcedCursor(Saved);
    }
    RCursorOverrideGuard(const RCursorOverrideGuard&) = delete;
    RCursorOverrideGuard& operator=(const RCursorOverrideGuard&) = delete;

private:
    std::optional<RStdCursor> Saved;
};
