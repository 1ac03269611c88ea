#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/geometry.h"

class RControl;

/// A text drawn in a place smaller than the text: it shows cut.
struct RCutLabel {
    std::string Where;  ///< The ids from the window down to the control, and the axis where the label is a mark.
    std::string Text;
    RSize Needed;  ///< The text as measured, without the margins around it.
    RSize Given;   ///< What is left of its place inside the control and every control around it.
};

std::ostream& operator<<(std::ostream& out, const RCutLabel& label);

/// Every label of the shown controls under `root` (itself included) that its place cannot hold: the texts of statics,
/// buttons and the other controls that show a content, the rows that lists, trees and menus show whole, the entries of
/// menu bars, the marks of scale strips and the marks of graph axes; and each menu entry that its menu does not show
/// at all, unless the menu scrolls and the entry fits its height. A place is the control's client rectangle, or a
/// mark's rectangle, clipped by every control around it up to the container of a scroller, which the user scrolls.
/// Takes the tree lock.
std::vector<RCutLabel> FindCutLabels(RControl& root);
