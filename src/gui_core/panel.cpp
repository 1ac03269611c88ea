/*
 * Sets the flags and control type before InitSizeFromStyle, since the style's starting size
 * depends on the type.
 */
#include "gui_core/panel.h"

RPanel::RPanel(RControl* parent, const RString& id, Look look) : RControl(parent, id) {
    ClearFlag(RControlFlag::TabStop);
    SetFlag(RControlFlag::Passive);
    SetControlType(look == Framed ? RControlType::Panel : RControlType::Empty);
    InitSizeFromStyle();
}

RContainer::RContainer(RControl* parent, const RString& id, Look look) : RPanel(parent, id, look) {
    SetFlag(RControlFlag::HelpSection);
}
