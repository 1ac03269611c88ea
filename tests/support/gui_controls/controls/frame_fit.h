#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/geometry.h"

class RControl;

/// A control that reaches beyond the room inside the frame of the control around it: what lies outside is not drawn.
struct ROutsideControl {
    std::string Where;  ///< The ids from the window down to the control.
    RRect Rect;         ///< The control, in its parent's coordinates.
    RRect Room;         ///< What the parent's frame leaves, in the same coordinates.
};

std::ostream& operator<<(std::ostream& out, const ROutsideControl& control);

/// Every shown control under `root` that does not lie inside its parent's frame. The container of a scroller may be
/// larger than the scroller, since the user scrolls to the rest, and the style's caption lies in the frame. Takes the
/// tree lock.
std::vector<ROutsideControl> FindControlsOutsideFrames(RControl& root);

/// Fails the running test for each control under `window` that lies outside its frame, naming `picture`.
void ExpectControlsInsideFrames(RControl& window, const std::string& picture);
