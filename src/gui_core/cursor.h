#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/geometry.h"
#include "core/object.h"
#include "graphics/bitmap.h"
#include "gui_core/gui_enumerations.h"

/// A picture for the mouse pointer.
class RCursor : public RObject {
public:
    std::unique_ptr<RBitmap> Image;
    RPoint HotSpot;
    /// Pixels with less alpha are transparent, all others opaque.
    uint8_t MinimalAlpha = 50;
    /// Made by the window system when the cursor is first shown. Reset it after changing the picture.
    std::unique_ptr<RObject> SystemCursor;
};

/// Lifts the forced cursor for a scope, so that a dialog shows its own cursors in the middle of a long operation. Each
/// change shows at once in the active window.
class RCursorOverrideGuard {
public:
    RCursorOverrideGuard();
    ~RCursorOverrideGuard();
    RCursorOverrideGuard(const RCursorOverrideGuard&) = delete;
    RCursorOverrideGuard& operator=(const RCursorOverrideGuard&) = delete;

private:
    std::optional<RStdCursor> Saved;
};

/// Shows the wait cursor everywhere for a scope, and then the forced cursor that was there before.
class RWaitCursor {
public:
    RWaitCursor();
    ~RWaitCursor();
    RWaitCursor(const RWaitCursor&) = delete;
    RWaitCursor& operator=(const RWaitCursor&) = delete;

private:
    std::optional<RStdCursor> Saved;
};
