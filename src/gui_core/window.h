#pragma once

#include <memory>
#include <utility>

#include "gui_core/control.h"

/// The usual base of windows. It is still hidden when its constructor ends; `Show`, `ShowModal` or `ShowModeless` opens
/// it.
class RWindow : public RControl {
public:
    /// The id names the window's state file.
    RWindow(const RString& id, RControl* owner, const RString& title, const RWindowOptions& options = {});

protected:
    /// For a window that calls `Create` itself, later.
    explicit RWindow(const RString& id) : RControl(nullptr, id) {}
};

/// A popup window with the look of a menu and no caption.
class RWindowMenu : public RWindow {
public:
    explicit RWindowMenu(const RString& id);
};

/// Closes a window while all of it still exists, and only then deletes it. An open window that is deleted in any other
/// way cannot save its state, and its overrides hear nothing of the closing.
struct RWindowDeleter {
    void operator()(RControl* window) const;
};

/// Owns a window.
template <typename T = RControl>
using RWindowPtr = std::unique_ptr<T, RWindowDeleter>;

template <typename T, typename... Args>
RWindowPtr<T> MakeWindow(Args&&... args) {
    return RWindowPtr<T>(new T(std::forward<Args>(args)...));
}
