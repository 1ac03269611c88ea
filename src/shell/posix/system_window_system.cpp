#include "gui_core/window_system.h"
#include "shell/editor_shell.h"

std::unique_ptr<RWindowSystem> CreateSystemWindowSystem() {
    // Nothing here can show a window: the native build's tests bring a window system of their own.
    return nullptr;
}
