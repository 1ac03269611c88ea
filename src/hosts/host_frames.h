#pragma once

#include "core/geometry.h"

class RControl;
class RWindowSystem;

/// For a host that cannot resize its editor frame: fits the host's windows around the embedded editor, the top window
/// `editor` of `system`, to a client of `size`. Queued events wait until the frames are done. Each ancestor up to the
/// first without a parent, or up to the client of a multiple-document frame, keeps the frame it has around the window
/// within; the walk stops early where frames grow improbably wide. False without a native window. Host's GUI thread.
bool RResizeHostFrames(RWindowSystem& system, RControl& editor, RSize size);
