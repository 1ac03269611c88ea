/*
 * Its constructor's three settings are all it adds to the base control.
 */
#include "gui_controls/controls/spacer.h"

RSpacer::RSpacer(RControl* parent, const RString& id, RSize size) : RControl(parent, id) {
    SetControlType(RControlType::Empty);
    MinimalClientSize = size;
    Placement.Ratio = {0, 0};
}
