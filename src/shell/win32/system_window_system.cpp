/*
 * Creates the Microsoft Windows window system, which the caller then owns.
 */
#include "gui_core/win32/window_system_ms_windows.h"
#include "shell/editor_shell.h"

std::unique_ptr<RWindowSystem> CreateSystemWindowSystem() {
    return std::make_unique<RWindowSystemMSWindows>();
}
