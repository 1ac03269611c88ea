#include "hosts/host_frames.h"

// Tests run without the host's native windows: there is nothing around the editor to resize.
bool RResizeHostFrames(void* editor, RSize) {
    return editor != nullptr;
}
