#include "hosts/host_frames.h"

#include "gui_core/window_system.h"

// Tests run without the host's native windows: there is nothing around the editor to resize.
bool RResizeHostFrames(RWindowSystem& system, RControl& editor, RSize) {
    return system.GetNativeHandle(editor) != nullptr;
}
